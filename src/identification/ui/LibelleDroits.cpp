/*
 * Builds a fixed-size dialog with one row per situation code and hands the choice back through the
 * LibelleDroitsEtat it shares with its opener. The constructor fills the list, the first
 * activation selects a starting row, and OK lets ValiderLibelleDroits decide whether the window
 * may close. Each exit ends in done, which empties sCodeEnreg unless OK had succeeded.
 */
#include "identification/ui/LibelleDroits.h"

#include "common/ui/ListeColonnes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LibelleDroits::LibelleDroits(LibelleDroitsEtat& etat, dialogues::Dialogues& ihm, QWidget* parent)
    : FenetreActivee(parent), m_etat(etat), m_ihm(ihm) {
    setObjectName(QStringLiteral("LibelleDroits"));
    setWindowTitle(QStringLiteral("Sélection de la situation du bénéficiaire"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    fpCbListe = new ListeColonnes(this);
    fpCbListe->setObjectName(QStringLiteral("fpCbListe"));
    fpCbListe->definirColonnes({QStringLiteral("Code"), QStringLiteral("Libellé"), QStringLiteral("Info")},
                               1);
    // The code stays in the row as its first field; only its column is hidden.
    fpCbListe->masquerColonne(0);
    fpCbListe->setToolTip(QStringLiteral("Sélectionnez le libellé correspond aux droits du patient"));
    fpCbListe->setMinimumContentsLength(50);
    auto* invite = new QLabel(
        QStringLiteral("&Taux de remboursement des soins, correspondant aux droits du bénéficiaire :"), this);
    invite->setBuddy(fpCbListe);
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Annuler"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(OKButton);
    boutons->addWidget(CancelButton);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(fpCbListe);
    principal->addWidget(invite);
    principal->addLayout(boutons);

    // Rows follow the order of etat.lignes. Preselection and validation exchange bare row indexes
    // with this list, so sorting or skipping rows here would break the match.
    for (const LigneCodeSituation& l : etat.lignes)
        fpCbListe->ajouterLigne(l.code + u'\t' + l.libelle + u'\t' + l.tauxAld);
    connect(OKButton, &QPushButton::clicked, this, &LibelleDroits::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Stays last, because the hint must take in the rows and layouts built above.
    setFixedSize(sizeHint());
}

void LibelleDroits::premiereActivation() {
    fpCbListe->setCurrentIndex(PreselectionLibelleDroits(m_etat));
}

void LibelleDroits::OKButton_Click() {
    // A refusal leaves the window open with its row still selected; with no row selected the index
    // passed is -1.
    if (!ValiderLibelleDroits(m_ihm, m_etat, fpCbListe->currentIndex())) return;
    // Set before accept(), which calls done(): the other order would wipe the code just chosen.
    m_valide = true;
    accept();
}

// Any way out but OK is an abandon, even before the preselection was
// consumed.
void LibelleDroits::done(int r) {
    if (!m_valide) m_etat.sCodeEnreg.clear();
    QDialog::done(r);
}
