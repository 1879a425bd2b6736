#pragma once
// The third-party payments that the NOEMIE payment returns announced (table
// PAIEMENTS), for a period of accounting dates: the search, the cells of a
// row of the list, and the printed list. The window M_VIT_TP shows them.
#include "platform/db/Valeur.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct ContexteExecution;
namespace db {
class Recordset;
}

namespace retours {

// The state filter (shown only under receipts management).
enum class EtatPaiements { Tous = 0, Traites = 1, NonTraites = 2 };

struct RecherchePaiements {
    QDate debut, fin;
    EtatPaiements etat = EtatPaiements::NonTraites;
    bool gestionRecettes = false; // the state filter applies only then
};

// Newest accounting dates first, then by lot and invoice; the dates and the
// state bound as parameters.
QString RequetePaiements(const RecherchePaiements& r);
QList<db::Valeur> ValeursRequetePaiements(const RecherchePaiements& r);

// The list's headers and the 15 cells of the current row.
QStringList EntetesPaiements();
QStringList CellulesPaiement(const db::Recordset& rs);
// The cell "Affect" of a row: "N" while not assigned.
inline constexpr int kColonneAffect = 13;

// "## ##0.00", a blank and the currency letter (Monnaie in upper case, "F"
// when empty).
QString MontantPaiementTexte(const db::Valeur& montant, const QString& monnaie);

// The saved query of the printed list, with its fixed text: the period and
// the state go to the report as parameters.
inline const QString kRequeteRSP = QStringLiteral("SQLEditRSP");
// Its one text: the period goes to the report as parameters.
inline const QString kTexteRequeteRSP = QStringLiteral("SELECT PAIEMENTS.* FROM PAIEMENTS");
inline constexpr qint16 kEtatListeRSP = 13;
// Prints the list (report 13, destination of PARAMETRES 63).
bool ImprimerListePaiements(ContexteExecution& ctx, const RecherchePaiements& r);

} // namespace retours
