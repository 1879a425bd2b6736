#pragma once
// The noting dialog layer of the common tests, with the modal windows driven
// by a function the test gives instead of a person.
#include "common/DialoguesNotes.h"

#include <QObject>
#include <functional>

class DialoguesPilotes : public DialoguesNotes {
public:
    // Called for each modal window; returns the dialog's result code.
    std::function<int(QObject&)> pilote;
    int fenetre(QObject& f) override { return pilote ? pilote(f) : 0; }
};
