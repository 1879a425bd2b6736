#pragma once
// The prior agreement of an act ("Entente préalable"): the state of the
// insurer's answer, the date the request was sent and the agreement's
// identifier. The window's fields and what each of its events does; the
// answer goes back into the engine's values only on a complete OK.
#include "tariff/DialoguesTarification.h"

#include <QString>
#include <array>

class Horloge;
namespace dialogues {
class Dialogues;
}

struct SaisieEntente {
    // Option index to agreement code: no answer in time, favourable,
    // urgency, act not subject to agreement.
    static constexpr std::array<char16_t, 4> kCodes = {u'0', u'4', u'5', u'9'};
    static constexpr int kNonSoumis = 3;

    QString sActeConcerne;
    QString Caption = QStringLiteral("Entente préalable");
    int opt_ent = -1; // the option chosen, -1 none
    std::array<QString, 4> LibellesOptions = {
        QStringLiteral("Pas de Réponse dans un délai de 10 jours"), QStringLiteral("Réponse favorable"),
        QStringLiteral("Notion d'urgence"), QStringLiteral("Acte Non soumis à accord préalable")};
    QString Date_ent;
    QString Id_Ent;
    bool DateEtIdActifs = true; // greyed for an act not subject to agreement
    bool valide = false;

    // The window loaded from the engine's values.
    void Charger(const EntentePrealable& valeurs);
    // First showing: the act in the caption; a prosthesis or orthodontic
    // act has three weeks and opens on the favourable answer when no code
    // was held.
    void Activer(const EntentePrealable& valeurs);
    void ChoisirOption(int option);
    // Leaving the date box (not towards "&Annuler").
    void QuitterDate(dialogues::Dialogues& ihm, const Horloge& horloge);
    // "&Ok": true, with the values written back, when the answer is
    // complete; a refusal leaves them and the window open.
    bool Valider(dialogues::Dialogues& ihm, const Horloge& horloge, EntentePrealable& valeurs);
};
