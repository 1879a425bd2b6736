/*
 * Runs the cycle shared by two table windows: choose a row, edit it in a frame that replaces the
 * list, write, then read the list again. The derived class creates its boxes inside Frame_App,
 * passes them to poserSaisie, connects the add, modify, delete and Ok buttons, and calls
 * Remplir_App at the end of its constructor. It writes the entry itself and gives the result to
 * apresEcriture, which decides whether the frame stays. The first column of a row is its key and
 * the second is the text shown to the user.
 */
#include "reference/ui/FenetreListeEtSaisie.h"

#include "common/ContexteExecution.h"
#include "reference/CodesActes.h"
#include "reference/RemplacementLigne.h"
#include "reference/ui/ControlesReference.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* bouton(QWidget* parent, const char* nom, const QString& texte) {
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(QString::fromLatin1(nom));
    // A push button in a dialog is otherwise auto-default and could answer Enter in place of Ok.
    b->setAutoDefault(false);
    return b;
}

} // namespace

using dialogues::Boutons;
using dialogues::Icone;
using dialogues::Reponse;

FenetreListeEtSaisie::FenetreListeEtSaisie(ContexteExecution& ctx, const QStringList& titres, QWidget* parent)
    : QDialog(parent), m_ctx(ctx) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    m_vueListe = new QWidget(this);
    fpListe = new GrilleCodes(titres, m_vueListe);
    fpListe->setObjectName(QStringLiteral("fpListe"));
    fpListe->setMinimumSize(460, 230);
    fpListe->setColumnWidth(0, 200);
    Bouton_Ajout = bouton(m_vueListe, "Bouton_Ajout", QStringLiteral("&Nouveau"));
    Bouton_Modif = bouton(m_vueListe, "Bouton_Modif", QStringLiteral("&Modifier"));
    Bouton_Suppr = bouton(m_vueListe, "Bouton_Suppr", QStringLiteral("&Supprimer"));
    auto* gl = new QGridLayout(m_vueListe);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->addWidget(fpListe, 0, 0, 4, 1);
    gl->addWidget(Bouton_Ajout, 0, 1);
    gl->addWidget(Bouton_Modif, 1, 1);
    gl->addWidget(Bouton_Suppr, 2, 1);

    Frame_App = new QGroupBox(this);
    Frame_App->setObjectName(QStringLiteral("Frame_App"));
    Bouton_oK = new QPushButton(QStringLiteral("&Ok"), Frame_App);
    Bouton_oK->setObjectName(QStringLiteral("Bouton_oK"));
    Bouton_oK->setDefault(true);
    Bouton_Annul = bouton(Frame_App, "Bouton_Annul", QStringLiteral("&Annuler"));
    // The window opens on the list; entree and Bouton_Annul_Click then show one face and hide the
    // other.
    Frame_App->hide();

    Bouton_Quitter = bouton(this, "Bouton_Quitter", QStringLiteral("&Fermer"));
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(Bouton_Quitter);
    auto* l = new QVBoxLayout(this);
    l->addWidget(m_vueListe);
    l->addWidget(Frame_App);
    l->addLayout(bas);

    // Modify and delete follow the selection. Losing it leaves m_ligne as it was, because the row
    // being worked on must outlast a change in the list.
    connect(fpListe, &GrilleCodes::selectionChangee, this, [this] {
        const int ligne = fpListe->ligneChoisie();
        Bouton_Modif->setEnabled(ligne >= 0);
        Bouton_Suppr->setEnabled(ligne >= 0);
        if (ligne >= 0) m_ligne = ligne;
    });
    connect(Bouton_Annul, &QPushButton::clicked, this, &FenetreListeEtSaisie::Bouton_Annul_Click);
    connect(Bouton_Quitter, &QPushButton::clicked, this, &QDialog::accept);
}

void FenetreListeEtSaisie::poserSaisie(QFormLayout* champs) {
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Bouton_oK);
    boutons->addWidget(Bouton_Annul);
    auto* l = new QVBoxLayout(Frame_App);
    l->addLayout(champs);
    l->addLayout(boutons);
}

void FenetreListeEtSaisie::remplirListe(const QStringList& lignes) {
    fpListe->remplir(lignes);
    // The buttons are set by hand so that they are right after a refill even if the grid signals
    // no change of selection.
    Bouton_Ajout->setEnabled(true);
    Bouton_Modif->setEnabled(false);
    Bouton_Suppr->setEnabled(false);
}

void FenetreListeEtSaisie::entree(const QString& titre) {
    m_vueListe->hide();
    Frame_App->setTitle(titre);
    Frame_App->show();
}

void FenetreListeEtSaisie::Bouton_Annul_Click() {
    Frame_App->hide();
    m_vueListe->show();
}

// Must come before reading any cell through m_ligne, since it brings that field in line with the
// present selection.
bool FenetreListeEtSaisie::entreeChoisie(const QString& titre) {
    if (fpListe->ligneChoisie() < 0) return false;
    m_ligne = fpListe->ligneChoisie();
    entree(titre);
    return true;
}

void FenetreListeEtSaisie::attention(const QString& texte, const QString& titre, QWidget* focus) {
    m_ctx.ihm().message({texte, titre, Icone::Information, Boutons::OK, 0});
    focus->setFocus();
}

void FenetreListeEtSaisie::apresEcriture(Remplacement r, const QString& clePrise, const QString& titreCle,
                                         QWidget* cle, const QString& echec) {
    switch (r) {
    case Remplacement::ClePrise:
        // A clash or a failed write returns with the frame still open, so what was typed can be
        // corrected or tried again.
        return attention(clePrise, titreCle, cle);
    case Remplacement::Echec:
        m_ctx.ihm().message({echec, QStringLiteral("Erreur"), Icone::Exclamation, Boutons::OK, 0});
        return;
    case Remplacement::Ecrit:
        break;
    }
    // The list is refilled while still hidden, then shown, so the old rows do not reappear.
    Remplir_App();
    Bouton_Annul_Click();
}

void FenetreListeEtSaisie::supprimerChoisie(const QString& question, const QString& table,
                                            const QString& echec) {
    if (fpListe->ligneChoisie() < 0) return;
    m_ligne = fpListe->ligneChoisie();
    // Only an explicit OK goes on; any other answer leaves table and list untouched.
    if (m_ctx.ihm().message({question + fpListe->cellule(m_ligne, 1) + QStringLiteral(" ?"),
                             QStringLiteral("Confirmation de suppression "), Icone::Question,
                             Boutons::OKAnnuler, 0}) != Reponse::OK)
        return;
    if (SupprimerLigne(m_ctx.bases, table, fpListe->cellule(m_ligne, 0)) == Suppression::Echec)
        m_ctx.ihm().message({echec, QStringLiteral("Erreur"), Icone::Exclamation, Boutons::OK, 0});
    // Read again even after a failure, so the list shows what the table really holds.
    Remplir_App();
    Bouton_Annul_Click();
}
