/*
 * Turns the prior agreement held in the engine's values into window state and back. Charger resets
 * that state and must come before Activer, which adjusts the caption, the first label and possibly
 * the default option for the act concerned. The chosen option drives the rest: Charger and
 * ChoisirOption derive from it whether the date and identifier are active, and Valider decides
 * from it what to check. Valider writes to the engine's values after its last point of refusal, so
 * a refused entry leaves them as they were.
 */
#include "caresheet/SaisieEntente.h"

#include "common/DatesSaisies.h"
#include "foundation/Dates.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/ForfaitsDentaires.h"

namespace {

using dialogues::Boutons;
using dialogues::Icone;
using dialogues::Reponse;

const QString kTitreDate = QStringLiteral("Date d'entente préalable");

// The identifier goes into the FSE as digits: a sign, a decimal separator
// or blanks would spoil that field, so only digits are taken for a number.
bool QueDesChiffres(const QString& texte) {
    for (const QChar c : texte)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

void SaisieEntente::Charger(const EntentePrealable& valeurs) {
    valide = false;
    const QDate d = LireDateTexte(valeurs.DateEntentePrealable);
    // Text that cannot be read as a date is kept as it stands, so the user sees it instead of an
    // empty box.
    Date_ent = d.isValid() ? FormatJJMMAAAA(d) : valeurs.DateEntentePrealable;
    // Stays -1 when the held code is not in kCodes; the date and identifier are then active and
    // Valider asks for a choice.
    opt_ent = -1;
    for (int i = 0; i < static_cast<int>(kCodes.size()); ++i)
        if (valeurs.CodeEntentePrealable == QString(QChar(kCodes[i]))) opt_ent = i;
    Id_Ent = valeurs.IdEntentePrealable;
    DateEtIdActifs = opt_ent != kNonSoumis;
}

void SaisieEntente::Activer(const EntentePrealable& valeurs) {
    if (!sActeConcerne.isEmpty()) Caption += QStringLiteral(" pour l'acte ") + sActeConcerne;
    if (EstActeProthese(sActeConcerne)) {
        LibellesOptions[0] = QStringLiteral("Pas de Réponse dans un délai de 3 semaines");
        if (valeurs.CodeEntentePrealable.trimmed().isEmpty()) ChoisirOption(1);
    }
}

void SaisieEntente::ChoisirOption(int option) {
    opt_ent = option;
    DateEtIdActifs = option != kNonSoumis;
}

void SaisieEntente::QuitterDate(dialogues::Dialogues& ihm, const Horloge& horloge) {
    if (Date_ent.trimmed().isEmpty()) return;
    AnalyseSaisieDate(Date_ent, kTitreDate, 0, &ihm, horloge);
}

bool SaisieEntente::Valider(dialogues::Dialogues& ihm, const Horloge& horloge, EntentePrealable& valeurs) {
    if (opt_ent < 0 || opt_ent > kNonSoumis) {
        ihm.message({QStringLiteral("Vous n'avez pas sélectionné le type d'accord préalable."), Caption,
                     Icone::Exclamation, Boutons::OK});
        return false;
    }
    // Option 3 skips both checks and, further down, leaves the held date and identifier unchanged.
    if (opt_ent != kNonSoumis) {
        if (AnalyseSaisieDate(Date_ent, kTitreDate, 0, &ihm, horloge) != kDateAcceptee) return false;
        if (!Id_Ent.isEmpty() && !QueDesChiffres(Id_Ent)) {
            ihm.message({QStringLiteral("L'identifiant de l'entente préalable doit être de type numérique."),
                         Caption, Icone::Exclamation, Boutons::OK});
            return false;
        }
    }
    if (opt_ent == 0 && EstActeProthese(sActeConcerne) &&
        ihm.message({QStringLiteral("Attention:\r\npour l'acte ") + sActeConcerne +
                         QStringLiteral(" l'absence de réponse de la caisse dans le délai\r\n"
                                        "de 3 semaines équivaut au rejet de la demande."),
                     Caption, Icone::Information, Boutons::OKAnnuler}) != Reponse::OK)
        return false;
    // The option is the index into kCodes: option 1 writes "4".
    valeurs.CodeEntentePrealable = QString(QChar(kCodes[static_cast<std::size_t>(opt_ent)]));
    if (opt_ent != kNonSoumis) {
        valeurs.DateEntentePrealable = Date_ent;
        valeurs.IdEntentePrealable = Id_Ent;
    }
    valide = true;
    return true;
}
