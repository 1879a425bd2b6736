/*
 * Asks who made a payment, through an editable combo filled at first activation with the names
 * ListeNomsPayeurs builds around sNomEnCours. The opener sets sNomEnCours between construction and
 * display. OK submits the combo's text to ValiderPayeur and closes the window if it is accepted;
 * the answer travels through NomPayeurChoisi in the shared receipts state, not through a member of
 * the window.
 */
#include "payments/ui/Attribuer_Pmt.h"

#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "payments/ChoixPayeur.h"
#include "payments/ui/Controles.h"
#include "receipts/EtatRecettes.h"
#include "receipts/ServicesRecettes.h"

#include <QComboBox>
#include <QPushButton>

Attribuer_Pmt::Attribuer_Pmt(ContexteExecution& ctx, QWidget* parent) : FenetreActivee(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("Attribuer_Pmt"));
    setWindowTitle(QStringLiteral("Règlement"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Emptied at construction, so that a cancel cannot leave the name chosen in an earlier
    // opening.
    Recettes(ctx).NomPayeurChoisi.clear();

    QLabel* libelle = etiquettePaiement(this, QStringLiteral("&Paiement effectué par :"), 120, 120, 4800);
    m_payeurs = new QComboBox(this);
    m_payeurs->setObjectName(QStringLiteral("fpCbPayeurs"));
    // A name may be typed freely: the dialog returns whatever the combo holds.
    m_payeurs->setEditable(true);
    // Enter in an editable combo would otherwise add the typed text to the list.
    m_payeurs->setInsertPolicy(QComboBox::NoInsert);
    m_payeurs->setGeometry(twips(120), twips(420), twips(4800), twips(315));
    libelle->setBuddy(m_payeurs);

    auto* centres = new QPushButton(QStringLiteral("&Centres payeurs ..."), this);
    centres->setObjectName(QStringLiteral("btNouveauCtre"));
    centres->setGeometry(twips(120), twips(960), twips(1800), twips(375));
    connect(centres, &QPushButton::clicked, this, [this] {
        OuvrirFenetreCommune(m_ctx, QStringLiteral("centres_Payeurs"));
        // Rebuilding starts with clear(), so a name being typed is lost and the first entry of the
        // new list takes its place.
        RemplirListeNoms();
        m_payeurs->setFocus();
    });
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    ok->setGeometry(twips(2100), twips(960), twips(1300), twips(375));
    connect(ok, &QPushButton::clicked, this, [this] {
        // A refused name leaves the window open with the text as typed, ready to be corrected.
        if (ValiderPayeur(m_ctx.ihm(), m_payeurs->currentText(), Recettes(m_ctx).NomPayeurChoisi)) accept();
    });
    auto* annuler = new QPushButton(QStringLiteral("&Annuler"), this);
    annuler->setObjectName(QStringLiteral("CancelButton"));
    annuler->setGeometry(twips(3620), twips(960), twips(1300), twips(375));
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(twips(5100), twips(1500));
}

void Attribuer_Pmt::premiereActivation() {
    RemplirListeNoms();
    m_payeurs->setFocus();
}

void Attribuer_Pmt::RemplirListeNoms() {
    m_payeurs->clear();
    m_payeurs->addItems(ListeNomsPayeurs(ServicesRecettes{Recettes(m_ctx), m_ctx.bases, m_ctx.requete,
                                                          m_ctx.horloge, m_ctx.ihm(), m_ctx.communs},
                                         sNomEnCours));
    m_payeurs->setCurrentIndex(0);
}
