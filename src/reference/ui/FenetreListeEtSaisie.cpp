#include "reference/ui/FenetreListeEtSaisie.h"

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
    b->setAutoDefault(false);
    return b;
}

} // namespace

FenetreListeEtSaisie::FenetreListeEtSaisie(const QStringList& titres, QWidget* parent) : QDialog(parent) {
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
    Frame_App->hide();

    Bouton_Quitter = bouton(this, "Bouton_Quitter", QStringLiteral("&Fermer"));
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(Bouton_Quitter);
    auto* l = new QVBoxLayout(this);
    l->addWidget(m_vueListe);
    l->addWidget(Frame_App);
    l->addLayout(bas);

    connect(fpListe, &QTableWidget::itemSelectionChanged, this, [this] {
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
