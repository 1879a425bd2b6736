#pragma once
// A dialog layer for these tests alone: each box is noted and answered
// from a list given in advance (the box's first button when the list is
// exhausted).
#include "platform/dialogs/Dialogues.h"

#include <QList>

class DialoguesNotes : public dialogues::Dialogues {
public:
    QList<dialogues::Message> messages;
    QList<dialogues::Reponse> reponses;

    dialogues::Reponse message(const dialogues::Message& m) override {
        messages << m;
        if (!reponses.isEmpty()) return reponses.takeFirst();
        return m.boutons == dialogues::Boutons::OuiNon ? dialogues::Reponse::Oui : dialogues::Reponse::OK;
    }
    std::optional<QString> saisie(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> fichierAOuvrir(const dialogues::ChoixFichier&) override { return {}; }
    std::optional<QString> fichierAEnregistrer(const dialogues::ChoixFichier&) override { return {}; }
    std::optional<QString> dossier(const QString&, const QString&) override { return {}; }
    std::optional<QString> imprimante(const QString&) override { return {}; }
    std::optional<QString> police(const QString&, const QString&) override { return {}; }
    std::optional<QString> couleur(const QString&, const QString&) override { return {}; }
    int fenetre(QObject&) override { return 0; }
};
