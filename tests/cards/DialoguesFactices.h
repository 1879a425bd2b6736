/*
 * Implements the Dialogues interface without showing anything. The code under test calls the
 * overrides, and the test afterwards reads the public lists, which keep the order of the calls.
 * Prompts other than the save dialog return no value and leave no trace.
 */
#pragma once
// A small stand-in for the dialog layer: records every box and answers the
// save dialog from a queue.
#include "platform/dialogs/Dialogues.h"

#include <QList>
#include <QObject>

class DialoguesFactices : public dialogues::Dialogues {
public:
    QList<dialogues::Message> messages;
    QList<dialogues::ChoixFichier> choixEnregistrement;
    // To be filled before the call; each save takes one entry, and an entry without a value plays
    // a cancel.
    QList<std::optional<QString>> reponsesEnregistrement;
    QList<QString> fenetres;

    dialogues::Reponse message(const dialogues::Message& m) override {
        messages.append(m);
        return dialogues::Reponse::OK;
    }
    std::optional<QString> saisie(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> fichierAOuvrir(const dialogues::ChoixFichier&) override { return {}; }
    std::optional<QString> fichierAEnregistrer(const dialogues::ChoixFichier& c) override {
        choixEnregistrement.append(c);
        // takeFirst() must not be called on an empty list, so an exhausted queue counts as a
        // cancel.
        return reponsesEnregistrement.isEmpty() ? std::nullopt : reponsesEnregistrement.takeFirst();
    }
    std::optional<QString> dossier(const QString&, const QString&) override { return {}; }
    std::optional<QString> imprimante(const QString&) override { return {}; }
    std::optional<QString> police(const QString&, const QString&) override { return {}; }
    std::optional<QString> couleur(const QString&, const QString&) override { return {}; }
    // The window is not run: its class name is noted and 0, the result of a rejected QDialog, is
    // returned.
    int fenetre(QObject& f) override {
        fenetres.append(QString::fromLatin1(f.metaObject()->className()));
        return 0;
    }
};
