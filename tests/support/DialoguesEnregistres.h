/*
 * Keeps a copy of each message in the order shown and returns OK at once, while the other prompts
 * return an empty optional, so the code under test never waits for a person. A test reads messages
 * afterwards to check what was said.
 */
#pragma once
// A dialog layer for tests that records every message box and answers each
// with its first button.
#include "platform/dialogs/Dialogues.h"

#include <vector>

namespace test {

class DialoguesEnregistres : public dialogues::Dialogues {
public:
    std::vector<dialogues::Message> messages;

    dialogues::Reponse message(const dialogues::Message& m) override {
        messages.push_back(m);
        return dialogues::Reponse::OK;
    }
    std::optional<QString> saisie(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> fichierAOuvrir(const dialogues::ChoixFichier&) override { return std::nullopt; }
    std::optional<QString> fichierAEnregistrer(const dialogues::ChoixFichier&) override {
        return std::nullopt;
    }
    std::optional<QString> dossier(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> imprimante(const QString&) override { return std::nullopt; }
    std::optional<QString> police(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> couleur(const QString&, const QString&) override { return std::nullopt; }
    // The window is never run; 0 is also the value of QDialog::Rejected.
    int fenetre(QObject&) override { return 0; }
};

} // namespace test
