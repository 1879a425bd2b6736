/*
 * Finds the recorded payments that an RSP return may concern, then checks the user's choice among
 * them. ChercherCandidatsRSP turns the inputs into SQL criteria and the rows found into display
 * texts. ValiderAffectationRSP takes the chosen rows back in that form, converts their amounts
 * from the text and returns the ids with any message or question, which the caller must show.
 * LireEntreesRSP fills the same inputs from a text file. No state is kept between the calls.
 */
#include "payments/AffectationRSP.h"

#include "common/FichierBorne.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Collations.h"
#include "receipts/BaseRecettes.h"

#include <algorithm>

namespace {

constexpr int kLongueurMaxTexteRSP = 100;
constexpr Montant kMontantMaxRSP = Montant::depuisUnites(9'999'999);

} // namespace

QStringList EnTetesCandidatsRSP() {
    return {QStringLiteral("Tri"),
            QStringLiteral("ID"),
            QStringLiteral("Date"),
            QStringLiteral("Libellé"),
            QStringLiteral("N° Séc. Sociale"),
            QStringLiteral("Montant")};
}

std::optional<QList<CandidatRSP>> ChercherCandidatsRSP(const EtatRecettes& recettes,
                                                       const db::BasesOuvertes& bases, const EntreesRSP& in,
                                                       QString* erreur) {
    QList<CandidatRSP> r;
    // An amount alone starts no search, but it counts once another input is given: an invoice
    // number with an amount searches on the amount only. This test comes before the one on the
    // base, so empty inputs give an empty list even when the base is closed.
    if (in.sNumFact.isEmpty() && in.sNumSS.isEmpty() && in.sNomPrenom.isEmpty()) return r;
    if (!BaseComptaEstOuverte(recettes)) return std::nullopt;
    // The criteria are joined by OR: a row matching the number or the name is enough. Each
    // criterion adds its value at the same time, because the placeholders are bound by position.
    QStringList criteres;
    QList<db::Valeur> valeurs;
    if (!in.sNumSS.isEmpty()) {
        criteres << QStringLiteral("FSOINS.NumSS = ?");
        valeurs << in.sNumSS;
    }
    if (!in.sNomPrenom.isEmpty()) {
        // Without IFNULL, a null Nom or Prenom would make the whole concatenation null, and the
        // row could never match.
        criteres << QStringLiteral(
                        "(IFNULL(FSOINS.Nom, '') || ' ' || IFNULL(FSOINS.Prenom, '')) = ? COLLATE ") +
                        QLatin1String(db::kCollationSansCasse);
        valeurs << in.sNomPrenom;
    }
    if (!in.dMontantEuro.estNul()) {
        criteres << QStringLiteral("FSOINS.ResteDu_E = ?");
        valeurs << in.dMontantEuro;
    }
    // An invoice number alone gives no criterion the base can test: no row.
    if (criteres.isEmpty()) return r;
    db::Recordset rs;
    // The parentheses around the criteria are needed: AND binds tighter than OR, so without them
    // the test on Mode would cover the first criterion only. The join gives one row per payment,
    // so an FSOINS row with two such payments gives two candidates.
    const db::Erreur e = bases.BaseCompta.ouvrirRequete(
        QStringLiteral(
            "SELECT FSOINS.DateFS AS DateFS, FSOINS.Nom AS Nom, FSOINS.Prenom AS Prenom, FSOINS.NumSS "
            "AS NumSS, PAIEMENTS.IdEnreg AS IdEnreg, PAIEMENTS.Monnaie AS Monnaie, PAIEMENTS.Montant "
            "AS Montant, PAIEMENTS.Montant_E AS Montant_E FROM FSOINS INNER JOIN PAIEMENTS ON "
            "PAIEMENTS.ID = FSOINS.ID WHERE PAIEMENTS.Mode = 99 AND (") +
            criteres.join(QStringLiteral(" OR ")) + QStringLiteral(") ORDER BY PAIEMENTS.IdEnreg"),
        valeurs, rs, db::TypeRecordset::Snapshot);
    if (e.echec()) {
        if (erreur)
            *erreur = QStringLiteral("Erreur N° %1 pendant l'accès à la table FSOINS\r\n%2")
                          .arg(e.numero)
                          .arg(e.description);
        return std::nullopt;
    }
    for (rs.premier(); rs.courant(); rs.suivant()) {
        CandidatRSP c;
        c.IdEnreg = static_cast<std::int32_t>(rs.champ(QStringLiteral("IdEnreg")).entier());
        // The id is all that the validation hands back for a row, so a row without one could not
        // be allocated.
        if (c.IdEnreg == 0) continue;
        const db::Valeur d = rs.champ(QStringLiteral("DateFS"));
        const QDate date = d.estNul() ? QDate() : d.date().date();
        // A missing or invalid date sorts as 18991230 while its date column stays empty. 5 March
        // 2024 gives 20240305 here and 05/03/2024 in the column.
        c.tri = (date.isValid() ? date : QDate(1899, 12, 30)).toString(QStringLiteral("yyyyMMdd"));
        c.date = date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        c.libelle =
            rs.champ(QStringLiteral("Nom")).texte() + u' ' + rs.champ(QStringLiteral("Prenom")).texte();
        c.numSS = rs.champ(QStringLiteral("NumSS")).texte();
        const bool euros = rs.champ(QStringLiteral("Monnaie")).texte().toUpper() == u"E";
        // The final letter is the only trace of the currency in a CandidatRSP, and the validation
        // converts the amount from this text: it must stay. Any Monnaie other than E or e is taken
        // from Montant, in francs.
        c.montant =
            euros ? FormatMontant2(rs.champ(QStringLiteral("Montant_E")).montant()) + QStringLiteral(" E")
                  : FormatMontant2(rs.champ(QStringLiteral("Montant")).montant()) + QStringLiteral(" F");
        r << c;
    }
    return r;
}

ValidationRSP ValiderAffectationRSP(const EntreesRSP& in, std::int16_t option,
                                    const QList<CandidatRSP>& choisis) {
    ValidationRSP v;
    // No option chosen yet: fermer stays false and both texts stay empty, so the window remains
    // open without a word.
    if (option < 0) return v;
    if (option != option_rsp::Affecter) {
        v.fermer = true;
        return v;
    }
    if (choisis.isEmpty()) {
        v.messageAucuneSelection = QStringLiteral("Vous devez sélectionner au moins un élément de la liste.");
        return v;
    }
    // Any value other than 1 counts as francs, including an odd one read from a file.
    const std::int16_t monnaie = in.iMonnaieRSP == 1 ? 1 : 0;
    Montant somme;
    QStringList ids;
    for (const CandidatRSP& c : choisis) {
        ids << QString::number(c.IdEnreg);
        // Each amount in the return's currency first: Francs and Euros are
        // never added as they stand.
        somme += ConvertirEnMontant(ConvertirMontantSaisi(c.montant, monnaie));
    }
    v.sIdsFS = ids.join(u',');
    // Set before the amounts are compared, so fermer is true and the ids are filled even when a
    // question goes with them: the caller must look at the question before closing.
    v.fermer = true;
    // The comparison is exact. With 50.00 E announced and rows of 20.00 E and 25.00 E, somme is
    // 45.00 and the question says "inférieur".
    if (in.dMontantRSP > Montant() && in.dMontantRSP != somme) {
        const QString lettre = monnaie == 1 ? QStringLiteral("E") : QStringLiteral("F");
        v.question = QStringLiteral("Le montant ") +
                     (choisis.size() == 1 ? QStringLiteral("du Tiers Payant sélectionné")
                                          : QStringLiteral("des Tiers Payants sélectionnés")) +
                     QStringLiteral(" ( ") + FormatMontant2(somme) + u' ' + lettre +
                     QStringLiteral(" )\r\nest ") +
                     (somme > in.dMontantRSP ? QStringLiteral("supérieur") : QStringLiteral("inférieur")) +
                     QStringLiteral(" au montant du paiement effectué ( ") + FormatMontant2(in.dMontantRSP) +
                     u' ' + lettre + QStringLiteral(" )\r\n\r\nContinuer malgré tout ?");
    }
    return v;
}

// The inputs are reset before the read, so a failure returns false with default values and not
// those of an earlier call. Unknown names are ignored, and a name given twice keeps its last
// value.
bool LireEntreesRSP(const QString& chemin, EntreesRSP& in) {
    in = EntreesRSP{};
    const std::optional<QStringList> lignes = LireLignesBornees(chemin);
    if (!lignes) return false;
    const auto montant = [](const QString& v) {
        // Limits both signs: 12000000 becomes 9999999, and -12000000 becomes -9999999.
        return std::clamp(ConvertirEnMontant(v.left(32)), -kMontantMaxRSP, kMontantMaxRSP);
    };
    for (const QString& ligne : *lignes) {
        // Only the first equals sign separates, so a value may hold others: "sNomPrenom=A=B" gives
        // "A=B". A line without the sign, or starting with it, is skipped.
        const qsizetype egal = ligne.indexOf(u'=');
        if (egal <= 0) continue;
        const QString nom = ligne.left(egal).trimmed();
        const QString v = ligne.mid(egal + 1).trimmed().left(kLongueurMaxTexteRSP);
        if (nom == u"sNumFact")
            in.sNumFact = v;
        else if (nom == u"sNumSS")
            in.sNumSS = v;
        else if (nom == u"sNomPrenom")
            in.sNomPrenom = v;
        else if (nom == u"dMontantEuro")
            in.dMontantEuro = montant(v);
        else if (nom == u"dMontantRSP")
            in.dMontantRSP = montant(v);
        else if (nom == u"iMonnaieRSP")
            in.iMonnaieRSP = static_cast<std::int16_t>(ConvertirEntier(v.left(32), -32768, 32767));
    }
    return true;
}
