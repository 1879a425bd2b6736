#pragma once
// The payment detail (voir_pmt): the payments defined so far for one
// element of the payment validation window, each with its link, some of
// which the user may take back. It works only on the texts it is handed.
#include "foundation/Montant.h"

#include <QList>
#include <QString>

// Ends each payment text of an element's list, and each link.
inline const QString kFinPaiementListe = QString(QChar(1));
inline const QString kFinLien = QStringLiteral("@");

// One row of the list: the amount as written (with ","), the mode's label
// (empty for an unknown mode), the payer, the whole payment text and its
// link, trimmed.
struct LigneDetailPmt {
    QString Montant;
    QString Mode;
    QString Payeur;
    QString Paiement;
    QString Lien;
};

// The rows of an element: its n-th payment goes with its n-th link, and an
// empty payment is skipped with its link.
QList<LigneDetailPmt> LignesDetailPmt(const QString& sData, const QString& sDataLiens);

// The rows left, handed back at OK: the payment texts and links (each with
// its end), the sum of their amounts, and the links taken back (empty when
// all of them were empty).
struct ResultatDetailPmt {
    QString sData;
    QString sDataLiens;
    ::Montant dTotalPmt;
    QString sLiensSupp;
};
ResultatDetailPmt ValiderDetailPmt(const QList<LigneDetailPmt>& lignes, const QString& sLiensSupp);
