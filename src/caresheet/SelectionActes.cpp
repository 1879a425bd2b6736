/*
 * Runs two selection windows: the choice of an act allowed for a specialty, and the entry of the
 * performer of an act. ChoixActe fills its list, then copies the chosen row into SelectionActe.
 * SaisieExecutant chains its lists, the specialty loading the conventions and the convention
 * loading the tariff zones, so selections have to be made in that order. Its result is one packed
 * text, sInfosSaisies, which Activer takes apart and Valider builds. Charger must run before
 * Activer, which looks up its specialty in the loaded list.
 */
#include "caresheet/SelectionActes.h"

#include "cards/LibellesSSV.h"
#include "common/ContexteExecution.h"
#include "common/ZonesTarifaires.h"
#include "foundation/Nombres.h"
#include "identification/SpecialitesPS.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/ActesAutorises.h"
#include "tariff/ServicesTarification.h"

namespace {

using dialogues::Boutons;
using dialogues::Icone;

// Codes are compared as exact text, so 1 must become "01" to be found; longer numbers are left as
// they are.
QString surDeux(std::int32_t n) {
    return QString::number(n).rightJustified(2, u'0');
}

void remplir(ListeFeuille& liste, const QStringList& lignes) {
    liste.vider();
    for (const QString& l : lignes)
        liste.ajouter(l);
}

// The first row whose column holds the text exactly; -1.
int ligneDe(const ListeFeuille& liste, int colonne, const QString& texte) {
    for (int i = 0; i < liste.Lignes.size(); ++i)
        if (liste.cellule(i, colonne) == texte) return i;
    return -1;
}

} // namespace

void ChoixActe::Activer(const ServicesTarification& services, const SelectionActe& selection) {
    const QString specialite = surDeux(selection.iSpecialite);
    labelspec = QStringLiteral("Spécialité : ") + specialite + u' ' +
                LibelleCodeSSV(services.bases.BaseDico, QStringLiteral("SPE"), specialite);
    QStringList lignes;
    ChargeListeActesAutorises(services, lignes, services.horloge.aujourdhui(), selection.iSpecialite, false);
    remplir(fpListe_Actes, lignes);
    // An act that is not authorised today is missing from the list, which leaves no row selected,
    // and Valider then asks for a choice.
    fpListe_Actes.Selection = ligneDe(fpListe_Actes, 1, selection.sActe);
}

bool ChoixActe::Valider(const ServicesTarification& services, SelectionActe& selection) const {
    const int l = fpListe_Actes.Selection;
    if (l < 0 || l >= fpListe_Actes.Lignes.size()) {
        services.ihm.message(
            {QStringLiteral("Vous n'avez pas sélectionné d'acte."), kTitre, Icone::Exclamation, Boutons::OK});
        return false;
    }
    selection.sLettreCle = fpListe_Actes.cellule(l, 4);
    selection.sActe = fpListe_Actes.cellule(l, 1);
    selection.sLibelle = fpListe_Actes.cellule(l, 0);
    return true;
}

void ChoixActe::Abandonner(SelectionActe& selection) {
    selection.sActe.clear();
    selection.sLettreCle.clear();
    selection.sLibelle.clear();
}

void SaisieExecutant::Charger(ContexteExecution& ctx) {
    valide = false;
    // Forgetting the specialty makes the next ChoisirSpecialite reload the conventions and zones.
    specialiteMemorisee = -1;
    QStringList lignes;
    ChargeListeSpecialites(ctx, lignes);
    remplir(fpCbSpecialite, lignes);
}

void SaisieExecutant::Activer(ContexteExecution& ctx) {
    if (sInfosSaisies.isEmpty()) return;
    // The packed text has fixed positions: number in 0 to 8, specialty in 9 and 10, zone in 11 and
    // 12, then an optional one-character convention. "12345678901201" followed by nothing reads as
    // specialty 01, zone 20 and convention 1.
    txtNumero = sInfosSaisies.left(9);
    const auto specialite =
        static_cast<std::int32_t>(ConvertirEntier(sInfosSaisies.mid(9, 2), INT32_MIN, INT32_MAX));
    if (specialite == 0) return;
    ChoisirSpecialite(ctx, ligneDe(fpCbSpecialite, 0, surDeux(specialite)));
    const QString zone = sInfosSaisies.mid(11, 2);
    const QString convention = sInfosSaisies.mid(13, 1);
    if (zone.isEmpty()) return;
    if (!convention.isEmpty()) {
        // The convention goes first because choosing it refills the zone list, which would lose a
        // zone selected earlier.
        ChoisirConvention(ctx, ligneDe(fpCbConvention, 0, convention));
        fpCbZoneTar.Selection = ligneDe(fpCbZoneTar, 0, zone);
    } else {
        fpCbConvention.vider();
        // With no convention stored, the zones cannot be looked up through one, so both lists get
        // a single row that preserves the stored zone. The blank code is trimmed away by Valider,
        // and the text comes back without a convention.
        fpCbConvention.ajouter(QStringLiteral(" \tNon renseigné"));
        fpCbConvention.Selection = 0;
        fpCbZoneTar.vider();
        fpCbZoneTar.ajouter(zone + QStringLiteral("\tCode zone tarifaire : ") + zone);
        fpCbZoneTar.Selection = 0;
    }
}

void SaisieExecutant::ChoisirSpecialite(ContexteExecution& ctx, int ligne) {
    fpCbSpecialite.Selection = ligne;
    if (ligne < 0 || ligne >= fpCbSpecialite.Lignes.size()) return;
    const auto specialite =
        static_cast<std::int32_t>(ConvertirEntier(fpCbSpecialite.cellule(ligne, 0), INT32_MIN, INT32_MAX));
    const QString famille = FamillePS(specialite);
    // A specialty without a family has no conventions or zones to offer, so Valider will refuse
    // for want of a zone.
    if (famille.isEmpty()) {
        fpCbConvention.vider();
        fpCbZoneTar.vider();
        specialiteMemorisee = -1;
        return;
    }
    // Within one family the lists are kept, along with the user's convention and zone. The
    // remembered specialty then stays the one that loaded them, and ChargerZones goes on using it.
    if (specialiteMemorisee >= 0 && FamillePS(specialiteMemorisee) == famille) return;
    specialiteMemorisee = specialite;
    remplir(fpCbConvention, ChargeListeCodesConventionnels(specialite, false));
    ChoisirConvention(ctx, fpCbConvention.Lignes.isEmpty() ? -1 : 0);
}

void SaisieExecutant::ChoisirConvention(ContexteExecution& ctx, int ligne) {
    fpCbConvention.Selection = ligne;
    // Without a valid row the zone list is not reloaded and keeps its former content.
    if (ligne < 0 || ligne >= fpCbConvention.Lignes.size()) return;
    ChargerZones(ctx);
}

void SaisieExecutant::ChargerZones(ContexteExecution& ctx) {
    QStringList lignes;
    ChargeListeZonesTarifaires(ctx.bases, ctx.ihm(), lignes,
                               fpCbConvention.cellule(fpCbConvention.Selection, 0), specialiteMemorisee);
    remplir(fpCbZoneTar, lignes);
}

void SaisieExecutant::QuitterNumero(ContexteExecution& ctx) {
    txtNumero = txtNumero.trimmed();
    // The result is ignored here, so the user can leave the box; Valider runs the check again and
    // stops on a non-zero answer.
    if (!txtNumero.isEmpty()) VerifNumeroIdentificationPS(ctx, txtNumero);
}

bool SaisieExecutant::Valider(ContexteExecution& ctx) {
    auto refuser = [&](const QString& texte) {
        ctx.ihm().message({texte, Caption, Icone::Exclamation, Boutons::OK});
        return false;
    };
    txtNumero = txtNumero.trimmed();
    if (txtNumero.isEmpty())
        return refuser(QStringLiteral("Le numéro d'identification de l'exécutant n'a pas été saisi."));
    if (VerifNumeroIdentificationPS(ctx, txtNumero) != 0) return false;
    const int s = fpCbSpecialite.Selection;
    if (s < 0 || s >= fpCbSpecialite.Lignes.size())
        return refuser(QStringLiteral("Vous n'avez pas indiqué la spécialité de l'exécutant."));
    const int z = fpCbZoneTar.Selection;
    if (z < 0 || z >= fpCbZoneTar.Lignes.size())
        return refuser(QStringLiteral("Vous n'avez pas indiqué la zone tarifaire de l'exécutant."));
    // Specialty and zone are padded to two characters so that the positions read by Activer hold.
    sInfosSaisies = txtNumero + fpCbSpecialite.cellule(s, 0).trimmed().rightJustified(2, u'0') +
                    fpCbZoneTar.cellule(z, 0).trimmed().rightJustified(2, u'0');
    // The convention is optional and therefore comes last: its absence shifts nothing.
    const int c = fpCbConvention.Selection;
    if (c >= 0 && c < fpCbConvention.Lignes.size()) sInfosSaisies += fpCbConvention.cellule(c, 0).trimmed();
    valide = true;
    return true;
}
