/*
 * Links the download window to its logic object, m_logique, whose etat is the shared state. Each
 * action first copies the typed path into etat.Version, then calls the logic, and afficher brings
 * the resulting state back to the widgets. The window decides nothing about the download itself.
 */
#include "cards/ui/M_VIT_TL.h"

#include "cards/ServicesLecteur.h"
#include "common/ContexteExecution.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

M_VIT_TL::M_VIT_TL(ServicesLecteur& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_logique(services) {
    setObjectName(QStringLiteral("M_VIT_TL"));
    setWindowTitle(QStringLiteral("Téléchargement Logiciel Lecteur de cartes SESAM/VORARA"));

    auto* cadre = new QGroupBox(this);
    cadre->setObjectName(QStringLiteral("Frame1"));
    auto* texte = new QLabel(QStringLiteral("Nom Fichier à Télécharger"), cadre);
    texte->setObjectName(QStringLiteral("Text2"));
    // The path is kept as typed: Linux names are case-sensitive.
    m_version = new QLineEdit(cadre);
    m_version->setObjectName(QStringLiteral("Version"));
    auto* parcourir = new QPushButton(QStringLiteral("Parcourir"), cadre);
    parcourir->setObjectName(QStringLiteral("Bouton_Parcourir"));
    parcourir->setAutoDefault(false);
    m_message = new QLabel(cadre);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setFrameShape(QFrame::Box);
    // Stays hidden until the state asks for it through messageVisible.
    m_message->hide();
    m_ok = new QPushButton(QStringLiteral("&Ok"), cadre);
    m_ok->setObjectName(QStringLiteral("button_ok"));
    m_ok->setDefault(true);
    m_annuler = new QPushButton(QStringLiteral("&Annuler"), cadre);
    m_annuler->setObjectName(QStringLiteral("button_annuler"));
    m_annuler->setAutoDefault(false);

    connect(parcourir, &QPushButton::clicked, this, &M_VIT_TL::parcourir);
    connect(m_ok, &QPushButton::clicked, this, &M_VIT_TL::valider);
    connect(m_annuler, &QPushButton::clicked, this, &M_VIT_TL::reject);

    auto* ligne = new QHBoxLayout;
    ligne->addWidget(m_version, 1);
    ligne->addWidget(parcourir);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(m_ok);
    boutons->addWidget(m_annuler);
    auto* lc = new QVBoxLayout(cadre);
    lc->addWidget(texte);
    lc->addLayout(ligne);
    lc->addWidget(m_message);
    lc->addLayout(boutons);
    auto* l = new QVBoxLayout(this);
    l->addWidget(cadre);
    // The height comes from the layout while the message is still hidden, so it leaves no room for
    // it.
    resize(520, sizeHint().height());
    m_version->setFocus();
}

// Copies from state to widgets only. It overwrites the path field, so the typed text must be in
// etat.Version before this runs.
void M_VIT_TL::afficher() {
    const EtatTelechargement& e = m_logique.etat;
    m_version->setText(e.Version);
    m_message->setText(e.message.trimmed());
    m_message->setVisible(e.messageVisible);
    m_ok->setEnabled(e.okActif);
    m_annuler->setText(e.libelleAnnuler);
}

// When the logic returns false the widgets are left alone and the typed path stays. The focus goes
// back to the path in both cases.
void M_VIT_TL::parcourir() {
    m_logique.etat.Version = m_version->text();
    if (m_logique.parcourir()) afficher();
    m_version->setFocus();
}

// The state is shown whether or not a download was tried, because the message and the buttons may
// have changed. The focus returns to the path only when nothing was tried, so that it can be
// corrected.
void M_VIT_TL::valider() {
    m_logique.etat.Version = m_version->text();
    const bool tente = m_logique.ok();
    afficher();
    if (!tente) m_version->setFocus();
}

// Escape and the cancel button both arrive here, so the logic is told of the cancellation before
// the dialog closes.
void M_VIT_TL::reject() {
    m_logique.annuler();
    QDialog::reject();
}

void CommandeTEL(ServicesLecteur& services) {
    M_VIT_TL fenetre(services);
    fenetre.logique().ouvrir();
    services.contexte().ihm().fenetre(fenetre);
}
