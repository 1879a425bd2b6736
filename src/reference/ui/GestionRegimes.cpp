/*
 * Two dialogs keep the regimes of the dictionary: a list window and an entry form that serves both
 * adding and changing. The list hands the form the three cells of the chosen line, and the form
 * itself checks and stores what was typed. Nothing is passed back: after the form closes or a
 * deletion is made, the list is read again from the database, so the grid follows the table and
 * not the form. The form checks a field when it is left and checks again at OK, because Enter can
 * press OK while the cursor is still in a field.
 */
#include "reference/ui/GestionRegimes.h"

#include "common/ContexteExecution.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/Listes.h"
#include "foundation/Textes.h"
#include "reference/Regimes.h"
#include "reference/ui/ControlesReference.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

using dialogues::Boutons;
using dialogues::Icone;
using dialogues::Reponse;

namespace {

// Shared by the check on leaving the code and the one at OK, so that both refuse with the same
// words.
const QString kCodeDejaAttribue = QStringLiteral("Ce Code Régime est déjà attribué !");

const QString kTypeDestinataireInvalide = QStringLiteral("Type destinataire invalide");

// Blank (told at OK), or 1 or 2 letters or digits, as typed (a sign is not
// blanked into a valid type) and once upper-cased without accents.
bool TypeDestinataireValide(const QString& texte) {
    // The range C0 to FF takes in the accented Latin letters but also the signs × and ÷, which is
    // why one pattern is not enough: the second looks at the converted text, which must again be
    // one or two plain characters. Both patterns are static, so they are compiled once, at the
    // first call.
    static const QRegularExpression saisi(QStringLiteral("^[0-9A-Za-z\\x{C0}-\\x{FF}]{1,2}$"));
    static const QRegularExpression type(QStringLiteral("^[0-9A-Z]{1,2}$"));
    // Blanks around are forgiven: " A " is tested as "A". The callers trim in the same way before
    // they store.
    const QString t = texte.trimmed();
    return t.isEmpty() || (saisi.match(t).hasMatch() && type.match(MajusculesSansAccents(t)).hasMatch());
}

} // namespace

// Builds the form empty; saisie fills the boxes before it is shown. The creation flag decides two
// things here, whether the code can be typed and whether its check does anything, and
// Bouton_Valider_Click reads it again.
GestionRegimes_Ajout::GestionRegimes_Ajout(ContexteExecution& ctx, bool creation, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_creation(creation) {
    setObjectName(QStringLiteral("GestionRegimes_Ajout"));
    setWindowTitle(QStringLiteral("Saisie / Modification d'un Code Régime"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    TxtCodeRegime = new ChampSaisie(this, "TxtCodeRegime", 2);
    TxtCodeRegime->setMaximumWidth(50);
    // The code identifies the regime when it is stored and when it is deleted, so it is typed
    // once, at creation, and is only displayed afterwards.
    TxtCodeRegime->setEnabled(creation);
    txtLibelleRegime = new ChampSaisie(this, "txtLibelleRegime", 80);
    txtLibelleRegime->setMinimumWidth(320);
    TxtTypeDestinataire = new ChampSaisie(this, "TxtTypeDestinataire", 2);
    TxtTypeDestinataire->setMaximumWidth(50);
    Bouton_Valider = new QPushButton(QStringLiteral("&Ok"), this);
    Bouton_Valider->setObjectName(QStringLiteral("Bouton_Valider"));
    Bouton_Valider->setDefault(true);
    Bouton_Annuler = new QPushButton(QStringLiteral("&Annuler"), this);
    Bouton_Annuler->setObjectName(QStringLiteral("Bouton_Annuler"));
    // Without this the button would become the default one as soon as it took the focus, and Enter
    // would cancel. Enter stays with "&Ok".
    Bouton_Annuler->setAutoDefault(false);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("&Code Régime :"), TxtCodeRegime);
    f->addRow(QStringLiteral("&Désignation du Régime :"), txtLibelleRegime);
    f->addRow(QStringLiteral("&Type Destinataire :"), TxtTypeDestinataire);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(Bouton_Valider);
    b->addWidget(Bouton_Annuler);
    auto* l = new QVBoxLayout(this);
    // The layout fixes the dialog at its natural size; a width set on a box above therefore
    // decides how wide the window is.
    l->setSizeConstraint(QLayout::SetFixedSize);
    l->addLayout(f);
    l->addLayout(b);

    // The code's check when it is left: a box with a check also takes a
    // pasted text whole, so that "99999" is refused, not kept as "99".
    TxtCodeRegime->definirControle(
        [this] {
            // When a regime is changed its code is in the table already, and the duplicate test
            // below would refuse it.
            if (!m_creation) return true;
            // An empty box may be left without a message, or the user could not go on to another
            // field; OK asks for the code. The form of the code is tested before the table is
            // queried.
            if (!TxtCodeRegime->text().isEmpty() && !CodeRegimeSaisiValide(TxtCodeRegime->text())) {
                m_ctx.ihm().message({QStringLiteral("Code régime invalide"), QStringLiteral("Attention"),
                                     Icone::Information, Boutons::OK, 0});
                return false;
            }
            // Looked up without the blanks around, since that is how OK stores it: " 12" must be
            // found as a duplicate of "12".
            if (!TxtCodeRegime->text().trimmed().isEmpty() &&
                ExisteCodeRegime(m_ctx.bases.BaseDico, TxtCodeRegime->text().trimmed())) {
                m_ctx.ihm().message(
                    {kCodeDejaAttribue, QStringLiteral("Attention"), Icone::Information, Boutons::OK, 0});
                return false;
            }
            return true;
        },
        Bouton_Annuler);
    // The type names the transmission's recipient and goes into deposited
    // file names: 1 or 2 letters or digits, a paste taken whole (not "AB"
    // kept of "ABC").
    TxtTypeDestinataire->definirControle(
        [this] {
            // A blank type passes here and is refused only at OK, like an empty code.
            if (TypeDestinataireValide(TxtTypeDestinataire->text())) return true;
            m_ctx.ihm().message(
                {kTypeDestinataireInvalide, QStringLiteral("Attention"), Icone::Information, Boutons::OK, 0});
            return false;
        },
        Bouton_Annuler);
    // Shows the user the type as it will be stored. OK does the same conversion again, for the
    // case where Enter pressed the button and this box was never left.
    connect(TxtTypeDestinataire, &ChampSaisie::sortie, this, [this] {
        TxtTypeDestinataire->setText(MajusculesSansAccents(TxtTypeDestinataire->text()).trimmed());
    });
    connect(Bouton_Valider, &QPushButton::clicked, this, &GestionRegimes_Ajout::Bouton_Valider_Click);
    connect(Bouton_Annuler, &QPushButton::clicked, this, &QDialog::reject);
}

// Checks the boxes from top to bottom and stops at the first refusal, with the focus put in the
// box concerned, so one message is shown for each attempt. Only when all have passed is the regime
// written and the dialog closed.
void GestionRegimes_Ajout::Bouton_Valider_Click() {
    // Returns nothing, which lets each test below leave the method with "return attention(...)" in
    // one statement.
    const auto attention = [this](const QString& texte, QWidget* focus) {
        m_ctx.ihm().message({texte, QStringLiteral("Attention"), Icone::Information, Boutons::OK, 0});
        focus->setFocus();
    };
    if (TxtCodeRegime->text().isEmpty())
        return attention(QStringLiteral("Veuillez saisir un Code pour le régime."), TxtCodeRegime);
    // "-5" or "1," would be stored as typed and could never be found again
    // to be deleted; the code is stored without blanks around.
    if (m_creation && !CodeRegimeSaisiValide(TxtCodeRegime->text()))
        return attention(QStringLiteral("Code régime invalide"), TxtCodeRegime);
    // The same test as on leaving the box, needed again because the default button can be pressed
    // from within it. It is limited to creation, as a changed regime would find itself.
    if (m_creation && !TxtCodeRegime->text().trimmed().isEmpty() &&
        ExisteCodeRegime(m_ctx.bases.BaseDico, TxtCodeRegime->text().trimmed()))
        return attention(kCodeDejaAttribue, TxtCodeRegime);
    // A label of blanks names nothing: it is no label.
    if (txtLibelleRegime->text().trimmed().isEmpty())
        return attention(QStringLiteral("Veuillez saisir un nom pour le régime."), txtLibelleRegime);
    // Has to be tested apart, because TypeDestinataireValide accepts a blank text.
    if (TxtTypeDestinataire->text().trimmed().isEmpty())
        return attention(QStringLiteral("Veuillez saisir un type de destinataire pour le régime."),
                         TxtTypeDestinataire);
    if (!TypeDestinataireValide(TxtTypeDestinataire->text()))
        return attention(kTypeDestinataireInvalide, TxtTypeDestinataire);
    // Comes after the check, which must see the text as typed, and before the save, which reads
    // the box again.
    TxtTypeDestinataire->setText(MajusculesSansAccents(TxtTypeDestinataire->text()).trimmed());
    // The code goes out trimmed, so that the code read later from the list is the one used to find
    // the row. The label is passed as typed.
    if (const db::Erreur e = EnregistrerRegime(m_ctx.bases, TxtCodeRegime->text().trimmed(),
                                               txtLibelleRegime->text(), TxtTypeDestinataire->text());
        e.echec())
        m_ctx.ihm().message({QStringLiteral("Problème d'enregistrement du Régime."),
                             QStringLiteral("Erreur ") + QString::number(e.numero), Icone::Aucune,
                             Boutons::OK, 0});
    accept();
}

// Builds the list window, connects it, then loads it. Adding, changing and double-clicking all
// lead to saisie; only deletion has its own path.
GestionRegimes::GestionRegimes(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("GestionRegimes"));
    setWindowTitle(QStringLiteral("Gestion des Codes Régimes"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    Liste_REGIMES = new GrilleCodes(
        {QStringLiteral("Code"), QStringLiteral("Régime"), QStringLiteral("Type Dest.")}, this);
    Liste_REGIMES->setObjectName(QStringLiteral("Liste_REGIMES"));
    Liste_REGIMES->setMinimumSize(520, 280);
    Liste_REGIMES->setColumnWidth(0, 60);
    Liste_REGIMES->setColumnWidth(1, 360);
    // These buttons give up the automatic default, so that Enter closes the window through
    // Bouton_Retour whichever of them was used last.
    const auto bouton = [this](const char* nom, const QString& texte, const QString& bulle) {
        auto* b = new QPushButton(texte, this);
        b->setObjectName(QString::fromLatin1(nom));
        b->setToolTip(bulle);
        b->setAutoDefault(false);
        return b;
    };
    Bouton_Ajout = bouton("Bouton_Ajout", QStringLiteral("+"), QStringLiteral("Nouveau régime"));
    Bouton_Supp = bouton("Bouton_Supp", QStringLiteral("-"), QStringLiteral("Suppression du régime"));
    Bouton_Modif = bouton("Bouton_Modif", QStringLiteral("..."), QStringLiteral("Modification du régime"));
    Bouton_Retour = new QPushButton(QStringLiteral("&Fermer"), this);
    Bouton_Retour->setObjectName(QStringLiteral("Bouton_Retour"));
    Bouton_Retour->setDefault(true);
    auto* g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    // The grid spans rows 0 to 3 while the buttons take rows 0 to 2; "&Fermer" stands alone in row
    // 4, below the list.
    g->addWidget(Liste_REGIMES, 0, 0, 4, 1);
    g->addWidget(Bouton_Ajout, 0, 1);
    g->addWidget(Bouton_Supp, 1, 1);
    g->addWidget(Bouton_Modif, 2, 1);
    g->addWidget(Bouton_Retour, 4, 1);

    // Both buttons act on a chosen line, so they follow the selection; ligneChoisie below 0 means
    // none.
    connect(Liste_REGIMES, &GrilleCodes::selectionChangee, this, [this] {
        const bool choisie = Liste_REGIMES->ligneChoisie() >= 0;
        Bouton_Supp->setEnabled(choisie);
        Bouton_Modif->setEnabled(choisie);
    });
    connect(Liste_REGIMES, &GrilleCodes::ligneDoubleCliquee, this, [this] {
        if (Liste_REGIMES->ligneChoisie() >= 0) saisie(false);
    });
    connect(Bouton_Ajout, &QPushButton::clicked, this, [this] { saisie(true); });
    connect(Bouton_Modif, &QPushButton::clicked, this, [this] { saisie(false); });
    connect(Bouton_Supp, &QPushButton::clicked, this, &GestionRegimes::Bouton_Supp_Click);
    // Each change is already stored when the list shows it, so closing has nothing to confirm or
    // undo.
    connect(Bouton_Retour, &QPushButton::clicked, this, &QDialog::accept);
    INIT_ListeCodeResgimes();
    // Set after the load, so that both start disabled whatever the filling signalled.
    Bouton_Supp->setEnabled(false);
    Bouton_Modif->setEnabled(false);
}

// Reads the whole table and refills the grid. It runs at opening, after each entry and after each
// deletion. A failed read is told with its error number, and the grid is then filled with whatever
// lines were obtained.
void GestionRegimes::INIT_ListeCodeResgimes() {
    QStringList lignes;
    if (const db::Erreur e = ListeRegimes(m_ctx.bases.BaseDico, lignes); e.echec())
        m_ctx.ihm().message({QStringLiteral("Problème de lecture la liste des Codes Régimes."),
                             QStringLiteral("Erreur ") + QString::number(e.numero), Icone::Aucune,
                             Boutons::OK, 0});
    Liste_REGIMES->colonneCentree(2);
    Liste_REGIMES->remplir(lignes);
    Liste_REGIMES->colorierLignes();
}

// One path for both uses of the form. A change without a chosen line returns at once, which covers
// a call made while the selection is empty.
void GestionRegimes::saisie(bool creation) {
    const int ligne = Liste_REGIMES->ligneChoisie();
    if (!creation && ligne < 0) return;
    GestionRegimes_Ajout d(m_ctx, creation, this);
    if (!creation) {
        // The columns are code, label, type, so cell 1 goes to the label and cell 2 to the type.
        // The boxes must be filled before the form is shown.
        d.TxtCodeRegime->setText(Liste_REGIMES->cellule(ligne, 0));
        d.TxtTypeDestinataire->setText(Liste_REGIMES->cellule(ligne, 2));
        d.txtLibelleRegime->setText(Liste_REGIMES->cellule(ligne, 1));
    }
    (creation ? d.TxtCodeRegime : d.txtLibelleRegime)->setFocus();
    // The form lives on the stack and is shown from here, so it is destroyed when this method
    // returns. Its result is not needed, because it has done its own saving.
    m_ctx.ihm().fenetre(d);
    // Done after a cancel too: it costs one read and also brings in what changed in the table
    // meanwhile.
    INIT_ListeCodeResgimes();
}

void GestionRegimes::Bouton_Supp_Click() {
    const int ligne = Liste_REGIMES->ligneChoisie();
    if (ligne < 0) return;
    // The question names the regime by its label, from column 1, while the deletion goes by the
    // code in column 0. Any answer but yes leaves the table as it is.
    if (m_ctx.ihm().message({QStringLiteral("Confirmez vous la suppression du Régime \r\n«") +
                                 Liste_REGIMES->cellule(ligne, 1) + QStringLiteral("»"),
                             QStringLiteral("Attention !"), Icone::Question, Boutons::OuiNon, 0}) !=
        Reponse::Oui)
        return;
    SupprimerRegime(m_ctx.bases, Liste_REGIMES->cellule(ligne, 0));
    INIT_ListeCodeResgimes();
}
