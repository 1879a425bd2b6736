#pragma once
// The host starts one process per function, and most functions show no
// window: the Qt application (and the dialog layer that needs it) is only
// made when the first box or window is about to be shown.
#include "platform/dialogs/Dialogues.h"
#include "platform/dialogs/Question.h"

#include <functional>
#include <memory>

class DialoguesDifferes : public dialogues::Dialogues, public dialogues::Questions {
public:
    using Fabrique = std::function<std::shared_ptr<dialogues::Dialogues>()>;
    explicit DialoguesDifferes(Fabrique fabrique) : m_fabrique(std::move(fabrique)) {}

    bool cree() const { return m_reel != nullptr; }

    dialogues::Reponse message(const dialogues::Message& m) override { return reel().message(m); }
    std::optional<int> question(const dialogues::Question& q) override {
        return dialogues::PoserQuestion(reel(), q);
    }
    std::optional<QString> saisie(const QString& invite, const QString& titre,
                                  const QString& defaut) override {
        return reel().saisie(invite, titre, defaut);
    }
    std::optional<QString> fichierAOuvrir(const dialogues::ChoixFichier& c) override {
        return reel().fichierAOuvrir(c);
    }
    std::optional<QString> fichierAEnregistrer(const dialogues::ChoixFichier& c) override {
        return reel().fichierAEnregistrer(c);
    }
    std::optional<QString> dossier(const QString& titre, const QString& initial) override {
        return reel().dossier(titre, initial);
    }
    std::optional<QString> imprimante(const QString& titre) override { return reel().imprimante(titre); }
    std::optional<QString> police(const QString& titre, const QString& actuelle) override {
        return reel().police(titre, actuelle);
    }
    std::optional<QString> couleur(const QString& titre, const QString& actuelle) override {
        return reel().couleur(titre, actuelle);
    }
    std::optional<dialogues::ChoixImprimante>
    imprimanteDetaillee(const dialogues::ChoixImprimante& c) override {
        return reel().imprimanteDetaillee(c);
    }
    int fenetre(QObject& f) override { return reel().fenetre(f); }
    void entreeAttendue(QObject& f) override {
        // Only a window already shown asks: the real layer exists by then.
        if (m_reel) m_reel->entreeAttendue(f);
    }
    std::unique_ptr<dialogues::FenetreAttente> attente(const dialogues::Attente& a) override {
        return reel().attente(a);
    }

private:
    dialogues::Dialogues& reel() {
        if (!m_reel) m_reel = m_fabrique();
        return *m_reel;
    }

    Fabrique m_fabrique;
    std::shared_ptr<dialogues::Dialogues> m_reel;
};
