#pragma once
// A dialog layer for tests that notes every box and answers from a list
// given in advance (OK, or the box's cancel choice, once the list is used
// up). Windows are driven by a function the test gives.
#include "platform/dialogs/Dialogues.h"

#include <QObject>
#include <deque>
#include <functional>
#include <vector>

class DialoguesNotes : public dialogues::Dialogues {
public:
    std::vector<dialogues::Message> messages;
    std::deque<dialogues::Reponse> reponses;
    // Called for each modal window; returns the dialog's result code.
    std::function<int(QObject&)> pilote;

    dialogues::Reponse message(const dialogues::Message& m) override {
        messages.push_back(m);
        if (!reponses.empty()) {
            const auto r = reponses.front();
            reponses.pop_front();
            return r;
        }
        switch (m.boutons) {
        case dialogues::Boutons::OK:
            return dialogues::Reponse::OK;
        case dialogues::Boutons::OuiNon:
            return dialogues::Reponse::Non;
        default:
            return dialogues::Reponse::Annuler;
        }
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
    int fenetre(QObject& f) override { return pilote ? pilote(f) : 0; }
};
