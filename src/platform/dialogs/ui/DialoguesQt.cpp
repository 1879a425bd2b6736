/*
 * Answers dialog requests with modal Qt boxes, parented to the active modal widget, and turns Qt's
 * outcome into the layer's own values, with nullopt for a cancelled choice. Message boxes and
 * questions map the clicked button back to its position in the list they were built from, and run
 * under a guard that shows the default pointer. The printer choice goes through the printing
 * module, whose opening error is itself shown as a message box.
 */
#include "platform/dialogs/ui/DialoguesQt.h"

#include "platform/dialogs/Pointeur.h"
#include "platform/dialogs/ui/AttenteQt.h"
#include "platform/impression/Module.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPushButton>

namespace dialogues {

namespace {

QMessageBox::Icon iconeQt(Icone i) {
    switch (i) {
    case Icone::Aucune:
        return QMessageBox::NoIcon;
    case Icone::Information:
        return QMessageBox::Information;
    case Icone::Question:
        return QMessageBox::Question;
    case Icone::Exclamation:
        return QMessageBox::Warning;
    case Icone::Critique:
        return QMessageBox::Critical;
    }
    // Reached by a value that no case names; leaving out a default lets the compiler warn when an
    // enumerator is added.
    return QMessageBox::NoIcon;
}

// Qt places buttons by role according to the platform's style, so the order on screen may differ
// from the order in which they are added.
QMessageBox::ButtonRole role(Reponse r) {
    switch (r) {
    case Reponse::OK:
    case Reponse::Oui:
        return QMessageBox::YesRole;
    case Reponse::Non:
        return QMessageBox::NoRole;
    case Reponse::Annuler:
    case Reponse::Abandon:
        return QMessageBox::RejectRole;
    case Reponse::Recommencer:
    case Reponse::Ignorer:
        return QMessageBox::ActionRole;
    }
    return QMessageBox::ActionRole;
}

// Null when no modal window is open, which leaves the box without a parent.
QWidget* parent() {
    return QApplication::activeModalWidget();
}

std::optional<QString> choixFichier(const ChoixFichier& c, QFileDialog::AcceptMode mode) {
    QFileDialog d(parent(), c.titre, c.dossierInitial);
    d.setAcceptMode(mode);
    d.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filtres = filtresQt(c.filtre);
    if (!filtres.isEmpty()) {
        d.setNameFilters(filtres);
        // indexFiltre counts from 1: with three filters, 3 selects filtres[2], while 0 or 4 leaves
        // Qt's own selection.
        if (c.indexFiltre >= 1 && c.indexFiltre <= filtres.size())
            d.selectNameFilter(filtres[c.indexFiltre - 1]);
    }
    if (!c.extensionParDefaut.isEmpty()) d.setDefaultSuffix(c.extensionParDefaut);
    if (!c.nomInitial.isEmpty()) d.selectFile(c.nomInitial);
    // Both file modes allow a single file, so the first one is the whole choice.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
    return d.selectedFiles().first();
}

} // namespace

// Buttons and answers are filled in the same order, so one index serves both lists.
// reponsesPossibles must give a non-empty list that holds choixAnnulation(m.boutons), as the
// default and escape buttons are looked up in it.
Reponse DialoguesQt::message(const Message& m) {
    QMessageBox box(iconeQt(m.icone), m.titre, m.texte, QMessageBox::NoButton, parent());
    const QList<Reponse> reponses = reponsesPossibles(m.boutons);
    QList<QPushButton*> boutons;
    for (Reponse r : reponses)
        boutons << box.addButton(libelle(r), role(r));
    // With two buttons, 1 selects the second, while 2 or -1 falls back to the first.
    const int parDefaut =
        (m.boutonParDefaut >= 0 && m.boutonParDefaut < boutons.size()) ? m.boutonParDefaut : 0;
    box.setDefaultButton(boutons[parDefaut]);
    // Escape and the close box count as a click on this button, so they return the cancel choice.
    box.setEscapeButton(boutons[reponses.indexOf(choixAnnulation(m.boutons))]);
    // A question asked under the hourglass is answered with the default
    // pointer; the hourglass comes back after it.
    const PointeurDefautPendant pointeur;
    box.exec();
    const auto i = boutons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    return i >= 0 ? reponses[i] : choixAnnulation(m.boutons);
}

std::optional<int> DialoguesQt::question(const Question& q) {
    QMessageBox box(iconeQt(q.icone), q.titre, q.texte, QMessageBox::NoButton, parent());
    QList<QPushButton*> boutons;
    // No button has a cancel role and none is the escape button: Escape and
    // the close box press nothing.
    for (const QString& libelle : q.boutons)
        boutons << box.addButton(libelle, QMessageBox::ActionRole);
    // first() below needs at least one button; a question without captions counts as dismissed and
    // is never shown.
    if (boutons.isEmpty()) return std::nullopt;
    // value() checks the range, so an index outside the list falls back to the first button.
    box.setDefaultButton(boutons.value(q.boutonParDefaut, boutons.first()));
    const PointeurDefautPendant pointeur;
    box.exec();
    const auto i = boutons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    if (i < 0) return std::nullopt;
    return static_cast<int>(i);
}

// Accepting an empty field gives an empty string, which differs from the nullopt of a cancelled
// box.
std::optional<QString> DialoguesQt::saisie(const QString& invite, const QString& titre,
                                           const QString& defaut) {
    QInputDialog d(parent());
    d.setWindowTitle(titre);
    d.setLabelText(invite);
    d.setTextValue(defaut);
    d.setOkButtonText(libelle(Reponse::OK));
    d.setCancelButtonText(libelle(Reponse::Annuler));
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.textValue();
}

std::optional<QString> DialoguesQt::fichierAOuvrir(const ChoixFichier& c) {
    return choixFichier(c, QFileDialog::AcceptOpen);
}

std::optional<QString> DialoguesQt::fichierAEnregistrer(const ChoixFichier& c) {
    return choixFichier(c, QFileDialog::AcceptSave);
}

std::optional<QString> DialoguesQt::dossier(const QString& titre, const QString& dossierInitial) {
    const QString d = QFileDialog::getExistingDirectory(parent(), titre, dossierInitial);
    // Qt reports a cancelled choice as an empty path.
    if (d.isEmpty()) return std::nullopt;
    return d;
}

// Runs the detailed choice with only the title set, then keeps just the printer's name.
std::optional<QString> DialoguesQt::imprimante(const QString& titre) {
    ChoixImprimante c;
    c.titre = titre;
    auto r = imprimanteDetaillee(c);
    if (!r) return std::nullopt;
    return r->nom;
}

// Asking for the error opens the module if nothing has done so yet. A failure is shown in a
// critical box, and the caller then gets nullopt, just as for a cancelled choice.
std::optional<ChoixImprimante> DialoguesQt::imprimanteDetaillee(const ChoixImprimante& c) {
    if (!impression::ErreurModule().isEmpty()) {
        message({impression::ErreurModule(), c.titre, Icone::Critique, Boutons::OK, 0});
        return std::nullopt;
    }
    return impression::ChoisirImprimante(parent(), c);
}

std::optional<QString> DialoguesQt::police(const QString& titre, const QString& actuelle) {
    QFont initiale;
    // A text that policeDepuisTexte rejects leaves Qt's default font as the starting point. An
    // empty family keeps the default one, while the size and styles still apply.
    if (auto p = policeDepuisTexte(actuelle)) {
        if (!p->famille.isEmpty()) initiale.setFamily(p->famille);
        initiale.setPointSizeF(p->taille);
        initiale.setBold(p->gras);
        initiale.setItalic(p->italique);
        initiale.setUnderline(p->souligne);
        initiale.setStrikeOut(p->barre);
    }
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initiale, parent(), titre);
    if (!ok) return std::nullopt;
    Police p;
    p.famille = f.family();
    p.taille = f.pointSizeF();
    // Weights above Bold count as bold too: Black (900) gives true, DemiBold (600) gives false.
    p.gras = f.weight() >= QFont::Bold;
    p.italique = f.italic();
    p.souligne = f.underline();
    p.barre = f.strikeOut();
    return textePolice(p);
}

// A text that is no colour starts the dialog on white. The result is in the "#rrggbb" form,
// without the alpha channel.
std::optional<QString> DialoguesQt::couleur(const QString& titre, const QString& actuelle) {
    const QColor initiale = QColor::fromString(actuelle);
    const QColor c =
        QColorDialog::getColor(initiale.isValid() ? initiale : QColor(Qt::white), parent(), titre);
    // Qt returns an invalid colour when the dialog is cancelled.
    if (!c.isValid()) return std::nullopt;
    return c.name();
}

std::unique_ptr<FenetreAttente> DialoguesQt::attente(const Attente& a) {
    return montrerAttenteQt(a);
}

// An object that is not a QDialog gives 0, the same value as QDialog::Rejected.
int DialoguesQt::fenetre(QObject& f) {
    auto* d = qobject_cast<QDialog*>(&f);
    if (!d) return 0;
    return d->exec();
}

} // namespace dialogues
