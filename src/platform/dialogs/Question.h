#pragma once
// A question about what the program cannot know by itself (what a card
// terminal did): every answer is a button of its own, and none is a cancel
// choice. Dismissing the box (Escape, the window's close box, a script line
// that names none of its buttons, an exhausted script) answers nothing.
//
// Every dialog layer of the program asks it (the screen's, the scripted
// runs', the tests' double, and the wrapper that defers the screen's): each
// is also a `Questions`. A layer that is not answers nothing.
#include "platform/dialogs/Dialogues.h"

#include <QStringList>
#include <optional>

namespace dialogues {

struct Question {
    QString texte;
    QString titre;
    Icone icone = Icone::Question;
    QStringList boutons; // the captions, in order
    int boutonParDefaut = 0;
};

// How the journals write a question dismissed.
inline const QString kSansReponse = QStringLiteral("(aucune)");

// The button a script line names (its caption, any case, "&" ignored);
// nullopt when it names none.
std::optional<int> boutonNomme(const Question& q, const QString& ligne);

class Questions {
public:
    virtual ~Questions() = default;
    // The index of the button pressed; nullopt when the box was dismissed.
    virtual std::optional<int> question(const Question& q) = 0;
};

// `q` asked through `ihm`: the index of the button pressed, nullopt when
// dismissed.
std::optional<int> PoserQuestion(Dialogues& ihm, const Question& q);

} // namespace dialogues
