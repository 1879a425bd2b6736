/*
 * Builds the formatting window and ties it to an ExecutionFormatage, which holds the state and
 * decides what the window shows. User actions go to the logic, and afficher copies its affichage()
 * into the widgets. The logic reaches back through the callbacks of FenetresFormatage when it
 * wants a sub-window, a redraw or a pause. CommandeFormatageLots sets the order: build the window,
 * call activer, refresh, then display it modally if the run is still open.
 */
#include "lots/ui/M_VIT_CL.h"

#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "lots/ui/FrmVisuLOT.h"
#include "lots/ui/Saisie_Zone_Message.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* Panneau(QWidget* parent, const char* nom) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// When CreerFenetre gives no window for the name, nothing is opened and nothing is reported.
void Ouvrir(ContexteExecution& ctx, const char* nom) {
    if (auto w = CreerFenetre(ctx, QString::fromLatin1(nom))) ctx.ihm().fenetre(*w);
}

} // namespace

M_VIT_CL::M_VIT_CL(ContexteExecution& ctx, const VersionLogiciel& version, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_ctx(ctx) {
    setObjectName(QStringLiteral("M_VIT_CL"));
    setWindowTitle(QStringLiteral("Préparation des Lots à la Télétransmission"));

    IdentifTrans = Panneau(this, "IdentifTrans");
    auto* identite = new QGroupBox(this);
    identite->setObjectName(QStringLiteral("FrameIdentite"));
    Identif0 = Panneau(identite, "Identif0");
    Identif1 = Panneau(identite, "Identif1");
    Identif2 = Panneau(identite, "Identif2");
    auto* travail = new QGroupBox(this);
    travail->setObjectName(QStringLiteral("FrameTravail"));
    MessageLOT = Panneau(travail, "MessageLOT");
    MessageLOT->setWordWrap(true);
    Avancement = Panneau(travail, "Avancement");
    Avancement->hide();
    Progression = new QProgressBar(travail);
    Progression->setObjectName(QStringLiteral("Progression"));
    Progression->hide();
    BoutonVoirLOTS = new QPushButton(QStringLiteral("..."), travail);
    BoutonVoirLOTS->setObjectName(QStringLiteral("BoutonVoirLOTS"));
    BoutonVoirLOTS->setToolTip(QStringLiteral("Voir le détail des lots à formater"));
    // With auto-default left on, this button would become the default on taking the focus, and
    // Enter would no longer go to button_ok.
    BoutonVoirLOTS->setAutoDefault(false);
    SaisieMessageFichier =
        new QCheckBox(QStringLiteral("Saisie d'un message dans le fichier de Télétrans."), this);
    SaisieMessageFichier->setObjectName(QStringLiteral("SaisieMessageFichier"));
    EditionRapport = new QCheckBox(QStringLiteral("Edition d' un Bordereau de Télétransmission"), this);
    EditionRapport->setObjectName(QStringLiteral("EditionRapport"));
    button_ok = new QPushButton(QStringLiteral("&Ok"), this);
    button_ok->setObjectName(QStringLiteral("button_ok"));
    button_ok->setDefault(true);
    button_annuler = new QPushButton(QStringLiteral("&Annuler"), this);
    button_annuler->setObjectName(QStringLiteral("button_annuler"));
    button_annuler->setAutoDefault(false);

    auto* li = new QVBoxLayout(identite);
    li->addWidget(Identif0);
    li->addWidget(Identif1);
    li->addWidget(Identif2);
    auto* lt = new QVBoxLayout(travail);
    auto* lm = new QHBoxLayout;
    lm->addWidget(MessageLOT, 1);
    lm->addWidget(BoutonVoirLOTS);
    lt->addLayout(lm);
    lt->addWidget(Progression);
    lt->addWidget(Avancement);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(button_ok);
    boutons->addWidget(button_annuler);
    auto* l = new QVBoxLayout(this);
    l->addWidget(IdentifTrans);
    l->addWidget(identite);
    l->addWidget(travail);
    l->addWidget(SaisieMessageFichier);
    l->addWidget(EditionRapport);
    l->addLayout(boutons);
    resize(480, sizeHint().height());

    // Several callbacks go through m_logique, which is assigned only once ExecutionFormatage has
    // been constructed: that constructor must not call them.
    FenetresFormatage f;
    f.codePorteur = [this] { Ouvrir(m_ctx, "F_VIT_MPASSE"); };
    f.messages = [this] {
        Saisie_Zone_Message zone(m_ctx, m_logique->etat(), this);
        m_ctx.ihm().fenetre(zone);
    };
    // repaint draws at once, without waiting for the event loop, which does not run during a long
    // step of the logic.
    f.rafraichir = [this] {
        afficher();
        repaint();
    };
    // The events are handled at least once, even when ms is 0. User input is among them, so a
    // click or Escape can reach the logic while it is still inside a pause.
    f.pause = [this](int ms) {
        // The window stays on view while the pending events run.
        if (!isVisible()) show();
        QElapsedTimer t;
        t.start();
        do
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        while (t.elapsed() < ms);
    };
    m_logique = std::make_unique<ExecutionFormatage>(ctx, std::move(f), version);

    connect(button_ok, &QPushButton::clicked, this, &M_VIT_CL::Button_ok_Click);
    connect(button_annuler, &QPushButton::clicked, this, &M_VIT_CL::reject);
    connect(BoutonVoirLOTS, &QPushButton::clicked, this, &M_VIT_CL::BoutonVoirLOTS_Click);
    // clicked fires on a user action only, so the setChecked in afficher does not come back to the
    // logic as a new choice. toggled, used for the other box, would fire on that change too.
    connect(EditionRapport, &QCheckBox::clicked, this,
            [this](bool coche) { m_logique->editionRapport(coche); });
    connect(SaisieMessageFichier, &QCheckBox::toggled, this,
            [this](bool coche) { m_logique->saisieMessage(coche); });
}

M_VIT_CL::~M_VIT_CL() = default;

// Can be called at any time once m_logique exists: it only reads the logic's affichage() and never
// changes the run.
void M_VIT_CL::afficher() {
    const AffichageFormatage& a = m_logique->affichage();
    IdentifTrans->setText(a.identifTrans);
    Identif0->setText(a.identif0);
    Identif1->setText(a.identif1);
    Identif2->setText(a.identif2);
    MessageLOT->setText(a.messageLOT);
    QFont police = MessageLOT->font();
    police.setBold(a.messageVide);
    MessageLOT->setFont(police);
    Avancement->setText(a.avancement);
    Avancement->setFont(MessageLOT->font());
    Avancement->setVisible(!a.avancement.isEmpty());
    // A negative percentage means no bar at all; 0 shows the bar, still empty. The value is set
    // only when it is 0 or more.
    Progression->setVisible(a.pourcentage >= 0);
    if (a.pourcentage >= 0) Progression->setValue(a.pourcentage);
    BoutonVoirLOTS->setVisible(a.voirLots);
    button_ok->setEnabled(a.okActif);
    button_annuler->setText(a.libelleAnnuler);
    EditionRapport->setChecked(a.editionRapport);
    if (a.okActif)
        button_ok->setFocus();
    else
        button_annuler->setFocus();
    // Closes through done and not through reject, which would send annuler to a run that has
    // already ended. A window not yet on view is left alone: CommandeFormatageLots tests fermee
    // itself before displaying it.
    if (a.fermee && isVisible()) done(QDialog::Rejected);
}

void M_VIT_CL::Button_ok_Click() {
    // The method is public and can be called without a click, so it tests the button's state
    // itself.
    if (!button_ok->isEnabled()) return;
    m_logique->ok();
    afficher();
}

// The preview is built after voirLots returns, so it reads the state as that call leaves it.
void M_VIT_CL::BoutonVoirLOTS_Click() {
    m_logique->voirLots();
    FrmVisuLOT apercu(m_ctx, m_logique->etat(), this);
    m_ctx.ihm().fenetre(apercu);
}

// The logic hears of the cancellation before the dialog closes, whichever way the user asked for
// it.
void M_VIT_CL::reject() {
    m_logique->annuler();
    QDialog::reject();
}

// activer may end the run before anything is displayed modally; DelaiDemarrageAuto and the
// returned count are still taken from the state. Both are read while the window exists, because it
// owns the logic that holds them.
std::int32_t CommandeFormatageLots(ContexteExecution& ctx, const VersionLogiciel& version) {
    M_VIT_CL fenetre(ctx, version);
    fenetre.logique().activer();
    fenetre.afficher();
    if (!fenetre.logique().affichage().fermee) ctx.ihm().fenetre(fenetre);
    // The transmission that follows under CHN starts by itself after it.
    ctx.requete.DelaiDemarrageAuto = fenetre.logique().etat().IndicateurFormatage;
    return fenetre.logique().etat().NbFichiersPrets;
}
