/*
 * Builds an answer that is read by position: EcritDroitsBeneficiaire appends forty lines in a
 * fixed order from the run's card data and the request. A missing value gives an empty or
 * label-only line rather than no line, so the ones after it keep their place. Coded fields are
 * padded with FormatZeros and many take a label from the dictionary base, while the two rate lines
 * come from LigneTaux. The clean-up pass over the list must stay after the last append.
 */
#include "cards/LignesDroits.h"

#include "cards/CaissesAssurance.h"
#include "cards/DonneesCartes.h"
#include "cards/LibellesSSV.h"
#include "cards/NombresCarte.h"
#include "cards/TauxCouverture.h"
#include "common/ContexteExecution.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"

namespace {

QString Periode(const QString& debut, const QString& fin) {
    return DateAAAAMMJJVersTexte(debut) + u',' + DateAAAAMMJJVersTexte(fin);
}

// Rate, exemption code and its label, as lines 25 and 26 write them: the
// care sheet's own look-up with no act, so the host is told the rate the
// FSE will carry. With no act the rate entry of situation 701 is never
// asked.
QString LigneTaux(ContexteExecution& ctx, const QString& codeCouverture, bool ald) {
    RequeteTaux q;
    q.CodeSituation = codeCouverture;
    q.CodeRegime = FormatZeros(TexteCarte(Cartes(ctx).AssureCarte.Champ[6]), 2);
    q.Specialite = ctx.requete.SpecialitePS;
    q.ALD = ald;
    TauxCouverture taux;
    // The look-up takes this object as well, but what it receives is dropped: the line is built
    // from taux alone.
    TauxSaisis saisis;
    TauxRemboursementTable8(ctx.bases.BaseDico, ctx.ihm(), ctx.requete.CategoriePS, ctx.requete.SpecialitePS,
                            q, taux, saisis, {});
    return LigneTauxReponse(ctx.bases.BaseDico, taux);
}

} // namespace

QStringList EcritDroitsBeneficiaire(ContexteExecution& ctx) {
    const DonneesCartes& d = Cartes(ctx);
    const db::Base& dico = ctx.bases.BaseDico;
    const auto& a = d.AssureCarte.Champ;
    const int no = d.NoBeneficiaire;
    // Stands in for the row when the chosen number is outside 1 to NbBeneficiaires, so the lines
    // are still written and no row out of use is read. It is static because b keeps a reference to
    // it.
    static const LigneBeneficiaireCarte kVide;
    const LigneBeneficiaireCarte& b =
        (no >= 1 && no <= d.NbBeneficiaires) ? d.BeneficiaireCarte[static_cast<std::size_t>(no)] : kVide;

    // A field of the insured as the lines "value ; label" carry it.
    const auto champ = [&a](std::size_t i) {
        return TexteSurUneLigne(TexteCarte(a[i]), QStringLiteral(";"));
    };
    const QString regime = FormatZeros(champ(6), 2);
    const QString gestion = champ(9);
    // The padded forms of regime, fund and centre are also what the fund name look-up receives,
    // whereas the regime label is asked with the unpadded field. A fund "12" becomes "012" and a
    // centre "5" becomes "0005".
    const QString caisse = FormatZeros(champ(7), 3);
    const QString centre = FormatZeros(champ(8), 4);
    QStringList l;
    l << champ(4) + FormatZeros(champ(5), 2);
    l << regime + QStringLiteral(" ; ") + LibelleCodeSSV(dico, QStringLiteral("REG"), champ(6));
    QString libelleGestion = LibelleCodeSSV(dico, QStringLiteral("GES"), gestion);
    if (libelleGestion.isEmpty()) libelleGestion = QStringLiteral("Code de Gestion");
    // Without a management code, three blanks take the place of two digits and a space, so the
    // label starts in the same column as after "10 ; ".
    l << (gestion.isEmpty() ? QStringLiteral("   ; ") : FormatZeros(gestion, 2) + QStringLiteral(" ; ")) +
             libelleGestion;
    l << caisse + QStringLiteral(" ; ") + LireNomCaisse(ctx, regime, caisse, centre);
    l << centre + QStringLiteral(" ; Centre Gestionnaire");
    const QString type = champ(3);
    l << type + (type == u"A"   ? QStringLiteral(" ; Immatriculation de l'Assuré")
                 : type == u"B" ? QStringLiteral(" ; Immatriculation du Bénéficiaire")
                                : QString());
    l << FormatZeros(no, 2) + QStringLiteral(" ; No de Bénéficiaire");
    l << FormatZeros(b.RangGemellaire, 2) + QStringLiteral(" ; Rang Gemellaire");
    l << b.Nom;
    l << b.Prenom;
    l << FormatDateNombre(b.DateNaissance);
    l << FormatZeros(b.Qualite, 2) + QStringLiteral(" ; ") +
             LibelleCodeSSV(dico, QStringLiteral("QUA"), QString::number(b.Qualite));
    l << b.CodeCouverture;
    l << FormatZeros(b.NumeroAMC, 8);
    // Any value other than "O" or "N", an empty one included, is reported as not processed; the
    // reference date ends the line in all three cases.
    l << TexteSurUneLigne(b.DroitsAMC, QStringLiteral(";")) +
             (b.DroitsAMC == u"O"   ? QStringLiteral(" ; Droits Mutuelle Ouverts au ")
              : b.DroitsAMC == u"N" ? QStringLiteral(" ; Droits Mutuelle Non Ouverts au ")
                                    : QStringLiteral(" ; Droits Mutuelle Non Traités au ")) +
             ctx.requete.DateReferenceDroits;
    l << b.DonneeAMC;
    // The insured is the first row whose quality is 0, whoever the chosen beneficiary is. Without
    // such a row the line is still appended, empty.
    QString assure;
    for (int i = 1; i <= d.NbBeneficiaires; ++i) {
        const LigneBeneficiaireCarte& x = d.BeneficiaireCarte[static_cast<std::size_t>(i)];
        if (x.Qualite != 0) continue;
        assure = TexteSurUneLigne(x.Nom, QStringLiteral(",")) + u',' +
                 TexteSurUneLigne(x.Prenom, QStringLiteral(",")) + u',' + FormatDateNombre(x.DateNaissance);
        break;
    }
    l << assure;
    l << b.NomPatronymique;
    // Slices of 32 characters: mid gives an empty text past the end, so a short address still
    // fills its five lines, and what follows the 160th character is left out.
    for (int i = 0; i < 5; ++i)
        l << b.Adresse.mid(i * 32, 32);
    // The first character of the coverage code decides on long-term illness; an empty label means
    // none, and then the second rate line stays empty too.
    const QString ald = LibelleALD(b.CodeCouverture.left(1));
    l << (ald.isEmpty() ? QStringLiteral("N ; Pas d'ALD") : QStringLiteral("O ; ") + ald);
    QString taux = LigneTaux(ctx, b.CodeCouverture, false);
    const QString quatre = b.CodeCouverture.right(4);
    // Both notes announce a possible full rate, so they are skipped when the rate text already
    // starts with "100,". With regime 05 and a code ending in "0550", a lower rate gets the RATP
    // note.
    if (!taux.startsWith(QStringLiteral("100,"))) {
        if (regime == u"05" && quatre == u"0550") taux += QStringLiteral(" (100% si médecin agréé RATP)");
        if (ctx.requete.CategoriePS == u"AM" && regime == u"04" && quatre == u"0401")
            taux += QStringLiteral(" (100% si prescription par médecin SNCF)");
    }
    // Compared as a number, so "0225" counts as 225 and falls in the range. Unlike the two notes
    // above, this one does not depend on the rate found.
    const std::int64_t n = NombreEnTete(quatre).partieEntiere();
    if (regime == u"02" && n >= 220 && n <= 227) taux += QStringLiteral(" (accident non remboursé)");
    l << taux;
    l << (ald.isEmpty() ? QString() : LigneTaux(ctx, b.CodeCouverture, true));
    for (std::size_t j = 1; j <= 5; ++j)
        l << Periode(b.DebutPeriodeDroits[j], b.FinPeriodeDroits[j]) + u',' +
                 TexteSurUneLigne(b.CodePeriodeDroits[j], QStringLiteral(",;")) +
                 QStringLiteral(" ; Periode de Droits  ") + QString::number(j);
    for (std::size_t j = 1; j <= 3; ++j)
        l << Periode(b.DebutPeriodeAMO[j], b.FinPeriodeAMO[j]) + QStringLiteral(" ; Periode AMO ") +
                 QString::number(j);
    for (std::size_t j = 1; j <= 3; ++j)
        l << Periode(b.DebutPeriodeAMC[j], b.FinPeriodeAMC[j]) + QStringLiteral(" ; Periode AMC ") +
                 QString::number(j);
    l << champ(1) + QStringLiteral(" ; Génération de Carte Vorara");
    l << champ(2) + QStringLiteral(" ; No de Série de Carte Vorara");
    // A number of another organisation is enough for the flag; a number of the fund also needs
    // rights that are not "N", so an empty rights value still counts as CMU.
    const bool cmu = EstCMUAutreOrganisme(b.NumeroAMC) || (EstCMUCaisse(b.NumeroAMC) && b.DroitsAMC != u"N");
    l << (cmu ? QStringLiteral("O") : QStringLiteral("N"));
    // The host reads one field a line: a card text never breaks one.
    for (QString& ligne : l)
        ligne = TexteSurUneLigne(ligne);
    return l;
}
