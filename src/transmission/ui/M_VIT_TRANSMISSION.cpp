/*
 * Shows the state of a transmission session and turns the user's clicks and a one-second timer
 * into calls on it. The window decides little itself: after an event it calls the session, then
 * afficher copies the session's display state into the widgets. CommandeTransmission drives the
 * whole life of the window: it builds it, loads and activates the session, shows it if it is still
 * open, then opens the manual window for each lot left to paper.
 */
#include "transmission/ui/M_VIT_TRANSMISSION.h"

#include "common/ContexteExecution.h"
#include "transmission/AidesTransmission.h"
#include "transmission/ui/FrmVisuProprieteTeletrans.h"
#include "transmission/ui/frmTraitementManuelLOT.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Returns the pointer it was given, with its own type, so a widget can be created, named and
// stored in one expression.
template <class W> W* Nomme(W* w, const char* nom) {
    w->setObjectName(QString::fromLatin1(nom));
    return w;
}

// A field that is filled but not shown: afficher mirrors the session's mail settings into these,
// and they are edited in the properties dialog instead.
QLineEdit* ChampCache(QWidget* parent, const char* nom) {
    auto* c = Nomme(new QLineEdit(parent), nom);
    c->hide();
    return c;
}

} // namespace

// Builds the widgets and the session but shows no session state yet: the texts set here stand
// until the first call of afficher.
M_VIT_TRANSMISSION::M_VIT_TRANSMISSION(ContexteExecution& ctx, FabriqueTransport transports,
                                       AnalyseFichierRetour analyse, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_ctx(ctx),
      m_session(std::make_unique<SessionTransmission>(ctx, std::move(transports), std::move(analyse))) {
    setObjectName(QStringLiteral("M_VIT_TRANSMISSION"));
    setWindowTitle(QStringLiteral("Transferts par le Réseau Santé Social"));
    LabEmetteur = Nomme(new QLabel(QStringLiteral("Emetteur"), this), "LabEmetteur");
    LabEmetteur->setFrameShape(QFrame::Panel);
    LabEmetteur->setFrameShadow(QFrame::Sunken);
    MESSAGE = Nomme(new QLabel(this), "MESSAGE");
    MESSAGE->setAlignment(Qt::AlignCenter);
    MESSAGE->setFrameShape(QFrame::Panel);
    MESSAGE->setFrameShadow(QFrame::Sunken);
    LabelTempo = Nomme(new QLabel(this), "LabelTempo");
    Label_Choix_ConnexDistante = Nomme(new QLabel(QStringLiteral("Choix de la Connexion Distante"), this),
                                       "Label_Choix_ConnexDistante");
    ComboListeEntree = Nomme(new QComboBox(this), "ComboListeEntree");
    MemoConnexionDistante = Nomme(new QLabel(this), "MemoConnexionDistante");
    MemoConnexionDistante->hide();
    ServeurMail = ChampCache(this, "ServeurMail");
    ServeurPOP3 = ChampCache(this, "ServeurPOP3");
    LoginPOP3 = ChampCache(this, "LoginPOP3");
    MPassePOP3 = ChampCache(this, "MPassePOP3");
    MPassePOP3->setEchoMode(QLineEdit::Password);
    EMail = ChampCache(this, "EMail");
    Trace = Nomme(new QListWidget(this), "Trace");
    Panel_Rapport = Nomme(new QLabel(this), "Panel_Rapport");
    Rapport = Nomme(new QPlainTextEdit(this), "Rapport");
    Rapport->setReadOnly(true);
    Button_ok = Nomme(new QPushButton(QStringLiteral("&Ok"), this), "Button_ok");
    // Enter presses Ok; the two other buttons give up autoDefault so that they do not take the key
    // over when they have the focus.
    Button_ok->setDefault(true);
    button_annuler = Nomme(new QPushButton(QStringLiteral("&Quitter"), this), "button_annuler");
    button_annuler->setAutoDefault(false);
    Bouton_Info = Nomme(new QPushButton(QStringLiteral("Paramétrage de la connexion"), this), "Bouton_Info");
    Bouton_Info->setAutoDefault(false);
    TimerTempo = Nomme(new QTimer(this), "TimerTempo");
    // One tick a second. The timer is not started here: afficher does it when the session gives a
    // start delay.
    TimerTempo->setInterval(1000);

    auto* connexion = new QHBoxLayout;
    connexion->addWidget(Label_Choix_ConnexDistante);
    connexion->addWidget(ComboListeEntree, 1);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(Bouton_Info);
    boutons->addStretch();
    boutons->addWidget(LabelTempo);
    boutons->addWidget(Button_ok);
    boutons->addWidget(button_annuler);
    auto* l = new QVBoxLayout(this);
    l->addWidget(LabEmetteur);
    l->addWidget(MESSAGE);
    l->addLayout(connexion);
    l->addWidget(Trace);
    l->addWidget(Panel_Rapport);
    l->addWidget(Rapport);
    l->addLayout(boutons);
    resize(560, 460);

    connect(Button_ok, &QPushButton::clicked, this, &M_VIT_TRANSMISSION::Button_ok_Click);
    // The session is told before the dialog closes.
    connect(button_annuler, &QPushButton::clicked, this, [this] {
        m_session->quitter();
        reject();
    });
    connect(Bouton_Info, &QPushButton::clicked, this, &M_VIT_TRANSMISSION::Bouton_Info_Click);
    connect(TimerTempo, &QTimer::timeout, this, &M_VIT_TRANSMISSION::TimerTempo_Timer);
    // This signal also fires when the code changes the list, which is why afficher blocks it while
    // it refills or selects.
    connect(ComboListeEntree, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_session->choisirConnexion(i); });
}

M_VIT_TRANSMISSION::~M_VIT_TRANSMISSION() = default;

// Copies the session's whole display state into the widgets; call it after anything that may
// change the session. It also starts and stops the countdown and closes the window when the
// session says so.
void M_VIT_TRANSMISSION::afficher() {
    const AffichageTransmission& a = m_session->affichage();
    setWindowTitle(a.titre);
    LabEmetteur->setText(a.labEmetteur);
    MESSAGE->setText(a.message);
    LabelTempo->setText(a.labelTempo);
    Label_Choix_ConnexDistante->setVisible(a.connexionVisible);
    ComboListeEntree->setVisible(a.connexionVisible);
    // The entries are reloaded only when their number differs. The signal is blocked, since
    // clearing the list would otherwise send index -1 to the session as the user's choice.
    if (ComboListeEntree->count() != a.connexions.size()) {
        const QSignalBlocker bloque(ComboListeEntree);
        ComboListeEntree->clear();
        ComboListeEntree->addItems(a.connexions);
    }
    {
        // Without the block, showing the session's own choice would be sent back to it as a new
        // one.
        const QSignalBlocker bloque(ComboListeEntree);
        ComboListeEntree->setCurrentIndex(a.connexionChoisie);
    }
    const ParametresReseau& r = m_session->reseau;
    MemoConnexionDistante->setText(r.ConnexionDistante);
    ServeurMail->setText(r.ServeurSMTP);
    ServeurPOP3->setText(r.ServeurPOP3);
    LoginPOP3->setText(r.LoginPOP3);
    MPassePOP3->setText(r.MotdePassePOP3);
    EMail->setText(r.E_Mail);
    Bouton_Info->setVisible(a.boutonInfoVisible);
    Bouton_Info->setText(a.libelleBoutonInfo);
    Trace->setVisible(a.traceVisible);
    // A different number of lines reloads the list. With an equal number only the last line is
    // rewritten, which is enough for a line that changes in place, and spares the list a full
    // reload.
    if (Trace->count() != a.trace.size()) {
        Trace->clear();
        Trace->addItems(a.trace);
    } else if (!a.trace.isEmpty()) {
        // The test for an empty trace above matters: with no line, item(-1) would give a null
        // pointer.
        Trace->item(Trace->count() - 1)->setText(a.trace.last());
    }
    // Row 0 or below needs no scrolling; a higher row is brought to the top so that the latest
    // lines stay in view.
    if (const std::int32_t premiere = PremiereLigneVisible(static_cast<std::int32_t>(a.trace.size()));
        premiere > 0)
        Trace->scrollToItem(Trace->item(premiere), QAbstractItemView::PositionAtTop);
    Panel_Rapport->setText(a.panelRapport);
    Panel_Rapport->setVisible(!a.panelRapport.isEmpty());
    Rapport->setPlainText(a.rapport);
    Button_ok->setEnabled(a.okActif);
    button_annuler->setEnabled(a.quitterActif);
    button_annuler->setText(a.libelleQuitter);
    // The timer is started only when idle: start() on a running QTimer begins its interval again,
    // and frequent refreshes would then hold the tick back.
    if (m_session->delaiDemarrage() >= 1 && !TimerTempo->isActive()) TimerTempo->start();
    if (m_session->delaiDemarrage() < 1) TimerTempo->stop();
    // Before the window is shown there is nothing to close; CommandeTransmission tests the same
    // flag and skips showing it.
    if (a.fermee && isVisible()) done(QDialog::Rejected);
}

void M_VIT_TRANSMISSION::Button_ok_Click() {
    // TimerTempo_Timer calls this method directly, without a click, so the disabled state must be
    // tested here as well.
    if (!Button_ok->isEnabled()) return;
    // The countdown stops before the run, so that no tick presses the button again; afficher
    // starts it again if the session still gives a delay of 1 or more.
    TimerTempo->stop();
    m_session->ok();
    afficher();
}

// The identification is set before the dialog is shown, as its Ok may need it. The settings are
// read again however the dialog was closed, since the dialog saves them without touching the
// session's copy.
void M_VIT_TRANSMISSION::Bouton_Info_Click() {
    FrmVisuProprieteTeletrans proprietes(m_ctx, m_session->type(), m_session->reseau, this);
    proprietes.setIdentificationPS(m_session->parametres.NoIdentificationPS);
    m_ctx.ihm().fenetre(proprietes);
    m_session->relireParametresReseau();
    afficher();
}

void M_VIT_TRANSMISSION::Form_Unload() {
    for (const std::int32_t lot : m_session->LotsTraitementManuel) {
        // A new window for each lot; setIdentLot loads its texts, so it comes before the window is
        // shown.
        frmTraitementManuelLOT manuel(m_ctx);
        manuel.setIdentLot(lot);
        m_ctx.ihm().fenetre(manuel);
    }
}

// The state is shown before the automatic press, so that a button the session has just disabled is
// seen as such by Button_ok_Click and nothing is run.
void M_VIT_TRANSMISSION::TimerTempo_Timer() {
    const bool presser = m_session->tic();
    afficher();
    if (presser) {
        Button_ok->setFocus();
        Button_ok_Click();
    }
}

// The order counts: the ART processing is put in place before the session loads and activates, and
// afficher comes before the test of `fermee`. Form_Unload runs even when the window was not shown,
// while the session that holds the lot list is still alive. The answer is always 0.
std::int32_t CommandeTransmission(ContexteExecution& ctx, FabriqueTransport transports,
                                  AnalyseFichierRetour analyse, TraitementRetourART art) {
    M_VIT_TRANSMISSION fenetre(ctx, std::move(transports), std::move(analyse));
    fenetre.session().traitementART = std::move(art);
    fenetre.session().charger();
    fenetre.session().activer();
    fenetre.afficher();
    if (!fenetre.session().affichage().fermee) ctx.ihm().fenetre(fenetre);
    fenetre.Form_Unload();
    return 0;
}
