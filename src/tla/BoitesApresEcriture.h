#pragma once
// The dialog layer while an unloading holds the shared bases' write
// transaction: no box may wait for a person then, or every other
// workstation's writes fail until it is closed. Its questions are asked
// before the transaction; the information boxes met inside it are kept, in
// their order, and shown once the transaction is over (montrer).
#include "platform/dialogs/Dialogues.h"
#include "platform/dialogs/Question.h"

#include <QList>
#include <memory>
#include <utility>

namespace tla {

class BoitesApresEcriture : public dialogues::Dialogues, public dialogues::Questions {
public:
    explicit BoitesApresEcriture(std::shared_ptr<dialogues::Dialogues> reel) : m_reel(std::move(reel)) {}

    const std::shared_ptr<dialogues::Dialogues>& reel() const { return m_reel; }

    // The boxes kept, shown through the real layer.
    void montrer() {
        const QList<dialogues::Message> boites = std::exchange(m_boites, {});
        for (const dialogues::Message& m : boites)
            m_reel->message(m);
    }

    dialogues::Reponse message(const dialogues::Message& m) override {
        // A box that only informs has one answer: it waits for the end.
        if (m.boutons == dialogues::Boutons::OK) {
            m_boites.append(m);
            return dialogues::Reponse::OK;
        }
        return m_reel->message(m);
    }
    std::optional<int> question(const dialogues::Question& q) override {
        return dialogues::PoserQuestion(*m_reel, q);
    }
    std::optional<QString> saisie(const QString& invite, const QString& titre,
                                  const QString& defaut) override {
        return m_reel->saisie(invite, titre, defaut);
    }
    std::optional<QString> fichierAOuvrir(const dialogues::ChoixFichier& c) override {
        return m_reel->fichierAOuvrir(c);
    }
    std::optional<QString> fichierAEnregistrer(const dialogues::ChoixFichier& c) override {
        return m_reel->fichierAEnregistrer(c);
    }
    std::optional<QString> dossier(const QString& titre, const QString& initial) override {
        return m_reel->dossier(titre, initial);
    }
    std::optional<QString> imprimante(const QString& titre) override { return m_reel->imprimante(titre); }
    std::optional<dialogues::ChoixImprimante>
    imprimanteDetaillee(const dialogues::ChoixImprimante& c) override {
        return m_reel->imprimanteDetaillee(c);
    }
    std::optional<QString> police(const QString& titre, const QString& actuelle) override {
        return m_reel->police(titre, actuelle);
    }
    std::optional<QString> couleur(const QString& titre, const QString& actuelle) override {
        return m_reel->couleur(titre, actuelle);
    }
    int fenetre(QObject& f) override { return m_reel->fenetre(f); }
    void entreeAttendue(QObject& f) override { m_reel->entreeAttendue(f); }
    std::unique_ptr<dialogues::FenetreAttente> attente(const dialogues::Attente& a) override {
        return m_reel->attente(a);
    }

private:
    std::shared_ptr<dialogues::Dialogues> m_reel;
    QList<dialogues::Message> m_boites;
};

} // namespace tla
