#pragma once
// The dialog layer of whole runs driven by a script (CARVONEL_DIALOGUES):
// no box is shown; each box takes the next line of the script as its answer
// and, when a journal is named (CARVONEL_JOURNAL_DIALOGUES), is appended to
// it as one line "kind<TAB>title<TAB>text<TAB>answer" (line breaks as \n,
// tabs as \t). Both files are UTF-8; the script may have CR LF line ends.
//
// Answers, one line per box:
// - message box: the French caption of a button ("OK", "Oui", "Non",
//   "Annuler", "Abandonner", "Recommencer", "Ignorer", any case); a caption
//   the box does not have gives its cancel choice;
// - question (every answer a button of its own): the caption of one of its
//   buttons; any other line, like an exhausted script, answers nothing
//   (journalled "(aucune)");
// - text input, file, folder, printer, font ("Arial,10" …) and colour
//   ("#rrggbb") choices: the text typed or chosen; the line "Annuler"
//   cancels;
// - a window of the program: optional assignments "objectName=value", each
//   followed by a tab, then the action: the objectName or the caption of the
//   button to press ("&" ignored), the objectName of a menu entry to
//   choose, or "Annuler"/"OK" when the window has no
//   such button (reject/accept). A script does only what a person can: a
//   button or menu entry that is hidden or disabled is not pressed (a
//   warning on stderr; the window stays open for the next line). A value goes to the child's user property
//   (text of a line edit, checked state of a box ("true"/"false"), date of
//   a date edit in ISO form "2026-12-14"…; the index of the tab to bring
//   forward for a tab strip).
//   When the window is still open after the action, the next line drives it
//   again. Example: "txtDate=14/12/2026<TAB>cmdOK".
// An exhausted script takes the cancel choice of every box and closes
// windows as rejected. A busy window (kFenetreOccupee) takes no line until
// its work is over, except the one it asks for (entreeAttendue). A line
// always drives the window on top: a window that opens another while it is
// being shown (before its first line) gets its line once that other one is
// closed. A window takes its lines only from its own event loop, once what
// its showing or the previous action started (a list loading with the
// events let through) is over.
#include "platform/dialogs/Dialogues.h"
#include "platform/dialogs/Genre.h"
#include "platform/dialogs/Question.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

namespace dialogues {

class DialoguesFichier : public Dialogues, public Questions {
public:
    DialoguesFichier(const QString& cheminScript, const QString& cheminJournal);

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
    void entreeAttendue(QObject& fenetre) override;

private:
    std::optional<QString> prochaineLigne();
    std::optional<QString> valeur(Genre genre, const QString& titre, const QString& texte);
    void journaliser(Genre genre, const QString& titre, const QString& texte, const QString& reponse);
    void agir(QObject& fenetre);
    // Acts on the window when it is on top, else once the windows over it close.
    void agirAuPremierPlan(QObject* fenetre);

    // The windows open, the last on top; those waiting for their first line.
    QList<QPointer<QObject>> m_pile;
    QList<QPointer<QObject>> m_enAttente;
    // The level of each open window's own event loop.
    QHash<const QObject*, int> m_niveaux;
    // The loop levels of the script's actions running (their buttons' work
    // included): a window their work opens runs a loop above.
    QList<int> m_actions;

    QStringList m_lignes;
    qsizetype m_suivante = 0;
    QString m_journal;
};

} // namespace dialogues
