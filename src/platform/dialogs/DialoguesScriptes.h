#pragma once
// The dialog layer of in-process tests: the test lists the boxes it expects,
// in order, with their answers; each box takes the next one. A box that was
// not expected, or that does not match, is recorded as a failure (the test
// support turns those into test failures) and gets its cancel choice.
// Windows are handed to a handler registered under their objectName.
#include "platform/dialogs/Dialogues.h"
#include "platform/dialogs/Genre.h"
#include "platform/dialogs/Question.h"

#include <QList>
#include <deque>
#include <functional>
#include <map>

namespace dialogues {

struct BoiteAttendue {
    Genre genre = Genre::Message;
    Reponse reponse = Reponse::OK; // for a message box
    std::optional<QString> valeur; // for the other kinds; nullopt: cancelled
    QString texteContient;         // empty: any text
    QString titre;                 // empty: any title
    // A question: `valeur` is the caption of the button pressed, nullopt
    // a dismissal. A message box expected for a question is answered by
    // the caption of its `reponse`.
    bool question = false;
};

// What a box showed and how it was answered, for the test to inspect.
struct BoiteVue {
    Genre genre = Genre::Message;
    QString titre;
    QString texte;
    QString reponse;
    Icone icone = Icone::Aucune;
    Boutons boutons = Boutons::OK;
    int boutonParDefaut = 0;
};

class DialoguesScriptes : public Dialogues, public Questions {
public:
    using GestionFenetre = std::function<int(QObject&)>;

    DialoguesScriptes& attendreMessage(Reponse reponse, const QString& texteContient = {},
                                       const QString& titre = {});
    // A question answered by the button of that caption; nullopt: dismissed.
    DialoguesScriptes& attendreQuestion(std::optional<QString> bouton, const QString& texteContient = {},
                                        const QString& titre = {});
    DialoguesScriptes& attendre(Genre genre, std::optional<QString> valeur, const QString& texteContient = {},
                                const QString& titre = {});
    // The handler fills the window (cast to its own type) and returns its
    // result code, as exec() would.
    void surFenetre(const QString& nomObjet, GestionFenetre gestion);

    const QList<BoiteVue>& vues() const { return m_vues; }
    const QStringList& echecs() const { return m_echecs; }
    std::size_t restantes() const { return m_attendues.size(); }
    // Failures so far plus one per expected box never shown; clears both.
    QStringList bilan();

    Reponse message(const Message& m) override;
    std::optional<int> question(const Question& q) override;
    std::optional<QString> saisie(const QString& invite, const QString& titre,
                                  const QString& defaut) override;
    std::optional<QString> fichierAOuvrir(const ChoixFichier& c) override;
    std::optional<QString> fichierAEnregistrer(const ChoixFichier& c) override;
    std::optional<QString> dossier(const QString& titre, const QString& dossierInitial) override;
    std::optional<QString> imprimante(const QString& titre) override;
    std::optional<QString> police(const QString& titre, const QString& actuelle) override;
    std::optional<QString> couleur(const QString& titre, const QString& actuelle) override;
    int fenetre(QObject& fenetre) override;

private:
    std::optional<BoiteAttendue> prendre(Genre genre, const QString& titre, const QString& texte);
    std::optional<QString> valeurPour(Genre genre, const QString& titre, const QString& texte);

    std::deque<BoiteAttendue> m_attendues;
    std::map<QString, GestionFenetre> m_fenetres;
    QList<BoiteVue> m_vues;
    QStringList m_echecs;
};

} // namespace dialogues
