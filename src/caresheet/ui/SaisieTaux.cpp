/*
 * Asks for a rate by hand and lets the user apply it to one act or to the following acts as well.
 * The SaisieTauxManuel passed in holds the caption and the text and takes the decisions. The
 * window copies its box into that object before each check and closes only when the object agrees.
 * The object belongs to the caller and must outlive the window.
 */
#include "caresheet/ui/SaisieTaux.h"

#include "caresheet/ui/ControlesDialogues.h"
#include "common/ContexteExecution.h"

using namespace controles;

SaisieTaux::SaisieTaux(ContexteExecution& ctx, SaisieTauxManuel& etat, QWidget* parent)
    : FenetreActivee(parent), m_ctx(ctx), m_etat(etat) {
    fenetreFixe(this, QStringLiteral("SaisieTaux"), m_etat.Caption, 4950, 1410);
    auto* libelle = etiquette(this, QStringLiteral("Label1"),
                              QStringLiteral("Taux de &remboursement à appliquer :"), 120, 180, 3735, 255);
    Text1 = champ(this, QStringLiteral("Text1"), 3960, 120, 735, 315, 3);
    libelle->setBuddy(Text1);
    btTous = bouton(this, QStringLiteral("btTous"), QStringLiteral("&Tous actes"), 1920, 720);
    btTous->setToolTip(QStringLiteral("Applique le taux également aux actes suivants"));
    OKButton = bouton(this, QStringLiteral("OKButton"), QStringLiteral("&Ok"), 3480, 720);
    OKButton->setToolTip(QStringLiteral("Applique le taux à cet acte uniquement"));
    OKButton->setDefault(true);

    // QuitterText1 can rewrite the text, so the box is copied in before the call and reloaded
    // after it.
    connect(Text1, &ChampSaisie::sortie, this, [this] {
        m_etat.Text1 = Text1->text();
        m_etat.QuitterText1(m_ctx.ihm());
        Text1->setText(m_etat.Text1);
    });
    connect(btTous, &QPushButton::clicked, this, [this] { valider(true); });
    connect(OKButton, &QPushButton::clicked, this, [this] { valider(false); });
}

void SaisieTaux::premiereActivation() {
    m_etat.Activer();
    // Activer() runs after the constructor took its first caption, so it is read again.
    setWindowTitle(m_etat.Caption);
    Text1->setText(m_etat.Text1);
    // The caret after the rate proposed.
    Text1->setCursorPosition(static_cast<int>(Text1->text().size()));
    Text1->setFocus();
}

void SaisieTaux::valider(bool tous) {
    m_etat.Text1 = Text1->text();
    if (m_etat.Valider(m_ctx.ihm(), tous))
        accept();
    else
        Text1->setFocus();
}

// The close box comes here too (QDialog::closeEvent).
void SaisieTaux::reject() {
    if (m_etat.Fermer(m_ctx.ihm())) QDialog::reject();
}
