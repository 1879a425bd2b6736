#pragma once
// One row of the payment history: its 15 text cells by column index, and
// whether its receipt is an electronic care sheet.
#include <QString>
#include <QStringList>

namespace historique {

enum Colonne : int {
    kColId = 0,
    kColDateSoins = 1,
    kColPatient = 2,
    kColCotation = 3,
    kColDatePmt = 4,
    kColMontant = 5,
    kColMonnaie = 6,
    kColMode = 7,
    kColPayeur = 8,
    kColIdPmt = 9,
    kColInfos = 10,
    kColInfosModif = 11,
    kColIdSoins = 12,
    kColPmtGr = 13,
    kColNumFS = 14,
    kNbColonnes = 15,
};

// The "Mode Règlement" of a receipt without any payment.
inline const QString kImpaye = QStringLiteral("< Impayé >");

struct LigneHistorique {
    QStringList cellules;
    bool electronique = false; // NumFSE not 0: coloured as an electronic care sheet
};

} // namespace historique
