/*
 * Runs the whole building of a sheet's information groups, from the tariff checks to the finished
 * buffer. The three checks come first, then the header groups, then the prestations and finally
 * the totals group, which needs the sums the prestations gathered. Any refusal ends the run before
 * the sheet's totals or buffer change.
 */
#include "validation/GroupesFSE.h"

#include "common/ContexteExecution.h"
#include "common/Trace.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/LignesFeuille.h"
#include "validation/GroupesEntete.h"
#include "validation/GroupesPrestations.h"
#include "validation/TotauxFSE.h"

namespace {

void Refus(ContexteExecution& ctx, const QString& texte, const QString& titre) {
    ctx.ihm().message({texte, titre, dialogues::Icone::Information, dialogues::Boutons::OK});
}

} // namespace

bool INIT_GROUPE(ContexteExecution& ctx, FeuilleSoins& feuille, const ReglesGroupesFSE& regles) {
    // The dates arrive joined by "|"; empty parts are dropped so that a leading or trailing
    // separator yields no date.
    const QStringList dates = GetDatesActesTriees(feuille).split(u'|', Qt::SkipEmptyParts);

    if (!regles.Verification_IndicateurParcoursSoins()) {
        Refus(ctx,
              QStringLiteral("Les Codes Indicateurs Parcours des Soins ne sont pas compatibles entre eux !"),
              QStringLiteral("Validation de la Facture : Fiche Réglementaire N° 23"));
        return false;
    }
    if (!regles.Verification_AssociationNGAP()) return false;
    if (!regles.Verification_C_Plus_IK()) {
        Refus(ctx,
              QStringLiteral(
                  "Vous ne pouvez pas coter 'C' ou 'CS' ou 'CNP' avec des IK au domicile du patient."),
              QStringLiteral("Validation de la Facture : Article 16 NGAP"));
        return false;
    }

    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Constitution des groupes d'informations"));
    GroupesEntete e;
    // Must stay ahead of ConstruireGroupesDates, which zeroes the totals: a refusal here still
    // finds them and GroupesFSE untouched.
    if (!ConstruireGroupesEntete(ctx, feuille, regles, e)) return false;
    CumulsPrestations cumuls;
    const QByteArray prestations = ConstruireGroupesDates(feuille, regles, e.nature1511, dates, cumuls);
    const QByteArray totaux = ConstruireGroupe1910(feuille, ctx.requete, cumuls);

    // Groups the sheet does not write are empty and add nothing here.
    feuille.GroupesFSE = e.g100 + e.g1110 + e.g1120 + e.g1130 + e.g1150 + e.prescription + e.g1220 + e.g1310 +
                         e.complementaire + e.g1410 + e.g1420 + e.nature + prestations + totaux;
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Fin de constitution des groupes d'informations"));
    return true;
}
