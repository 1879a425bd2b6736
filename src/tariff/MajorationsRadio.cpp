/*
 * Prices the radiology majorations ticked on the act being entered by running TarificationActe
 * again, once per majoration found with a readable rate. ActeSaisi is the channel between the two:
 * its coefficient is replaced before each run, and its overrun is set aside for the whole loop. An
 * unreadable table is reported only if something was ticked.
 */
#include "tariff/MajorationsRadio.h"

#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/ServicesTarification.h"
#include "tariff/TarificationActe.h"

void MajorationRadio(FeuilleSoins& feuille, EtatTarification& etat, const ServicesTarification& services,
                     Taux Coefficient) {
    ActeSaisi& acte = feuille.ActeSaisi;
    db::Recordset rs;
    if (db::ouvrirSurCle(services.bases.BaseDico, QStringLiteral("MAJ_RADIO"), rs).echec()) {
        if (acte.MajorationsRadio != 0)
            services.ihm.message(
                {QStringLiteral(
                     "Impossible de lire la table 'MAJ_RADIO' pour appliquer la majoration radio."),
                 QStringLiteral("Majoration radio"), dialogues::Icone::Exclamation, dialogues::Boutons::OK});
        return;
    }
    const std::pair<std::int16_t, std::int16_t> majorations[] = {
        {kRadioEnfant, 1}, {kRadioComparatif, 2}, {kRadioSansPlatre, 3}};
    // The overrun belongs to the act's own line: repeated on each
    // majoration line it would be billed once per majoration.
    const Montant depassement = acte.Depassement;
    acte.Depassement = Montant();
    for (const auto& [bit, cle] : majorations) {
        if ((acte.MajorationsRadio & bit) == 0) continue;
        if (!db::trouverCle(rs, {cle})) continue;
        const auto taux = Taux::lire(rs.champ(QStringLiteral("Taux")).texte());
        if (!taux) continue;
        // The rate is a percentage applied to the coefficient received as parameter, not to
        // ActeSaisi's, which the previous turn has changed: 40 at a rate of 20 gives 8.
        acte.Coefficient = Coefficient.fois(*taux).fois(Taux::depuisFraction(1, 100));
        TarificationActe(feuille, etat, services);
    }
    // Put back so that the entry keeps the overrun typed by the user.
    acte.Depassement = depassement;
}
