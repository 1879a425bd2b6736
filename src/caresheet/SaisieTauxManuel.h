#pragma once
// The manual rate entry ("Saisie manuelle de taux "): a whole percentage
// from 0 to 100 for one act, or for this act and the following ones ("&Tous
// actes"). The window's fields and public values, and what each of its
// events does; the window only copies its controls in and out.
#include <QString>

namespace dialogues {
class Dialogues;
}

struct SaisieTauxManuel {
    // Public values: the proposed rate in, the rate on three digits out
    // (empty when the entry was abandoned); the act shown in the caption;
    // whether the rate goes to the following acts too.
    QString sInfoSaisie;
    QString sInfoActe;
    bool bTousActes = false;

    QString Caption = QStringLiteral("Saisie manuelle de taux ");
    QString Text1;
    bool valide = false;

    // A proposal other than 0 is shown without its leading zeros; the act
    // goes into the caption.
    void Activer();
    // Leaving the box: a refused text keeps what was typed after its
    // message; a rate is rewritten as its whole number.
    void QuitterText1(dialogues::Dialogues& ihm);
    // "&Ok" (tousActes false) or "&Tous actes": true when the rate is taken
    // and the window closes.
    bool Valider(dialogues::Dialogues& ihm, bool tousActes);
    // The close box: true when the window may close (the entry then counts
    // as abandoned and the act takes 0 %).
    bool Fermer(dialogues::Dialogues& ihm);
};
