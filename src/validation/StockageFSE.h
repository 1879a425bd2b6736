#pragma once
// The storage of a formatted care sheet: its receipt data (EditionFacture),
// its FSE row and the release of its number's reservation, written in one
// write transaction of the group base, so that a validation interrupted at
// any point leaves either no FSE or a whole one. The answer line the host
// reads and B_SFC.FAC are prepared before and shown right after the commit
// (validation/PublicationFSE.h).
#include "platform/db/Erreur.h"

#include "platform/db/Valeur.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>

struct ContexteExecution;
struct FeuilleSoins;

// What the validation adds to the sheet for its row.
struct DonneesFSE {
    bool TiersPayantCMU = false;
    QByteArray Regroupement; // field 1 of group 6 of the formatting answer
    QByteArray FactureB2;    // field 1 of group 7
    // A visit sheet's B_SFC.FAC text, kept for the portable reader in
    // FACT_TLA with the billing number instead of the file.
    QString FactureVisite;
};

// 0 real sheet, 1 the test organism (regime "01", office "999"), 2 test mode.
std::int16_t ModeFSEFeuille(const FeuilleSoins& feuille);

// Writes both rows (and, for a visit sheet, its FACT_TLA row) and frees the number's reservation in one
// transaction (EditionFacture replaced when the number already has one). On failure nothing is written and
// the error (a lock held by another workstation beyond the wait, a duplicate number…) is returned for the
// caller's message; the old lock numbers are kept.
// `dansLaTransaction`, when given, writes more in the same transaction (the
// record of what the host is to read of the sheet).
// The same storage for a sheet given column by column (a care sheet made
// on the portable reader), inside the caller's transaction.
namespace db {
class Recordset;
}
using ColonnesFSE = QList<std::pair<QString, db::Valeur>>;
// Writes the columns into the row being added or edited, then updates it.
db::Erreur EcrireColonnesFSE(db::Recordset& rs, const ColonnesFSE& colonnes);
// The receipt data of sheet `noFeuille` (replaced when the number has
// some): a failure is told and traced, the sheet stays stored.
void MemoriserQuittanceColonnes(ContexteExecution& ctx, std::int32_t noFeuille, const ColonnesFSE& colonnes);

db::Erreur StockerFSE(ContexteExecution& ctx, const FeuilleSoins& feuille, const DonneesFSE& donnees,
                      const std::function<db::Erreur()>& dansLaTransaction = {});

// The success answer of the sheet's mode: "ERR0800 Facture <n> Ok Mode
// Dégradé", "ERR0700 Facture <n> Ok FSE visite" or "ERR0000 Facture <n> Ok
// Mode Securisé".
QString ReponseValidation(const FeuilleSoins& feuille);
// The answer when the sheet was formatted but could not be stored.
QString ReponseStockageImpossible(const FeuilleSoins& feuille, const db::Erreur& erreur);

// PARAMETRES code 19 once the sheet is validated: the reset 30 characters,
// then what the window read there from its 31st character on.
QString DerniereCarteRemiseAZero(const QString& derniereCarteLue);
