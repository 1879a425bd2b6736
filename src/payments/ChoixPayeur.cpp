/*
 * Supplies the payer dialog with its list of names and checks the name accepted, passing opening
 * errors and the refusal message through the dialogs of its caller.
 */
#include "payments/ChoixPayeur.h"

#include "platform/dialogs/Dialogues.h"
#include "receipts/ServicesRecettes.h"
#include "receipts/TropPercus.h"

QStringList ListeNomsPayeurs(const ServicesRecettes& s, const QString& sNomEnCours) {
    QStringList noms{sNomEnCours.isEmpty() ? QStringLiteral("Le patient") : sNomEnCours};
    // Appends after the first name, which therefore stays at index 0.
    RemplirListeCentresPayeurs(s.recettes, s.bases, s.requete, s.ihm, noms);
    return noms;
}

bool ValiderPayeur(dialogues::Dialogues& ihm, const QString& texte, QString& NomPayeurChoisi) {
    if (texte.trimmed().isEmpty()) {
        ihm.message({QStringLiteral("Vous n'avez pas indiqué le nom du payeur"), QStringLiteral("Paiement"),
                     dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
        return false;
    }
    NomPayeurChoisi = texte;
    return true;
}
