/*
 * Links the fields of an entry window to m_etat, which holds the values and takes the decisions.
 * lire() copies the widgets into the state and afficher() copies the state back; the handlers call
 * lire() before asking m_etat to act on the typed values, and afficher() where the outcome must be
 * shown. The caller's SaisieCotation is held by reference: it feeds the state at activation and is
 * handed to it again on validation or on rejection, so it must outlive the window. The layout is
 * absolute, which is why hiding the name or showing the help moves widgets by hand.
 */
#include "caresheet/ui/saisieCotation.h"

#include "caresheet/ui/ControlesDialogues.h"
#include "common/ContexteExecution.h"
#include "common/MonnaieCourante.h"

#include <QComboBox>
#include <QFrame>
#include <QPlainTextEdit>
#include <QSignalBlocker>

using namespace controles;

namespace {

constexpr int kLargeur = 6690;
constexpr int kHauteur = 2835;
constexpr int kHauteurAide = 3255;
// In twips, and equal to the gap between the two labels: 780 - 120 = 660, so the cotation label
// lands exactly where the name label stood.
constexpr int kNom = 660; // what the name takes, hidden for a cotation alone

} // namespace

saisieCotation::saisieCotation(ContexteExecution& ctx, SaisieCotation& saisie, QWidget* parent)
    : FenetreActivee(parent), m_ctx(ctx), m_saisie(saisie) {
    // Must come before the list is filled and before the first afficher(), which both read this
    // state.
    m_etat.Charger(ctx.requete.SpecialitePS, ctx.requete.CategoriePS);
    fenetreFixe(this, QStringLiteral("saisieCotation"), QStringLiteral("Saisie"), kLargeur, kHauteur);
    lblNom = etiquette(this, QStringLiteral("lblNom"),
                       QStringLiteral("&Nom permettant d'identifier la cotation :"), 120, 120, 6375, 255);
    txtNom = champ(this, QStringLiteral("txtNom"), 120, 360, 6435, 315, 50);
    lblNom->setBuddy(txtNom);
    lblCotation =
        etiquette(this, QStringLiteral("lblCotation"), QStringLiteral("&Cotation :"), 120, 780, 6375, 255);
    txtCotation = champ(this, QStringLiteral("txtCotation"), 120, 1020, 6435, 315, 250);
    txtCotation->setToolTip(QStringLiteral("Description de la cotation"));
    lblCotation->setBuddy(txtCotation);
    lblQualif = etiquette(this, QStringLiteral("lblQualif"), QStringLiteral("&Qualificatif dépense :"), 120,
                          1440, 3255, 255);
    fpCbListeDepass = place(new QComboBox(this), QStringLiteral("fpCbListeDepass"), 120, 1680, 3915, 315);
    fpCbListeDepass->setToolTip(QStringLiteral("Qualificatif de la dépense liée au dépassement éventuel"));
    lblQualif->setBuddy(fpCbListeDepass);
    lblMontant = etiquette(this, QStringLiteral("lblMontant"), QStringLiteral("Montant &dép. :"), 4200, 1440,
                           2295, 255);
    TxtMontantDepass = champ(this, QStringLiteral("TxtMontantDepass"), 4200, 1680, 2355, 315);
    TxtMontantDepass->setToolTip(QStringLiteral("Montant du dépassement éventuel"));
    lblMontant->setBuddy(TxtMontantDepass);
    Frame1 = place(new QFrame(this), QStringLiteral("Frame1"), 120, 2130, 6435, 30);
    Frame1->setFrameShape(QFrame::HLine);
    // Placed over the area of the buttons, so it stays hidden until AfficherDetails moves them
    // below it.
    txtInfo = place(new QPlainTextEdit(this), QStringLiteral("txtInfo"), 120, 2160, 6435, kHauteurAide - 120);
    txtInfo->setReadOnly(true);
    txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtInfo->setPlainText(SaisieCotationNommee::TexteAide());
    txtInfo->hide();
    btDetails = bouton(this, QStringLiteral("btDetails"), QStringLiteral("Ai&de  >>"), 120, 2280);
    btVerifier = bouton(this, QStringLiteral("btVerifier"), QStringLiteral("&Vérifier"), 2640, 2280);
    OKButton = bouton(this, QStringLiteral("OKButton"), QStringLiteral("&OK"), 3960, 2280);
    OKButton->setDefault(true);
    CancelButton = bouton(this, QStringLiteral("CancelButton"), QStringLiteral("&Annuler"), 5280, 2280);
    // One item for each line, in the same order: the combo's index serves directly as Selection in
    // lire() and afficher(). value(0) gives an empty text for a line without columns, which keeps
    // the positions aligned.
    for (const QStringList& l : m_etat.fpCbListeDepass.Lignes)
        fpCbListeDepass->addItem(l.value(0));

    filtreMontant(TxtMontantDepass);
    // Runs at each change of the text, so it updates only the cotation and the two buttons; a full
    // afficher() would set the text again and move the cursor while the user types.
    connect(txtCotation, &QLineEdit::textChanged, this, [this] {
        m_etat.txtCotation = txtCotation->text();
        m_etat.CotationChangee();
        btVerifier->setEnabled(m_etat.btVerifierActif);
        OKButton->setEnabled(m_etat.btVerifierActif);
    });
    connect(TxtMontantDepass, &ChampSaisie::sortie, this, [this] {
        lire();
        m_etat.QuitterMontant(m_ctx.ihm(), MonnaieCourante(m_ctx.requete));
        afficher();
    });
    connect(btDetails, &QPushButton::clicked, this, [this] { AfficherDetails(!m_etat.aideAffichee); });
    connect(btVerifier, &QPushButton::clicked, this, [this] {
        lire();
        m_etat.Verifier(m_ctx.bases.BaseGroupe, m_ctx.ihm());
    });
    // The state is shown again before the decision to close: when Valider refuses, the window
    // stays open with the values as the state now holds them.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        lire();
        const bool ok = m_etat.Valider(m_ctx.ihm(), MonnaieCourante(m_ctx.requete), m_saisie);
        afficher();
        if (ok) accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Tied to the signal rather than to the button, so that Fermer also runs when the dialog is
    // rejected by Escape or by the closing box.
    connect(this, &QDialog::rejected, this, [this] { m_etat.Fermer(m_saisie); });
    afficher();
}

void saisieCotation::premiereActivation() {
    m_etat.Activer(m_saisie);
    if (!m_etat.nomVisible) {
        lblNom->hide();
        txtNom->hide();
        // The hidden help moves up with the rest, so it still opens at the right place under the
        // fields.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 lblCotation, txtCotation, txtInfo, lblQualif, fpCbListeDepass, lblMontant, TxtMontantDepass,
                 Frame1, btDetails, btVerifier, OKButton, CancelButton})
            w->move(w->x(), w->y() - twips(kNom));
        setFixedSize(width(), height() - twips(kNom));
    }
    afficher();
}

// The moves are relative, so asking twice for the same state would shift the buttons twice: hence
// the early return. Opening adds the help's height and closing subtracts it, which brings
// everything back whether or not the name was removed. The parameter hides the method of the same
// name here.
void saisieCotation::AfficherDetails(bool afficher) {
    if (afficher == m_etat.aideAffichee) return;
    m_etat.aideAffichee = afficher;
    txtInfo->setVisible(afficher);
    Frame1->setVisible(!afficher);
    const int decalage = afficher ? txtInfo->height() : -txtInfo->height();
    for (QWidget* w : std::initializer_list<QWidget*>{btDetails, btVerifier, OKButton, CancelButton})
        w->move(w->x(), w->y() + decalage);
    setFixedSize(width(), height() + decalage);
    btDetails->setText(afficher ? QStringLiteral("<<  Ai&de") : QStringLiteral("Ai&de  >>"));
}

void saisieCotation::afficher() {
    setWindowTitle(m_etat.Caption);
    // Without it, setText would fire textChanged and the state would treat its own value as a
    // change typed by the user. As that handler is silenced, the buttons are set explicitly at the
    // end.
    const QSignalBlocker b1(txtCotation);
    txtNom->setText(m_etat.txtNom);
    txtNom->setEnabled(m_etat.nomActif);
    txtCotation->setText(m_etat.txtCotation);
    TxtMontantDepass->setText(m_etat.TxtMontantDepass);
    // An index of -1 leaves the list without a choice, and lire() gets the same -1 back.
    fpCbListeDepass->setCurrentIndex(m_etat.fpCbListeDepass.Selection);
    btVerifier->setEnabled(m_etat.btVerifierActif);
    OKButton->setEnabled(m_etat.btVerifierActif);
}

// Takes only what the user can edit; the caption and the enabled flags go one way, from the state
// to the window.
void saisieCotation::lire() {
    m_etat.txtNom = txtNom->text();
    m_etat.txtCotation = txtCotation->text();
    m_etat.TxtMontantDepass = TxtMontantDepass->text();
    m_etat.fpCbListeDepass.Selection = fpCbListeDepass->currentIndex();
}
