/*
 * Declares one class that serves both interfaces, so code holding it as a Dialogues can still
 * reach question() through the cast in PoserQuestion. It has no data members: a call builds what
 * it shows and leaves nothing for the next one. Its boxes block until they are answered, but
 * attente() returns while its window is still up.
 */
#pragma once
// The dialog layer on a real screen: Qt's message box, input and common
// dialogs with French captions.
#include "platform/dialogs/Dialogues.h"
#include "platform/dialogs/Question.h"

namespace dialogues {

class DialoguesQt : public Dialogues, public Questions {
public:
    Reponse message(const Message& m) override;
    std::optional<int> question(const Question& q) override;
    std::optional<QString> saisie(const QString& invite, const QString& titre,
                                  const QString& defaut) override;
    std::optional<QString> fichierAOuvrir(const ChoixFichier& c) override;
    std::optional<QString> fichierAEnregistrer(const ChoixFichier& c) override;
    std::optional<QString> dossier(const QString& titre, const QString& dossierInitial) override;
    std::optional<QString> imprimante(const QString& titre) override;
    // imprimante() goes through this one and returns only the name.
    std::optional<ChoixImprimante> imprimanteDetaillee(const ChoixImprimante& c) override;
    std::optional<QString> police(const QString& titre, const QString& actuelle) override;
    std::optional<QString> couleur(const QString& titre, const QString& actuelle) override;
    int fenetre(QObject& fenetre) override;
    // The caller owns the result, and the window stays up no longer than it does.
    std::unique_ptr<FenetreAttente> attente(const Attente& a) override;
};

} // namespace dialogues
