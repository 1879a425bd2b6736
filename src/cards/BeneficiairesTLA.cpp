/*
 * Saves the beneficiary just read from a card as one row of the group base. The key comes from the
 * decoded card data held in Cartes(ctx); the row is searched by it, opened as new or for
 * modification, filled from a single list of values, then committed. The decoded data must
 * therefore still be those of the coded groups passed in. The first database error ends the work
 * and is returned.
 */
#include "cards/BeneficiairesTLA.h"

#include "cards/DonneesCartes.h"
#include "cards/NombresCarte.h"
#include "common/ConfigVorara.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "platform/db/TableParCle.h"

namespace {
QString Champ(const QByteArray& octets) {
    return TexteCarte(octets);
}
} // namespace

db::Erreur EnregistrerBeneficiaireTLA(ContexteExecution& ctx, const QByteArray& groupe40,
                                      const QByteArray& groupe41, const QByteArray& groupe42, bool* deja) {
    const DonneesCartes& d = Cartes(ctx);
    const auto& a = d.AssureCarte.Champ;
    const auto& b = d.BeneficiaireDroits.Champ;
    const auto& c = d.ContexteFacturation.Champ;
    const auto& m = d.MutuelleCarte;

    db::Recordset rs;
    if (db::Erreur e = db::ouvrirSurCle(ctx.bases.BaseGroupe, QStringLiteral("BeneficiairesTLA"), rs);
        e.echec())
        return e;
    // These four texts are both the search key and what a new row stores. They must be built the
    // same way at each reading, or the search misses and a second row is added for the same
    // person.
    const QString immat = Champ(a[4]) + FormatZeros(Champ(a[5]), 2);
    const QString qualite = FormatZeros(Champ(b[7]), 2);
    const QString rang = FormatZeros(Champ(b[6]), 2);
    const QString naissance = Champ(b[5]).left(8);
    if (db::Erreur e = rs.chercher(QStringLiteral("="), {immat, qualite, rang, naissance}); e.echec())
        return e;
    std::vector<std::pair<QString, db::Valeur>> valeurs;
    // Compared before the update below replaces the stored groups. An absent row gives false
    // without any field being read, and an earlier error leaves the caller's variable untouched.
    if (deja)
        *deja = !rs.aucuneCorrespondance() &&
                rs.champ(QStringLiteral("BufferGroupeInfo")).octets() == groupe40 + groupe41 + groupe42;
    if (rs.aucuneCorrespondance()) {
        if (db::Erreur e = rs.ajouter(); e.echec()) return e;
        // Only a new row receives the key fields; a row that was found has just matched on them.
        valeurs = {{QStringLiteral("NumeroImmatriculation"), immat},
                   {QStringLiteral("Qualite"), qualite},
                   {QStringLiteral("RangGemellaire"), rang},
                   {QStringLiteral("DateNaissance"), naissance}};
    } else if (db::Erreur e = rs.modifier(); e.echec()) {
        return e;
    }
    valeurs.insert(valeurs.end(), {{QStringLiteral("NomBeneficiaire"), Champ(b[1])},
                                   {QStringLiteral("PrenomBeneficiaire"), Champ(b[3])},
                                   {QStringLiteral("RegimeBeneficiaire"), FormatZeros(Champ(a[6]), 2)},
                                   {QStringLiteral("CaisseBeneficiaire"), FormatZeros(Champ(a[7]), 3)},
                                   {QStringLiteral("CentreBeneficiaire"), FormatZeros(Champ(a[8]), 4)},
                                   {QStringLiteral("ContexteFacturation"), Champ(c[2])},
                                   {QStringLiteral("DateLectureCarte"), Champ(c[1]).left(8)},
                                   {QStringLiteral("NoCarteVorara"), Champ(a[2])},
                                   {QStringLiteral("BufferGroupeInfo"), groupe40 + groupe41 + groupe42}});
    // The card's arrays are read from index 1, so DebutAMC[1] goes to DateDebutAMC_1 and the index
    // needs no shift.
    for (std::size_t j = 1; j <= 3; ++j) {
        valeurs.emplace_back(QStringLiteral("DateDebutAMC_%1").arg(j), Champ(m.DebutAMC[j]).left(8));
        valeurs.emplace_back(QStringLiteral("DateFinAMC_%1").arg(j), Champ(m.FinAMC[j]).left(8));
    }
    // A refused field cancels the whole edit, so a half-filled row is not committed.
    for (const auto& [nom, valeur] : valeurs)
        if (db::Erreur e = rs.definir(nom, valeur); e.echec()) {
            rs.annulerMiseAJour();
            return e;
        }
    if (db::Erreur e = rs.miseAJour(); e.echec()) {
        rs.annulerMiseAJour();
        return e;
    }
    // Reached only once the row is saved, so the groups displayed are those now in the table.
    if (VisuGroupesSSV(ctx.requete)) AfficherGroupeInfo(ctx.communs, groupe40 + groupe41 + groupe42);
    return {};
}
