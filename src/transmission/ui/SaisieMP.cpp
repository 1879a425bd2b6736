/*
 * Asks for a user name and password and keeps them apart from what is being typed. The setters
 * fill both the stored values and the fields, and only OK copies the fields back into the stored
 * values. Each showing starts as not validated, and done, through which every closing passes,
 * empties the stored name unless OK was pressed.
 */
#include "transmission/ui/SaisieMP.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// OK raises m_valide before calling accept, because accept goes through done, which reads the
// flag. The fixed size is the twips figure divided by 15: 6225 / 15 = 415 and 1650 / 15 = 110.
SaisieMP::SaisieMP(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("SaisieMP"));
    setWindowTitle(QStringLiteral("Connexion distante"));
    NomUtil = new QLineEdit(this);
    NomUtil->setObjectName(QStringLiteral("NomUtil"));
    MotPasse = new QLineEdit(this);
    MotPasse->setObjectName(QStringLiteral("MotPasse"));
    MotPasse->setEchoMode(QLineEdit::Password);
    auto* labelNom = new QLabel(QStringLiteral("&Nom d'utilisateur :"), this);
    labelNom->setBuddy(NomUtil);
    auto* labelMotPasse = new QLabel(QStringLiteral("&Mot de  passe :"), this);
    labelMotPasse->setBuddy(MotPasse);
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    btAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    btAnnuler->setObjectName(QStringLiteral("btAnnuler"));
    btAnnuler->setAutoDefault(false);
    auto* grille = new QGridLayout;
    grille->addWidget(labelNom, 0, 0);
    grille->addWidget(NomUtil, 0, 1);
    grille->addWidget(labelMotPasse, 1, 0);
    grille->addWidget(MotPasse, 1, 1);
    auto* boutons = new QVBoxLayout;
    boutons->addWidget(OKButton);
    boutons->addWidget(btAnnuler);
    auto* l = new QHBoxLayout(this);
    l->addLayout(grille, 1);
    l->addLayout(boutons);
    // 6225 by 1650 twips.
    setFixedSize(415, 110);
    connect(OKButton, &QPushButton::clicked, this, [this] {
        m_nom = NomUtil->text();
        m_motPasse = MotPasse->text();
        m_valide = true;
        accept();
    });
    connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

// Sets the stored value as well as the field, so the getter is right even before the dialog is
// shown.
void SaisieMP::setNomUtilisateurDistant(const QString& v) {
    m_nom = v;
    NomUtil->setText(v);
}

void SaisieMP::setMotPasseDistant(const QString& v) {
    m_motPasse = v;
    MotPasse->setText(v);
}

// Clears the flag left by an earlier OK; otherwise a dialog shown a second time and cancelled
// would keep its user name.
void SaisieMP::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_valide = false;
    MotPasse->setFocus();
}

void SaisieMP::done(int r) {
    // Annuler, Escape or the close box: the user name is emptied, which
    // gives the dial up; the password keeps its value.
    if (!m_valide) m_nom.clear();
    QDialog::done(r);
}
