/*
 * Creates, rewrites and reads the rows of the payments table, numbers new payments for the
 * accounting export and keeps the table of transfers that stand for third-party payments.
 * EnregistrerPaiement and the shared helper reecrire each work in a transaction, gather the result
 * of every step in an EtapesEcriture and commit only when all succeeded; what they hand back to
 * the caller changes after that commit. An amount is held in Francs and in Euros side by side, and
 * the row's currency letter tells which one was entered. The last export index given is also
 * remembered in EtatRecettes.
 */
#include "receipts/Paiements.h"

#include "common/DialoguesCommuns.h"
#include "common/EtatRequete.h"
#include "common/MonnaieCourante.h"
#include "foundation/Dates.h"
#include "foundation/Monnaie.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Compteurs.h"
#include "platform/db/TableParCle.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/PayeurTP.h"

#include <functional>

namespace {

const QString kTable = QStringLiteral("PAIEMENTS");
// The largest number six digits can hold. A seventh digit would no longer match the pattern by
// which the highest index is searched, so NouvelIndexVorna gives nothing beyond it.
constexpr std::int32_t kDernierIndexVorna = 999999;

// Both amount columns: the amount in the column of its currency, its
// conversion in the other.
void ecrireMontants(db::Recordset& rs, EtapesEcriture& etapes, bool euro, Montant montant) {
    // The second argument of ConvertirFrancEuro is the target: 1 for Euros, 0 for Francs. The
    // amount entered goes unconverted into its own column, so no rounding touches it.
    etapes(rs.definir(QStringLiteral("Montant_E"), euro ? montant : ConvertirFrancEuro(montant, 1)));
    etapes(rs.definir(QStringLiteral("Montant"), euro ? ConvertirFrancEuro(montant, 0) : montant));
}

// The fields every rewrite sets, cut to their widths.
void ecrireDetails(db::Recordset& rs, EtapesEcriture& etapes, const QDate& date, std::int16_t Mode,
                   const QString& payeur, const QString& numCheque, bool CCP, bool HorsPlace,
                   const QString& dateDiff) {
    // Currency, amounts and group are left out on purpose of this common part: each caller treats
    // them differently.
    etapes(rs.definir(QStringLiteral("Date"), ValeurDate(date)));
    etapes(rs.definir(QStringLiteral("Mode"), Mode));
    etapes(rs.definir(QStringLiteral("NomPayeur"), payeur.left(100)));
    etapes(rs.definir(QStringLiteral("NumCheque"), numCheque.left(50)));
    etapes(rs.definir(QStringLiteral("CCP"), CCP));
    etapes(rs.definir(QStringLiteral("HorsPlace"), HorsPlace));
    // Kept as text, ten characters being the length of a date such as 31/03/2001. LirePaiement
    // parses it again when reading.
    etapes(rs.definir(QStringLiteral("Date encaissement"), dateDiff.left(10)));
}

// Spaces and case are ignored, so " e" counts as Euro. Every other content, an empty one included,
// is taken as Francs.
bool estEuro(const db::Recordset& rs) {
    return rs.champ(QStringLiteral("Monnaie")).texte().trimmed().toUpper() == u"E";
}

// The payment's row, sought on its key, in a recordset ready to edit.
bool trouverPaiement(const db::BasesOuvertes& bases, std::int32_t IdEnreg, db::Recordset& rs) {
    // A failed search and a missing row give the same false, so callers can only give up, not tell
    // which it was.
    return db::chercherParCle(bases.BaseCompta, kTable, {IdEnreg}, rs).ok() && !rs.aucuneCorrespondance();
}

// Rewrites a payment's row, found on its key, with what `ecrire` sets:
// the whole rewrite in one transaction, nothing of it when a step fails.
bool reecrire(const EtatRecettes& recettes, db::BasesOuvertes& bases, std::int32_t IdEnreg,
              const std::function<void(db::Recordset&, EtapesEcriture&)>& ecrire) {
    if (!BaseComptaEstOuverte(recettes)) return false;
    TransactionRecettes transaction(bases);
    db::Recordset rs;
    // The row is sought once the transaction has begun, so that what `ecrire` reads from it, such
    // as its currency, belongs to the same transaction as the rewrite.
    if (!transaction.commencee() || !trouverPaiement(bases, IdEnreg, rs)) return false;
    EtapesEcriture etapes;
    etapes(rs.modifier());
    // Runs between modifier() and enregistrer(): `ecrire` must only read and set fields, never
    // move, save or close the recordset.
    ecrire(rs, etapes);
    etapes.enregistrer(rs);
    rs.fermer();
    // The order of the test matters: valider() is not reached when a step has failed.
    return etapes.ok() && transaction.valider().ok();
}

} // namespace

namespace {
// Indexes of other forms (the old "HHNNcc" ones are six digits too) are
// compared by their value; anything that is no six digits is ignored.
const QString kPlusGrandIndexVorna =
    QStringLiteral("SELECT MAX(CAST(IndexVorna AS INTEGER)) AS Plus FROM PAIEMENTS "
                   "WHERE IndexVorna GLOB '[0-9][0-9][0-9][0-9][0-9][0-9]'");
// The counter's name in the base. GarderIndexVorna and NouvelIndexVorna must use the same one,
// with the same query, or they would no longer speak of the same series.
const QString kCompteurIndexVorna = QStringLiteral("PAIEMENTS.IndexVorna");
} // namespace

db::Erreur GarderIndexVorna(const db::BasesOuvertes& bases) {
    return db::GarderMarque(bases.BaseCompta, kCompteurIndexVorna, kPlusGrandIndexVorna);
}

// Starts from the larger of the highest index stored and the last one given in this run, and asks
// the base's counter for the next. An empty result means that no number could be given, and
// EnregistrerPaiement then writes nothing.
QString NouvelIndexVorna(EtatRecettes& recettes, const db::BasesOuvertes& bases) {
    db::Recordset rs;
    if (bases.BaseCompta.ouvrirRequete(kPlusGrandIndexVorna, {}, rs, db::TypeRecordset::Snapshot).echec())
        return {};
    // MAX without GROUP BY gives one row even when no index matches, so the field is read without
    // testing for a row.
    const std::int64_t stocke = rs.champ(0).entier();
    rs.fermer();
    // Above every index given before, by any run or workstation, the one of
    // a payment deleted since included: the accounting program would take
    // a number given again for the deleted payment.
    std::int64_t suivant = 0;
    if (db::NumeroSuivant(bases.BaseCompta, kCompteurIndexVorna,
                          std::max<std::int64_t>(stocke, recettes.DernierIndexVorna), suivant)
            .echec())
        return {};
    if (suivant > kDernierIndexVorna) return {};
    // Kept even if the caller's transaction is abandoned afterwards. The number is then skipped by
    // this run and leaves a gap, which does no harm, whereas a number given twice would.
    recettes.DernierIndexVorna = static_cast<std::int32_t>(suivant);
    // Filled with zeros on the left, 58 giving "000058", because the search for the highest index
    // looks at texts of exactly six digits.
    return QString::number(suivant).rightJustified(6, u'0');
}

namespace {
const QString kTableVirementsTP = QStringLiteral("VIREMENTS_TIERS_PAYANT");
} // namespace

// The table is made when the first transfer is marked, so a base where none ever was does not have
// it; EstVirementTiersPayant counts on that.
db::Erreur MarquerVirementTiersPayant(const db::BasesOuvertes& bases, std::int32_t IdEnreg) {
    // Made inside the caller's transaction, whose write lock keeps another
    // workstation from making it at the same time.
    if (bases.BaseCompta.nomReel(kTableVirementsTP).isEmpty())
        if (const db::Erreur e = bases.BaseCompta.executer(
                QStringLiteral("CREATE TABLE \"%1\" (IdEnreg LONG NOT NULL, CONSTRAINT PrimaryKey PRIMARY "
                               "KEY (IdEnreg))")
                    .arg(kTableVirementsTP));
            e.echec())
            return e;
    // With IdEnreg as primary key, OR IGNORE makes a second marking of the same payment succeed
    // without adding a row.
    return bases.BaseCompta.executer(
        QStringLiteral("INSERT OR IGNORE INTO \"%1\" (IdEnreg) VALUES (?)").arg(kTableVirementsTP),
        {IdEnreg});
}

// Three answers: false also when the table does not exist yet, and nullopt when the query fails.
// Test the value and not the optional itself, since an optional holding false is true in an `if`.
std::optional<bool> EstVirementTiersPayant(const db::BasesOuvertes& bases, std::int32_t IdEnreg) {
    if (bases.BaseCompta.nomReel(kTableVirementsTP).isEmpty()) return false;
    db::Recordset rs;
    if (bases.BaseCompta
            .ouvrirRequete(
                QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE IdEnreg = ?").arg(kTableVirementsTP),
                {IdEnreg}, rs, db::TypeRecordset::Snapshot)
            .echec())
        return std::nullopt;
    return rs.champ(0).entier() > 0;
}

bool EnregistrerLignePaiement(EtatRecettes& recettes, db::BasesOuvertes& bases, std::int32_t& IdEnreg,
                              std::int32_t ID, const QString& texte, const QString& payeurTP,
                              std::int16_t Pointage, std::int32_t& IdGroupePmt) {
    // An empty text is a line with no payment: nothing is written, the keys stay as they are, and
    // the caller may go on as after a success.
    if (texte.isEmpty()) return true;
    return EnregistrerPaiement(recettes, bases, IdEnreg, ID, DecomposerPaiement(texte), payeurTP, Pointage,
                               IdGroupePmt);
}

// Adds a payment when IdEnreg is 0 and rewrites the one with that key otherwise. IdEnreg and
// IdGroupePmt go both ways: they bring in the request and take back the keys given by the base.
bool EnregistrerPaiement(EtatRecettes& recettes, db::BasesOuvertes& bases, std::int32_t& IdEnreg,
                         std::int32_t ID, const DetailPaiement& paiement, const QString& payeurTP,
                         std::int16_t Pointage, std::int32_t& IdGroupePmt) {
    if (!BaseComptaEstOuverte(recettes)) return false;
    TransactionRecettes transaction(bases);
    if (!transaction.commencee()) return false;
    const bool nouveau = IdEnreg == 0;
    db::Recordset rs;
    EtapesEcriture etapes;
    if (nouveau) {
        // Only a new payment takes a number. The other branch sets neither IndexVorna nor ID, so
        // an edited payment keeps its export index and stays with its receipt.
        const QString index = NouvelIndexVorna(recettes, bases);
        if (index.isEmpty()) return false;
        etapes(bases.BaseCompta.ouvrirTable(kTable, rs));
        etapes(rs.ajouter());
        etapes(rs.definir(QStringLiteral("IndexVorna"), index));
        etapes(rs.definir(QStringLiteral("ID"), ID));
    } else {
        // A payment that is no longer there (deleted meanwhile) is not made
        // again without its receipt.
        if (!trouverPaiement(bases, IdEnreg, rs)) return false;
        etapes(rs.modifier());
    }
    // Stops before any field is set when the table did not open or the row could not be put in
    // edit mode.
    if (!etapes.ok()) return false;

    const bool euro = EstMontantEuro(paiement.monnaie) != 0;
    etapes(rs.definir(QStringLiteral("Monnaie"), euro ? QStringLiteral("E") : QStringLiteral("F")));
    ecrireMontants(rs, etapes, euro, paiement.montant);
    ecrireDetails(rs, etapes, paiement.date, paiement.mode, paiement.payeur, paiement.numCheque, paiement.ccp,
                  paiement.horsPlace, paiement.dateDiff);
    // 0 leaves the group as it is; -1 makes a new group headed by the
    // payment, whose key a new row has only once saved (below).
    if (IdGroupePmt == -1 && !nouveau)
        etapes(rs.definir(QStringLiteral("IdGroupePmt"), IdEnreg));
    else if (IdGroupePmt != 0 && IdGroupePmt != -1)
        etapes(rs.definir(QStringLiteral("IdGroupePmt"), IdGroupePmt));
    // These columns are written for a third-party payment only; in any other mode they keep what
    // the row holds. An empty payeurTP likewise leaves the stored payer as it is, while Pointage
    // is still updated.
    if (paiement.mode == mode_paiement::TiersPayant) {
        etapes(rs.definir(QStringLiteral("Pointage"), Pointage));
        if (!payeurTP.isEmpty()) {
            QString mutuelle, regime, caisse, centre;
            DecomposerPayeurTP(payeurTP, mutuelle, regime, caisse, centre);
            etapes(rs.definir(QStringLiteral("Regime"), regime));
            etapes(rs.definir(QStringLiteral("Caisse"), caisse));
            etapes(rs.definir(QStringLiteral("Centre"), centre));
            etapes(rs.definir(QStringLiteral("Mutuelle"), mutuelle));
        }
    }
    etapes.enregistrer(rs);
    // Holds the key apart from IdEnreg, which must not change before the commit.
    std::int32_t cle = IdEnreg;
    if (nouveau && etapes.ok()) {
        // The key is the base's: known once the row is saved. A new head of
        // a group is its own group.
        etapes(rs.allerA(rs.dernierModifie()));
        cle = static_cast<std::int32_t>(rs.champ(QStringLiteral("IdEnreg")).entier());
        // The row is saved a second time to become its own group. A new payment asked for with
        // group -1 and saved under key 57 gets 57 here as its group, and the caller receives 57
        // for both keys.
        if (IdGroupePmt == -1) {
            etapes(rs.modifier());
            etapes(rs.definir(QStringLiteral("IdGroupePmt"), cle));
            etapes.enregistrer(rs);
        }
    }
    rs.fermer();
    // The recordset is closed before the commit, and a failed commit counts as a failed save.
    if (!etapes.ok() || transaction.valider().echec()) return false;
    // The caller's keys change only now. After a failure they still hold 0 and -1, so that trying
    // again adds the payment anew instead of looking for a key that was never kept.
    if (nouveau) IdEnreg = cle;
    if (IdGroupePmt == -1) IdGroupePmt = cle;
    return true;
}

// `montant` goes both ways: kMontantInchange asks to leave both amount columns alone and comes
// back replaced by the stored amount. Any other value is taken in the currency the row already
// has, since none is passed.
bool ModifierPaiement(EtatRecettes& recettes, db::BasesOuvertes& bases, std::int32_t IdEnreg,
                      const QDate& date, Montant& montant, std::int16_t Mode, const QString& payeur,
                      const QString& numCheque, bool CCP, bool HorsPlace, const QString& dateDiff,
                      std::int32_t IdGroupePmt) {
    Montant stocke = montant;
    const bool ok = reecrire(recettes, bases, IdEnreg, [&](db::Recordset& rs, EtapesEcriture& etapes) {
        ecrireDetails(rs, etapes, date, Mode, payeur, numCheque, CCP, HorsPlace, dateDiff);
        // Written exactly as given, 0 included. The meanings that 0 and -1 have in
        // EnregistrerPaiement do not apply here.
        etapes(rs.definir(QStringLiteral("IdGroupePmt"), IdGroupePmt));
        // The details written just before do not touch the currency letter, so this still reads
        // the stored one.
        const bool euro = estEuro(rs);
        if (montant == kMontantInchange)
            stocke = rs.champ(euro ? QStringLiteral("Montant_E") : QStringLiteral("Montant")).montant();
        else
            ecrireMontants(rs, etapes, euro, montant);
    });
    // Handed back only after the commit; on failure the caller keeps the value it passed,
    // kMontantInchange included.
    if (ok) montant = stocke;
    return ok;
}

bool RemplacerPaiement(EtatRecettes& recettes, db::BasesOuvertes& bases, const EtatRequete& requete,
                       std::int32_t IdEnreg, const QDate& date, std::int16_t monnaie, std::int16_t Mode,
                       const QString& payeur, const QString& numCheque, bool CCP, bool HorsPlace,
                       const QString& dateDiff, std::int32_t IdGroupePmt, const QString& indexVorna) {
    // Changes the currency letter without touching either amount. As both columns are already
    // filled, the payment is then read from the other one, with no new conversion.
    return reecrire(recettes, bases, IdEnreg, [&](db::Recordset& rs, EtapesEcriture& etapes) {
        etapes(rs.definir(QStringLiteral("Monnaie"), LibelleMonnaie(0, monnaie, requete)));
        ecrireDetails(rs, etapes, date, Mode, payeur, numCheque, CCP, HorsPlace, dateDiff);
        etapes(rs.definir(QStringLiteral("IdGroupePmt"), IdGroupePmt));
        // An empty index keeps the one in the row; otherwise it is cut to the six characters an
        // index has.
        if (!indexVorna.isEmpty()) etapes(rs.definir(QStringLiteral("IndexVorna"), indexVorna.left(6)));
    });
}

bool LirePaiement(EtatRecettes& recettes, const db::BasesOuvertes& bases, std::int32_t IdEnreg,
                  std::int16_t monnaieVoulue, DetailPaiement& paiement, std::int32_t& IdGroupePmt) {
    // Everything handed back is reset first, so a failure never leaves the details of a payment
    // read earlier.
    paiement = DetailPaiement{};
    paiement.date = DateZero().date();
    paiement.mode = 0;
    IdGroupePmt = 0;
    if (!BaseComptaEstOuverte(recettes)) return false;
    db::Recordset rs;
    if (db::chercherParCle(bases.BaseCompta, kTable, {IdEnreg}, rs).echec()) return false;
    // A payment that does not exist is no failure: true comes back with the blank details set
    // above, whose date is DateZero.
    if (rs.aucuneCorrespondance()) return true;
    if (const QDate d = rs.champ(QStringLiteral("Date")).date().date(); d.isValid()) paiement.date = d;
    bool euro = false;
    // -1 reads the payment in its own currency. Any other value picks the column of the currency
    // asked for, whatever the row's letter says, so the result's letter is that of the amount
    // returned.
    if (monnaieVoulue == -1)
        euro = estEuro(rs);
    else
        euro = monnaieVoulue == kMonnaieEuro;
    paiement.monnaie = euro ? QStringLiteral("E") : QStringLiteral("F");
    paiement.montant = rs.champ(euro ? QStringLiteral("Montant_E") : QStringLiteral("Montant")).montant();
    paiement.mode = static_cast<std::int16_t>(rs.champ(QStringLiteral("Mode")).entier());
    paiement.payeur = rs.champ(QStringLiteral("NomPayeur")).texte();
    paiement.numCheque = rs.champ(QStringLiteral("NumCheque")).texte();
    paiement.ccp = rs.champ(QStringLiteral("CCP")).oui();
    paiement.horsPlace = rs.champ(QStringLiteral("HorsPlace")).oui();
    // A text that is no date leaves dateDiff empty; a valid one is written again in the usual
    // form.
    if (const QDate d = LireDateTexte(rs.champ(QStringLiteral("Date encaissement")).texte().trimmed());
        d.isValid())
        paiement.dateDiff = FormatJJMMAAAA(d);
    IdGroupePmt = static_cast<std::int32_t>(rs.champ(QStringLiteral("IdGroupePmt")).entier());
    return true;
}

// 0 also answers for a closed base and for a payment that is not found, so it means "no receipt
// known" and cannot be used as a key.
std::int32_t IdFSoinsDuPaiement(const EtatRecettes& recettes, const db::BasesOuvertes& bases,
                                std::int32_t IdEnreg) {
    if (!BaseComptaEstOuverte(recettes)) return 0;
    const auto id = db::valeurParCle(bases.BaseCompta, kTable, {IdEnreg}, QStringLiteral("ID"));
    return id ? static_cast<std::int32_t>(id->entier()) : 0;
}

// -1 means that the question could not be asked, for want of a receipt key or an open base. It
// must be told apart from 0 before the result is used as a count.
std::int16_t NbPaiementsFS(const EtatRecettes& recettes, const db::BasesOuvertes& bases, std::int32_t ID) {
    if (ID == 0 || !BaseComptaEstOuverte(recettes)) return -1;
    db::Recordset rs;
    if (bases.BaseCompta
            .ouvrirRequete(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE ID = ?"), {ID}, rs,
                           db::TypeRecordset::Snapshot)
            .echec())
        return 0;
    // Held at 32767 because the result has 16 bits: 40000 cast directly would come out as -25536,
    // which a caller could take for the negative answer above.
    return static_cast<std::int16_t>(std::min<std::int64_t>(rs.champ(0).entier(), INT16_MAX));
}

// Only an answer of 1 from the window gives 1. Any other answer, or no function to open windows,
// gives 0.
std::int16_t ChoisirOptionPaiementCB(DialoguesCommuns& communs) {
    if (!communs.ouvrirFenetre) return 0;
    return communs.ouvrirFenetre(QStringLiteral("pbPmtCB"), {}) == 1 ? 1 : 0;
}
