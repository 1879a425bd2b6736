/*
 * Shows one payment being entered and passes each action to the rules. An event reads the boxes
 * into m_a with lire(), calls a rule, and redraws everything with afficher(). The payment mode is
 * not in m_a: it is read from the shared Recettes(m_ctx).ajoutPmt, which also gives the title and
 * the lock on the date. m_miseAJour keeps a redraw from being taken for a choice of mode. OK and
 * cancel close the window only when their rule returns true.
 */
#include "payments/ui/ajout_pmt.h"

#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/ui/ChampSaisie.h"
#include "payments/ui/Attribuer_Pmt.h"
#include "payments/ui/Controles.h"
#include "receipts/EtatRecettes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The limit of 50 characters is a default; the payer's box raises it to 100 after its creation.
QLineEdit* zone(QWidget* parent, const char* nom, int x, int y, int l) {
    QLineEdit* z = zonePaiement(parent, nom, x, y, l);
    z->setMaxLength(50);
    return z;
}

ChampSaisie* champ(QWidget* parent, const char* nom, int x, int y, int l) {
    auto* z = new ChampSaisie(parent, nom, 50);
    z->setGeometry(twips(x), twips(y), twips(l), twips(315));
    z->setAlignment(Qt::AlignCenter);
    return z;
}

} // namespace

// The title is set here and again in premiereActivation(), since the shared caption may change
// between creation and display.
ajout_pmt::ajout_pmt(ContexteExecution& ctx, QWidget* parent) : FenetreActivee(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("ajout_pmt"));
    setWindowTitle(Recettes(ctx).ajoutPmt.Caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QLabel* libelleDate = etiquettePaiement(this, QStringLiteral("&Date :"), 120, 120, 2300);
    m_date = champ(this, "APdate", 2500, 120, 1400);
    libelleDate->setBuddy(m_date);
    etiquettePaiement(this, QStringLiteral("Honoraires :"), 120, 480, 2300);
    m_honoraires = zone(this, "APhonoraires", 2500, 480, 1400);
    // Fees and amount due are shown, never typed: the boxes stay disabled and lire() skips them.
    m_honoraires->setEnabled(false);
    m_label5 = etiquettePaiement(this, QStringLiteral("Reste dû :"), 120, 840, 2300);
    m_aRegler = zone(this, "APaRegler", 2500, 840, 1400);
    m_aRegler->setEnabled(false);
    QLabel* libelleMontant =
        etiquettePaiement(this, QStringLiteral("&Montant du paiement :"), 120, 1200, 2300);
    m_paiement = champ(this, "APpaiement", 2500, 1200, 1400);
    libelleMontant->setBuddy(m_paiement);
    FiltrerMontant(m_paiement);
    connect(m_paiement, &ChampSaisie::sortie, this,
            [this] { appliquer([this] { QuitterMontantAjoutPmt(m_a, services()); }); });
    m_monnaie = etiquettePaiement(this, {}, 4000, 1200, 900);
    m_monnaie->setObjectName(QStringLiteral("LabelMonnaie"));
    // Shares the place of the currency label, at 4000, 1200. afficher() gives both the same text
    // and shows one of them, according to btMonnaieVisible.
    m_btMonnaie = new QPushButton(this);
    m_btMonnaie->setObjectName(QStringLiteral("btMonnaie"));
    m_btMonnaie->setGeometry(twips(4000), twips(1200), twips(900), twips(315));
    m_btMonnaie->setVisible(false);
    connect(m_btMonnaie, &QPushButton::clicked, this,
            [this] { appliquer([this] { ChangerMonnaieAjoutPmt(m_a, services()); }); });
    QLabel* libellePayeur = etiquettePaiement(this, QStringLiteral("&Nom du payeur :"), 120, 1560, 2300);
    m_payeur = zone(this, "APpayeur", 2500, 1560, 2450);
    libellePayeur->setBuddy(m_payeur);
    m_payeur->setMaxLength(100);
    m_liste = new QPushButton(QStringLiteral("<<"), this);
    m_liste->setObjectName(QStringLiteral("btListe"));
    QFont gras = m_liste->font();
    gras.setBold(true);
    m_liste->setFont(gras);
    m_liste->setGeometry(twips(5000), twips(1560), twips(450), twips(315));
    // The boxes are read first so that the payer window starts from the name as typed, and so that
    // the final redraw does not undo other typing.
    connect(m_liste, &QPushButton::clicked, this, [this] {
        lire();
        // The window is found by its name and the cast is not checked, so the name and the type
        // Attribuer_Pmt must change together.
        OuvrirFenetreCommune(m_ctx, QStringLiteral("Attribuer_Pmt"), [this](QObject& o) {
            static_cast<Attribuer_Pmt&>(o).sNomEnCours = m_a.APpayeur;
        });
        // The choice comes back through the shared state. An empty name leaves the payer as it
        // was.
        const QString choisi = Recettes(m_ctx).NomPayeurChoisi;
        if (!choisi.isEmpty()) m_a.APpayeur = choisi;
        afficher();
    });

    m_cadre = new QGroupBox(QStringLiteral(" Mode de pa&iement "), this);
    m_cadre->setGeometry(twips(5600), twips(60), twips(2000), twips(1815));
    auto* groupe = new QButtonGroup(this);
    const char* const libelles[5] = {"Chèque", "Carte bancaire", "Espèces", "Gratuit", "Virement"};
    for (int i = 0; i < 5; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(libelles[i]), m_cadre);
        o->setObjectName(QStringLiteral("OptModeRegl_%1").arg(i));
        o->setGeometry(twips(120), twips(260 + i * 300), twips(1800), twips(285));
        groupe->addButton(o, i);
        // Ignores the option being released, and the ticks made by afficher(). Without the second
        // test a redraw would call the mode rule, which redraws in turn.
        connect(o, &QRadioButton::toggled, this, [this, i](bool coche) {
            if (!coche || m_miseAJour) return;
            lire();
            ChoisirModeAjoutPmt(m_a, services(), static_cast<std::int16_t>(i));
            afficher();
        });
        m_options[static_cast<std::size_t>(i)] = o;
    }
    m_labelCheque = etiquettePaiement(this, QStringLiteral("&Chèque N° :"), 120, 2040, 2300);
    m_cheque = zone(this, "NumCheque", 2500, 2040, 2000);
    m_labelCheque->setBuddy(m_cheque);
    m_ccp = new QCheckBox(QStringLiteral("CC&P"), this);
    m_ccp->setObjectName(QStringLiteral("ChkCCP"));
    m_ccp->setGeometry(twips(4700), twips(2040), twips(1000), twips(300));
    m_horsPlace = new QCheckBox(QStringLiteral("&Hors Place"), this);
    m_horsPlace->setObjectName(QStringLiteral("ChkHorsPlace"));
    m_horsPlace->setGeometry(twips(5800), twips(2040), twips(1500), twips(300));
    m_labelDiffere =
        etiquettePaiement(this, QStringLiteral("&Encaissement différé jusqu'au :"), 120, 2460, 3300);
    m_differe = champ(this, "txtDateDifferee", 3500, 2460, 1400);
    m_labelDiffere->setBuddy(m_differe);
    m_differe->installEventFilter(this);

    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setDefault(true);
    // The redraw comes before the closing and takes place on a refusal too, so whatever the rule
    // corrected in m_a is visible while the window stays open.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        lire();
        const bool accepte = ValiderAjoutPmt(m_a, services());
        afficher();
        if (accepte) done(QDialog::Accepted);
    });
    m_annuler = new QPushButton(QStringLiteral("&Annuler"), this);
    m_annuler->setObjectName(QStringLiteral("CancelButton"));
    connect(m_annuler, &QPushButton::clicked, this, &ajout_pmt::reject);
    // The date rules take the cancel button as an argument, so they are set up after it has been
    // created.
    RegleDate(
        m_date, ctx, m_annuler, [this] { appliquer([this] { QuitterDateAjoutPmt(m_a, services()); }); },
        true);
    RegleDate(
        m_differe, ctx, m_annuler,
        [this] { appliquer([this] { QuitterDateDiffereeAjoutPmt(m_a, services()); }); }, true);
    // Comes last because afficher() touches nearly every control; their pointers must all be set
    // by then.
    afficher();
}

// The frame shared by most handlers. Since the whole window is redrawn, a rule must work on m_a
// and not on the widgets. The template is defined here, so only this source can use it.
template <typename Regle> void ajout_pmt::appliquer(Regle regle) {
    lire();
    regle();
    afficher();
}

// Entering the deferred date may bring a proposal. It is then shown fully selected, so that typing
// replaces it; without one the box is left alone. The event goes on to the base class in both
// cases, or the field would not take the focus normally.
bool ajout_pmt::eventFilter(QObject* o, QEvent* e) {
    if (o == m_differe && e->type() == QEvent::FocusIn) {
        lire();
        if (ProposerDateDiffereeAjoutPmt(m_a, services())) {
            afficher();
            m_differe->selectAll();
        }
    }
    return FenetreActivee::eventFilter(o, e);
}

ServicesAjoutPmt ajout_pmt::services() {
    return {Recettes(m_ctx), m_ctx.requete, m_ctx.horloge, m_ctx.ihm()};
}

// The redraw must come before the focus: it enables or disables the amount and payer and shows or
// hides the cheque number, and Qt gives no focus to a control that is disabled or hidden.
void ajout_pmt::premiereActivation() {
    setWindowTitle(Recettes(m_ctx).ajoutPmt.Caption);
    ActiverAjoutPmt(m_a, services());
    afficher();
    switch (FocusInitialAjoutPmt(m_a, services())) {
    case FocusAjoutPmt::MontantSelectionne:
        m_paiement->selectAll();
        m_paiement->setFocus();
        break;
    case FocusAjoutPmt::Montant:
        m_paiement->setFocus();
        break;
    case FocusAjoutPmt::Payeur:
        m_payeur->setFocus();
        break;
    case FocusAjoutPmt::Cheque:
        m_cheque->setFocus();
        break;
    case FocusAjoutPmt::Aucun:
        break;
    }
}

// Reads what the user can type or tick, hidden cheque fields included. The mode is absent: the
// option handler hands it to its rule directly.
void ajout_pmt::lire() {
    m_a.APdate = m_date->text();
    m_a.APpaiement = m_paiement->text();
    m_a.APpayeur = m_payeur->text();
    m_a.NumCheque = m_cheque->text();
    m_a.ChkCCP = m_ccp->isChecked();
    m_a.ChkHorsPlace = m_horsPlace->isChecked();
    m_a.txtDateDifferee = m_differe->text();
}

// Ticking an option below raises toggled, hence the flag around the whole method. It must be
// cleared at the end, or later clicks on the modes would be ignored.
void ajout_pmt::afficher() {
    m_miseAJour = true;
    const ChampsAjoutPmt& f = Recettes(m_ctx).ajoutPmt;
    m_date->setText(m_a.APdate);
    m_date->setEnabled(!f.BloquerDate);
    m_honoraires->setText(m_a.APhonoraires);
    m_label5->setText(m_a.Label5);
    m_aRegler->setText(m_a.APaRegler);
    m_paiement->setText(m_a.APpaiement);
    m_paiement->setEnabled(m_a.APpaiementActif);
    m_monnaie->setText(m_a.LabelMonnaie);
    m_monnaie->setVisible(!m_a.btMonnaieVisible);
    m_btMonnaie->setText(m_a.LabelMonnaie);
    m_btMonnaie->setVisible(m_a.btMonnaieVisible);
    m_payeur->setText(m_a.APpayeur);
    m_payeur->setEnabled(m_a.APpayeurActif);
    m_liste->setEnabled(m_a.APpayeurActif);
    m_cadre->setEnabled(m_a.cadreModesActif);
    m_options[3]->setVisible(m_a.gratuitVisible);
    // Without "Gratuit" the frame is shorter and the last option takes its
    // place: no gap, nothing cut.
    m_cadre->resize(m_cadre->width(), twips(m_a.gratuitVisible ? 1815 : 1815 - 155));
    // With "Gratuit" the last option sits at 260 + 4 x 300 = 1460 and ends at 1745, inside 1815.
    // Without it, it moves up to 1160 and ends at 1445, inside 1660.
    m_options[4]->move(m_options[4]->x(), twips(260 + (m_a.gratuitVisible ? 4 : 3) * 300));
    m_options[4]->setText(m_a.libelleOption4);
    // Mode 99 is shown on option 4, and 0 to 4 on the option of the same number. Any other value
    // ticks nothing new, so the option already ticked remains.
    const int mode = f.ModeReglement == 99 ? 4 : f.ModeReglement;
    if (mode >= 0 && mode <= 4) m_options[static_cast<std::size_t>(mode)]->setChecked(true);
    // The six cheque controls appear and vanish together. Hiding does not empty them: they are
    // still filled below, so the next lire() finds the same values.
    const bool cheque = ZoneChequeVisible(Recettes(m_ctx));
    for (QWidget* w : std::initializer_list<QWidget*>{m_labelCheque, m_cheque, m_ccp, m_horsPlace,
                                                      m_labelDiffere, m_differe})
        w->setVisible(cheque);
    m_cheque->setText(m_a.NumCheque);
    m_ccp->setChecked(m_a.ChkCCP);
    m_horsPlace->setChecked(m_a.ChkHorsPlace);
    m_differe->setText(m_a.txtDateDifferee);
    // Without the cheque rows the buttons move up to 2040, where those rows began. The window
    // loses the same height, 2910 - 2040 = 3825 - 2955 = 870 twips, so the margin under the
    // buttons does not change.
    const int haut = cheque ? 2910 : 2040;
    m_ok->setGeometry(twips(1800), twips(haut), twips(1500), twips(375));
    m_annuler->setGeometry(twips(3900), twips(haut), twips(1500), twips(375));
    setFixedSize(twips(7800), twips(cheque ? 3825 : 2955) - twips(400));
    m_miseAJour = false;
}

// Reached from the cancel button and from Esc. The boxes are read first, and the window stays open
// if the rule returns false.
void ajout_pmt::reject() {
    lire();
    if (AnnulerAjoutPmt(m_a, services())) done(QDialog::Rejected);
}
