/*
 * Proposes, checks and returns a manually entered rate. Activer moves the proposal from
 * sInfoSaisie to Text1, QuitterText1 tidies the typed text, and Valider puts the accepted rate
 * back into sInfoSaisie. Valider repeats the checks because leaving the box only warns. The valide
 * flag it sets tells Fermer whether the closing is an abandonment.
 */
#include "caresheet/SaisieTauxManuel.h"

#include "foundation/Montant.h"
#include "foundation/Taux.h"
#include "platform/dialogs/Dialogues.h"

#include <optional>

namespace {

using dialogues::Boutons;
using dialogues::Icone;
using dialogues::Reponse;

const QString kNonNumerique = QStringLiteral("Valeur incorrecte du taux saisi (non numérique).");
const QString kHorsBornes = QStringLiteral("Valeur incorrecte du taux saisi (0 à 100).");

// The typed rate rounded to a whole number, halves to the even neighbour;
// nullopt when the text is not a number.
std::optional<std::int64_t> tauxEntier(const QString& texte) {
    const std::optional<Taux> lu = Taux::lire(texte);
    if (!lu) return std::nullopt;
    return lu->entier();
}

} // namespace

void SaisieTauxManuel::Activer() {
    // An unreadable proposal is treated like 0: the box is left alone. "070" is shown as "70".
    const std::int64_t propose = tauxEntier(sInfoSaisie).value_or(0);
    if (propose != 0) Text1 = QString::number(propose);
    Caption = QStringLiteral("Saisie manuelle de taux pour l'acte ") + sInfoActe;
}

void SaisieTauxManuel::QuitterText1(dialogues::Dialogues& ihm) {
    if (Text1.trimmed().isEmpty()) return;
    const std::optional<std::int64_t> taux = tauxEntier(Text1);
    if (!taux) {
        ihm.message({kNonNumerique, Caption, Icone::Exclamation, Boutons::OK});
    } else if (*taux < 0 || *taux > 100) {
        ihm.message({kHorsBornes, Caption, Icone::Exclamation, Boutons::OK});
    } else {
        Text1 = QString::number(*taux);
    }
}

bool SaisieTauxManuel::Valider(dialogues::Dialogues& ihm, bool tousActes) {
    bTousActes = tousActes;
    auto refuser = [&](const QString& texte) {
        ihm.message({texte, Caption, Icone::Exclamation, Boutons::OK});
        // A refused attempt must not leave the request for the following acts standing.
        bTousActes = false;
        return false;
    };
    sInfoSaisie = Text1.trimmed();
    if (sInfoSaisie.isEmpty()) return refuser(QStringLiteral("Vous n'avez saisi aucune information."));
    const std::optional<std::int64_t> taux = tauxEntier(sInfoSaisie);
    if (!taux) return refuser(kNonNumerique);
    if (*taux < 0 || *taux > 100) return refuser(kHorsBornes);
    // Zero is within the bounds but means no cover, hence the extra confirmation.
    if (*taux == 0 && ihm.message({QStringLiteral("Confimez-vous le taux de 0% (pas de prise en charge) ?"),
                                   Caption, Icone::Question, Boutons::OuiNon}) != Reponse::Oui) {
        bTousActes = false;
        return false;
    }
    // Padded to the three digits callers receive: 7 gives "007".
    sInfoSaisie = QString::number(*taux).rightJustified(3, u'0');
    valide = true;
    return true;
}

bool SaisieTauxManuel::Fermer(dialogues::Dialogues& ihm) {
    if (valide) return true;
    // Emptied even if the user then declines to cancel; Text1 is untouched, and Valider rebuilds
    // the value from it.
    sInfoSaisie.clear();
    return ihm.message({QStringLiteral("Si vous annulez la saisie, le taux pris en compte sera égal à 0.") +
                            QStringLiteral("\r\n") +
                            QStringLiteral("Confirmez-vous l'annulation de saisie ?"),
                        Caption, Icone::Question, Boutons::OuiNon}) == Reponse::Oui;
}
