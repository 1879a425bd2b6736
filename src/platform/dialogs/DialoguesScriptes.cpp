/*
 * Answers dialogs from a queue of expected boxes, so a test can run without a person. The attendre
 * functions fill the queue in the order the boxes should appear; each message, question or value
 * box then takes the front entry through prendre. A mismatch is noted in m_echecs and the box gets
 * its cancel choice, so the tested code carries on. Windows do not use the queue: surFenetre must
 * have registered a handler under their objectName before they open, unless they run by
 * themselves. Boxes and windows are recorded in m_vues with the answer given, and bilan, called at
 * the end, hands over the failures.
 */
#include "platform/dialogs/DialoguesScriptes.h"

#include "platform/dialogs/FenetreAutonome.h"

#include <QMetaObject>
#include <QObject>
#include <QVariant>

namespace dialogues {

// DialoguesFichier writes these names as the first field of its journal lines, so renaming one
// changes the journal as well as the failure texts.
QString nomGenre(Genre g) {
    switch (g) {
    case Genre::Message:
        return QStringLiteral("Message");
    case Genre::Saisie:
        return QStringLiteral("Saisie");
    case Genre::FichierAOuvrir:
        return QStringLiteral("FichierAOuvrir");
    case Genre::FichierAEnregistrer:
        return QStringLiteral("FichierAEnregistrer");
    case Genre::Dossier:
        return QStringLiteral("Dossier");
    case Genre::Imprimante:
        return QStringLiteral("Imprimante");
    case Genre::Police:
        return QStringLiteral("Police");
    case Genre::Couleur:
        return QStringLiteral("Couleur");
    case Genre::Fenetre:
        return QStringLiteral("Fenetre");
    }
    return {};
}

// An empty texteContient or titre is not checked. Otherwise the text need only contain
// texteContient, while the title must be equal. Returning the object lets expectations be chained
// in order.
DialoguesScriptes& DialoguesScriptes::attendreMessage(Reponse reponse, const QString& texteContient,
                                                      const QString& titre) {
    m_attendues.push_back({Genre::Message, reponse, std::nullopt, texteContient, titre});
    return *this;
}

DialoguesScriptes& DialoguesScriptes::attendreQuestion(std::optional<QString> bouton,
                                                       const QString& texteContient, const QString& titre) {
    // Questions share Genre::Message with plain boxes; the final true is what lets message()
    // report a plain box shown in place of a question. A bouton of nullopt expects the question to
    // be left unanswered.
    m_attendues.push_back({Genre::Message, Reponse::OK, std::move(bouton), texteContient, titre, true});
    return *this;
}

// A valeur of nullopt cancels the box. Genre::Fenetre has no use here: fenetre() does not read the
// queue, so such an entry would only fail against the next box.
DialoguesScriptes& DialoguesScriptes::attendre(Genre genre, std::optional<QString> valeur,
                                               const QString& texteContient, const QString& titre) {
    m_attendues.push_back({genre, Reponse::OK, std::move(valeur), texteContient, titre});
    return *this;
}

void DialoguesScriptes::surFenetre(const QString& nomObjet, GestionFenetre gestion) {
    // A second handler for the same name replaces the first. It stays registered after use and
    // serves each later opening of that window.
    m_fenetres[nomObjet] = std::move(gestion);
}

// Failures are only gathered while the test runs, so they go unnoticed unless this is called.
// Expectations still queued count as failures too. Both lists are emptied, and a second call
// straight after returns nothing; m_vues and the window handlers stay.
QStringList DialoguesScriptes::bilan() {
    QStringList tout = m_echecs;
    for (const auto& a : m_attendues)
        tout << QStringLiteral("Boîte attendue jamais affichée : %1 « %2 »")
                    .arg(nomGenre(a.genre), a.texteContient);
    m_echecs.clear();
    m_attendues.clear();
    return tout;
}

std::optional<BoiteAttendue> DialoguesScriptes::prendre(Genre genre, const QString& titre,
                                                        const QString& texte) {
    const QString decrit = QStringLiteral("%1 titre « %2 » texte « %3 »").arg(nomGenre(genre), titre, texte);
    if (m_attendues.empty()) {
        m_echecs << QStringLiteral("Boîte inattendue : ") + decrit;
        return std::nullopt;
    }
    // Copied because pop_front destroys the entry. It leaves the queue before the checks, so a
    // mismatch uses it up: with Saisie then Message expected, and two messages shown, the first is
    // reported and the second still meets its own entry.
    BoiteAttendue a = m_attendues.front();
    m_attendues.pop_front();
    if (a.genre != genre) {
        m_echecs << QStringLiteral("Attendu %1, vu %2").arg(nomGenre(a.genre), decrit);
        return std::nullopt;
    }
    if (!a.texteContient.isEmpty() && !texte.contains(a.texteContient)) {
        m_echecs << QStringLiteral("Texte attendu « %1 », vu %2").arg(a.texteContient, decrit);
        return std::nullopt;
    }
    if (!a.titre.isEmpty() && titre != a.titre) {
        m_echecs << QStringLiteral("Titre attendu « %1 », vu %2").arg(a.titre, decrit);
        return std::nullopt;
    }
    return a;
}

Reponse DialoguesScriptes::message(const Message& m) {
    // The cancel choice stands unless an expectation fits and names a button the box has, so each
    // failing path below still returns a valid answer.
    Reponse r = choixAnnulation(m.boutons);
    if (auto a = prendre(Genre::Message, m.titre, m.texte)) {
        if (a->question)
            m_echecs << QStringLiteral("Question attendue, vu la boîte « %1 »").arg(m.texte);
        else if (reponsesPossibles(m.boutons).contains(a->reponse))
            r = a->reponse;
        else
            m_echecs << QStringLiteral("La réponse %1 n'est pas un bouton de la boîte « %2 »")
                            .arg(libelle(a->reponse), m.texte);
    }
    // Records r, the answer really given, which differs from the expected one when a check failed.
    m_vues << BoiteVue{Genre::Message, m.titre, m.texte, libelle(r), m.icone, m.boutons, m.boutonParDefaut};
    return r;
}

std::optional<int> DialoguesScriptes::question(const Question& q) {
    std::optional<int> i;
    if (auto a = prendre(Genre::Message, q.titre, q.texte)) {
        // An entry made by attendreMessage is accepted for a question as well: its Reponse is
        // turned into a caption, so Oui looks for a button "Oui".
        const std::optional<QString> bouton = a->question ? a->valeur : std::optional(libelle(a->reponse));
        if (bouton) {
            i = boutonNomme(q, *bouton);
            if (!i)
                m_echecs << QStringLiteral("Le bouton %1 n'est pas un bouton de la question « %2 »")
                                .arg(*bouton, q.texte);
        }
    }
    // A question has its own captions, so Boutons::OK only fills the field; the caption chosen, or
    // kSansReponse, tells the answer.
    m_vues << BoiteVue{Genre::Message, q.titre,     q.texte,          i ? q.boutons[*i] : kSansReponse,
                       q.icone,        Boutons::OK, q.boutonParDefaut};
    return i;
}

// Common path of the boxes that answer a text. An expected cancel and a failed match both return
// nullopt, but only the second leaves a line in m_echecs. Unlike in DialoguesFichier, the value
// "Annuler" is returned as typed text; cancelling takes nullopt.
std::optional<QString> DialoguesScriptes::valeurPour(Genre genre, const QString& titre,
                                                     const QString& texte) {
    std::optional<QString> v;
    if (auto a = prendre(genre, titre, texte)) v = a->valeur;
    m_vues << BoiteVue{
        genre, titre, texte, v.value_or(libelle(Reponse::Annuler)), Icone::Aucune, Boutons::OKAnnuler, 0};
    return v;
}

std::optional<QString> DialoguesScriptes::saisie(const QString& invite, const QString& titre,
                                                 const QString&) {
    // The default text is ignored: a test that wants it kept must give it as the value.
    return valeurPour(Genre::Saisie, titre, invite);
}
std::optional<QString> DialoguesScriptes::fichierAOuvrir(const ChoixFichier& c) {
    // texteContient is compared with the proposed name, not with the starting folder.
    return valeurPour(Genre::FichierAOuvrir, c.titre, c.nomInitial);
}
std::optional<QString> DialoguesScriptes::fichierAEnregistrer(const ChoixFichier& c) {
    return valeurPour(Genre::FichierAEnregistrer, c.titre, c.nomInitial);
}
std::optional<QString> DialoguesScriptes::dossier(const QString& titre, const QString& dossierInitial) {
    return valeurPour(Genre::Dossier, titre, dossierInitial);
}
std::optional<QString> DialoguesScriptes::imprimante(const QString& titre) {
    // There is no text to compare, so an expectation for this box must leave texteContient empty
    // or it fails.
    return valeurPour(Genre::Imprimante, titre, {});
}
std::optional<QString> DialoguesScriptes::police(const QString& titre, const QString& actuelle) {
    return valeurPour(Genre::Police, titre, actuelle);
}
std::optional<QString> DialoguesScriptes::couleur(const QString& titre, const QString& actuelle) {
    return valeurPour(Genre::Couleur, titre, actuelle);
}

int DialoguesScriptes::fenetre(QObject& f) {
    const QString titre = f.property("windowTitle").toString();
    const auto it = m_fenetres.find(f.objectName());
    // A registered handler comes first, even for a window that could run by itself.
    if (it == m_fenetres.end() && f.property(kFenetreAutonome).toBool()) {
        // It works and closes by itself; its own boxes come from the script.
        int code = 0;
        // The direct call returns only once exec() has ended. Boxes opened meanwhile take their
        // entries from the queue and so stand before the window in m_vues.
        if (!QMetaObject::invokeMethod(&f, "exec", Qt::DirectConnection, Q_RETURN_ARG(int, code)))
            m_echecs << QStringLiteral("Fenêtre non modale : %1").arg(f.objectName());
        m_vues << BoiteVue{Genre::Fenetre, titre, f.objectName(), QString::number(code), Icone::Aucune,
                           Boutons::OK,    0};
        return code;
    }
    if (it == m_fenetres.end()) {
        // The window is not run at all; 0 is the code of a rejected dialog.
        m_echecs << QStringLiteral("Fenêtre inattendue : %1 « %2 »").arg(f.objectName(), titre);
        m_vues << BoiteVue{Genre::Fenetre, titre, f.objectName(), QStringLiteral("0"), Icone::Aucune,
                           Boutons::OK,    0};
        return 0;
    }
    // The handler replaces exec(): what it returns is the result code the caller sees.
    const int code = it->second(f);
    m_vues << BoiteVue{Genre::Fenetre, titre, f.objectName(), QString::number(code), Icone::Aucune,
                       Boutons::OK,    0};
    return code;
}

} // namespace dialogues
