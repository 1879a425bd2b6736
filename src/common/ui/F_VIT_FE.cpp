/*
 * Lists the regional holidays and lets the user add or delete one, leaving the date rules and the
 * storage to functions called from here. The list window fills itself on construction, opens the
 * entry window on the same table object, and reloads after an entry or a successful deletion. The
 * entry window checks the date when its field loses the focus, then hands both texts to the save,
 * whose outcome decides between staying open and closing. Both windows keep references to the
 * context and the table, so these must outlive them.
 */
#include "common/ui/F_VIT_FE.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/JoursFeriesBase.h"
#include "common/ui/FenetresCommunes.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The hint gives the thin dialog border on Windows; the size itself is frozen by the SetFixedSize
// constraint on each window's layout.
constexpr Qt::WindowFlags kDialogueFixe = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowCloseButtonHint;

} // namespace

F_VIT_AF::F_VIT_AF(ContexteExecution& ctx, TableJoursFeries& table, QWidget* parent)
    : QDialog(parent, kDialogueFixe), m_ctx(ctx), m_table(table) {
    setObjectName(QStringLiteral("F_VIT_AF"));
    setWindowTitle(QStringLiteral("Saisie d'un Jour Ferié spécifique"));
    Date_JF = new QLineEdit(this);
    Date_JF->setObjectName(QStringLiteral("Date_JF"));
    Lib_JF = new QLineEdit(this);
    Lib_JF->setObjectName(QStringLiteral("Lib_JF"));
    // Caps the typed label at the shared length constant, so a longer text is cut off while typing
    // and not at the save.
    Lib_JF->setMaxLength(kLongueurLibelleFerie);
    auto* etiquetteDate = new QLabel(QStringLiteral("&Date du Jour Férié :"), this);
    etiquetteDate->setBuddy(Date_JF);
    auto* etiquetteNom = new QLabel(QStringLiteral("&Nom du Jour Férié :"), this);
    etiquetteNom->setBuddy(Lib_JF);
    Bouton_Valider = new QPushButton(QStringLiteral("&Ok"), this);
    Bouton_Valider->setObjectName(QStringLiteral("Bouton_Valider"));
    Bouton_Valider->setDefault(true);
    Bouton_Annuler = new QPushButton(QStringLiteral("&Annuler"), this);
    Bouton_Annuler->setObjectName(QStringLiteral("Bouton_Annuler"));

    auto* grille = new QGridLayout(this);
    grille->addWidget(etiquetteDate, 0, 0);
    grille->addWidget(Date_JF, 0, 1);
    grille->addWidget(etiquetteNom, 1, 0);
    grille->addWidget(Lib_JF, 1, 1);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Bouton_Valider);
    boutons->addWidget(Bouton_Annuler);
    grille->addLayout(boutons, 2, 0, 1, 2);
    grille->setSizeConstraint(QLayout::SetFixedSize);

    // The filter lets the dialog see the keys and the focus loss of a plain QLineEdit without
    // subclassing it. It must come after Date_JF is created.
    Date_JF->installEventFilter(this);
    connect(Bouton_Valider, &QPushButton::clicked, this, &F_VIT_AF::Bouton_Valider_Click);
    connect(Bouton_Annuler, &QPushButton::clicked, this, &QDialog::reject);
}

// Routes two events of the date field to their handlers. Only an arrow key that moved the date is
// swallowed; a focus loss still goes on to the field, which needs it for its own caret and
// selection.
bool F_VIT_AF::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == Date_JF) {
        if (evenement->type() == QEvent::KeyPress) {
            auto* touche = static_cast<QKeyEvent*>(evenement);
            // Any key but Up and Down gives 0, which skips the handler below and leaves normal
            // typing to the field.
            const int code = touche->key() == Qt::Key_Up     ? kToucheHaut
                             : touche->key() == Qt::Key_Down ? kToucheBas
                                                             : 0;
            if (code && Date_JF_KeyDown(code, EtatMajuscule(touche->modifiers()))) return true;
        } else if (evenement->type() == QEvent::FocusOut) {
            // Qt has already moved the focus when the field hears of it.
            Date_JF_LostFocus(QApplication::focusWidget());
        }
    }
    return QDialog::eventFilter(objet, evenement);
}

// Steps the date through DateFlecheHautBas, which also receives the shift state and the clock.
// False hands the key back to the field: this happens when it is blank or when the step leaves the
// text as it was.
bool F_VIT_AF::Date_JF_KeyDown(int touche, int majuscule) {
    if (Date_JF->text().trimmed().isEmpty()) return false;
    const QString avant = Date_JF->text();
    const QString apres = DateFlecheHautBas(avant, static_cast<std::int16_t>(touche),
                                            static_cast<std::int16_t>(majuscule), m_ctx.horloge);
    // An unchanged text is the sign that no step took place, so the key is not claimed.
    if (apres == avant) return false;
    Date_JF->setText(apres);
    return true;
}

// Checks the date on leaving the field. A null destination, when no widget of the application has
// the focus, is treated like any widget other than the cancel button.
void F_VIT_AF::Date_JF_LostFocus(QWidget* vers) {
    // Moving to the cancel button skips the check, as the entry is about to be dropped. A blank
    // field passes here and is left to the save.
    if (vers == Bouton_Annuler || Date_JF->text().trimmed().isEmpty()) return;
    // The check works on a copy. The field takes it back only on acceptance, so a refused entry
    // stays as typed and can be corrected.
    QString texte = Date_JF->text();
    if (AnalyseSaisieDate(texte, QStringLiteral("Date du jour férié"), 0, m_ctx.dialogues.get(),
                          m_ctx.horloge) == kDateAcceptee)
        Date_JF->setText(texte);
}

// Saves the entry and maps the outcome to the window: a refused date or a missing name puts the
// focus on the field concerned, a legal holiday leaves the window open with the focus where it is,
// a saved one closes it as accepted, and a table error closes it as rejected.
void F_VIT_AF::Bouton_Valider_Click() {
    QString date = Date_JF->text();
    const IssueSaisieFerie issue =
        EnregistrerJourFerie(m_ctx.ihm(), m_ctx.horloge, m_ctx.requete, m_table, date, Lib_JF->text());
    // The save receives the local variable, not the field, so its version of the date has to be
    // copied back. After a table error the window closes and the field no longer matters.
    if (issue != IssueSaisieFerie::ErreurTable) Date_JF->setText(date);
    switch (issue) {
    case IssueSaisieFerie::DateRefusee:
        Date_JF->setFocus();
        break;
    case IssueSaisieFerie::NomManquant:
        Lib_JF->setFocus();
        break;
    case IssueSaisieFerie::JourLegal:
        break;
    case IssueSaisieFerie::Enregistre:
        accept();
        break;
    case IssueSaisieFerie::ErreurTable:
        reject();
        break;
    }
}

// Builds the list and its buttons, and loads the rows last, once the list and its columns exist.
F_VIT_FE::F_VIT_FE(ContexteExecution& ctx, TableJoursFeries& table, QWidget* parent)
    : QDialog(parent, kDialogueFixe), m_ctx(ctx), m_table(table) {
    setObjectName(QStringLiteral("F_VIT_FE"));
    setWindowTitle(QStringLiteral("Gestion des jours fériés spécifiques à votre région"));

    auto* cadre = new QGroupBox(QStringLiteral("Jours fériés"), this);
    Liste_JF = new QTreeWidget(cadre);
    Liste_JF->setObjectName(QStringLiteral("Liste_JF"));
    Liste_JF->setColumnCount(3);
    Liste_JF->setHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("Libellé du Jour Férié"), QStringLiteral("SauveClef ")});
    // The stored key stays in its column for the delete action, out of sight.
    Liste_JF->setColumnHidden(2, true);
    Liste_JF->setRootIsDecorated(false);
    // The delete action takes the first selected row, which is enough because no second one can be
    // selected.
    Liste_JF->setSelectionMode(QAbstractItemView::SingleSelection);
    Liste_JF->setColumnWidth(0, 90);
    Liste_JF->setColumnWidth(1, 220);
    Liste_JF->setMinimumSize(340, 220);

    Bouton_Ajout = new QPushButton(cadre);
    Bouton_Ajout->setObjectName(QStringLiteral("Bouton_Ajout"));
    Bouton_Ajout->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    Bouton_Ajout->setAccessibleName(QStringLiteral("Ajouter"));
    Bouton_Supp = new QPushButton(cadre);
    Bouton_Supp->setObjectName(QStringLiteral("Bouton_Supp"));
    Bouton_Supp->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    Bouton_Supp->setAccessibleName(QStringLiteral("Supprimer"));
    // Push buttons in a QDialog are auto-default: with the focus on one of these, Enter would add
    // or delete instead of closing the window.
    for (QPushButton* b : {Bouton_Ajout, Bouton_Supp})
        b->setAutoDefault(false);

    auto* dansCadre = new QHBoxLayout(cadre);
    dansCadre->addWidget(Liste_JF);
    auto* actions = new QVBoxLayout;
    actions->addWidget(Bouton_Ajout);
    actions->addWidget(Bouton_Supp);
    actions->addStretch();
    dansCadre->addLayout(actions);

    // Default and cancel button at once: Enter and Escape close the window.
    Bouton_Retour = new QPushButton(QStringLiteral("&Fermer"), this);
    Bouton_Retour->setObjectName(QStringLiteral("Bouton_Retour"));
    Bouton_Retour->setDefault(true);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(cadre);
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(Bouton_Retour);
    principal->addLayout(bas);
    principal->setSizeConstraint(QLayout::SetFixedSize);

    connect(Bouton_Ajout, &QPushButton::clicked, this, &F_VIT_FE::Bouton_Ajout_Click);
    connect(Bouton_Supp, &QPushButton::clicked, this, &F_VIT_FE::Bouton_Supp_Click);
    connect(Bouton_Retour, &QPushButton::clicked, this, &QDialog::accept);

    INIT_JF();
}

// The column order date, label, key is a contract with Bouton_Supp_Click, which reads the cells
// back by position. Clearing destroys the items, so pointers to rows taken earlier are dead
// afterwards and the selection is lost.
void F_VIT_FE::INIT_JF() {
    Liste_JF->clear();
    for (const LigneJourFerie& l : ChargerJoursFeries(m_ctx.ihm(), m_table))
        Liste_JF->addTopLevelItem(new QTreeWidgetItem({l.date, l.libelle, l.cle}));
}

// The result of the entry window is not read: the list is reloaded even after a cancel, which
// costs one more read of the table.
void F_VIT_FE::Bouton_Ajout_Click() {
    F_VIT_AF saisie(m_ctx, m_table, this);
    m_ctx.ihm().fenetre(saisie);
    INIT_JF();
}

// Without a selected row the click does nothing.
void F_VIT_FE::Bouton_Supp_Click() {
    const QList<QTreeWidgetItem*> choisies = Liste_JF->selectedItems();
    if (choisies.isEmpty()) return;
    const QTreeWidgetItem* ligne = choisies.first();
    // The three texts are copied into the argument before the reload destroys the item behind
    // ligne. When the deletion reports false, the list and its selection stay as they are.
    if (SupprimerJourFerie(m_ctx.ihm(), m_table, {ligne->text(0), ligne->text(1), ligne->text(2)})) INIT_JF();
}

// The table is declared before the window that refers to it, so it is destroyed after it.
void AfficherJoursFeries(ContexteExecution& ctx) {
    TableJoursFeriesBase table(ctx.bases.BaseGroupe);
    F_VIT_FE fenetre(ctx, table);
    ctx.ihm().fenetre(fenetre);
}
