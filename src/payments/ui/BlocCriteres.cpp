/*
 * Holds the search criteria of a list window (period, two dates, patient file number) and runs its
 * searches. The window supplies the filling function, calls charger for the starting values, and
 * the first activation then queues the first search. Rechercher checks the boxes, locks the
 * controls, calls the filling function and restores everything. m_cycle is the state shared by
 * these steps: it decides whether a request starts a search, whether a running one must stop, and
 * whether the window may close.
 */
#include "payments/ui/BlocCriteres.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/Periodes.h"
#include "common/SaisiesControlees.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/ListePeriodes.h"
#include "platform/dialogs/Dialogues.h"
#include "platform/dialogs/FenetreAutonome.h"
#include "platform/dialogs/Pointeur.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kTitreDebut = QStringLiteral("Date de début");
const QString kTitreFin = QStringLiteral("Date de fin");
const QString kSuffixeChargement = QStringLiteral(" - Chargement de la liste, en cours...");

} // namespace

BlocCriteres::BlocCriteres(ContexteExecution& ctx, criteres::FenetreListe fenetre, QWidget* parent)
    : QGroupBox(parent), m_ctx(ctx), m_param(criteres::ParametresDe(fenetre)) {
    setObjectName(QStringLiteral("BlocCriteres"));
    setTitle(m_param.titreCadre);
    CbPlages = new QComboBox(this);
    CbPlages->setObjectName(QStringLiteral("CbPlages"));
    DateDeb = new ChampSaisie(this, "DateDeb", 10);
    DateFin = new ChampSaisie(this, "DateFin", 10);
    txtNumDossier = new ChampSaisie(this, "txtNumDossier", 5);
    for (ChampSaisie* c : {DateDeb, DateFin, txtNumDossier})
        c->setAlignment(Qt::AlignCenter);
    Bouton_Recherche = new QPushButton(QStringLiteral("&Rechercher"), this);
    Bouton_Recherche->setObjectName(QStringLiteral("Bouton_Recherche"));
    Bouton_Recherche->setToolTip(QStringLiteral("Renseigne la liste en fonction des critères indiqués"));
    Bouton_Recherche->setDefault(true);
    Bouton_Recherche->setProperty("Tag", QString());
    // Created on the parent and left out of the grid below, so the code that builds the window has
    // to place it.
    bt_quit = new QPushButton(QStringLiteral("&Fermer"), parent);
    bt_quit->setObjectName(QStringLiteral("bt_quit"));
    // An auto-default button becomes the dialog's default when it takes the focus; without this,
    // Enter could close the window instead of searching.
    bt_quit->setAutoDefault(false);

    auto* lPeriode = new QLabel(QStringLiteral("&Période :"), this);
    lPeriode->setBuddy(CbPlages);
    auto* lDebut = new QLabel(QStringLiteral("En&tre le :"), this);
    lDebut->setBuddy(DateDeb);
    auto* lFin = new QLabel(QStringLiteral("Et &le :"), this);
    lFin->setBuddy(DateFin);
    auto* lDossier = new QLabel(QStringLiteral("&Dossier :"), this);
    lDossier->setBuddy(txtNumDossier);
    auto* grille = new QGridLayout(this);
    grille->addWidget(lPeriode, 0, 0);
    grille->addWidget(CbPlages, 0, 1, 1, 3);
    grille->addWidget(lDossier, 0, 4);
    grille->addWidget(txtNumDossier, 0, 5);
    grille->addWidget(lDebut, 1, 0);
    grille->addWidget(DateDeb, 1, 1);
    grille->addWidget(lFin, 1, 2);
    grille->addWidget(DateFin, 1, 3);
    grille->addWidget(Bouton_Recherche, 1, 4, 1, 2);

    connect(CbPlages, &QComboBox::activated, this, &BlocCriteres::periodeChoisie);
    connect(Bouton_Recherche, &QPushButton::clicked, this, &BlocCriteres::Rechercher);
    connect(bt_quit, &QPushButton::clicked, this, [this] {
        if (auto* d = qobject_cast<QDialog*>(window())) d->reject();
    });
    RegleDateLue(DateDeb, ctx, bt_quit, kTitreDebut);
    RegleDateLue(DateFin, ctx, bt_quit, kTitreFin);
    // The init-captures copy the pointer and the flag, since the bindings end with each turn of
    // the loop. An emptied date gets its default back on leaving the box, except when the focus
    // goes to the close button.
    for (auto [champ, debut] : {std::pair{DateDeb, true}, std::pair{DateFin, false}})
        connect(champ, &ChampSaisie::sortie, this, [this, champ = champ, debut = debut] {
            if (QApplication::focusWidget() != bt_quit && champ->text().trimmed().isEmpty())
                champ->setText(criteres::DateParDefautChamp(debut, m_ctx.horloge.aujourdhui()));
        });
    txtNumDossier->definirFiltre(
        [](QChar tape, const QString&) { return criteres::CaractereDossierAccepte(tape) ? tape : QChar(); });
    txtNumDossier->definirControle([this] { return dossierLu(); }, bt_quit);
    connect(txtNumDossier, &ChampSaisie::sortie, this, &BlocCriteres::completerDossier);
}

// Shows the message and returns the focus itself, so a caller just has to stop on false.
bool BlocCriteres::dossierLu() {
    // What the keys let through, checked whole: a pasted "12A" would search
    // a patient file "0012A" and list nothing, as if there were none.
    if (EntierSaisiValide(txtNumDossier->text(), m_chiffresDossier)) return true;
    m_ctx.ihm().message({QStringLiteral("Numéro de dossier invalide"), window()->windowTitle(),
                         dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
    txtNumDossier->setFocus();
    return false;
}

// To be set before the first search: with no function, Rechercher goes through all its steps and
// fills nothing.
void BlocCriteres::definirRemplissage(std::function<void(const criteres::Criteres&)> remplir) {
    m_remplir = std::move(remplir);
}

void BlocCriteres::definirApres(std::function<void()> apres) {
    m_apres = std::move(apres);
}

// The two lists differ at the end of a search: the first is enabled whatever its earlier state,
// the second gets back the state it had. A control that may already be disabled belongs in the
// second. A new call replaces both lists.
void BlocCriteres::definirControlesDesactives(QList<QWidget*> desactives, QList<QWidget*> gardes) {
    m_desactives.clear();
    m_gardes.clear();
    for (QWidget* w : desactives)
        m_desactives.append(w);
    for (QWidget* w : gardes)
        m_gardes.append(w);
}

// Meant to run before the first activation: until the cycle is active, periodeChoisie sets the
// bounds without starting a search.
void BlocCriteres::charger(const std::optional<QDate>& debutFichier, const std::optional<QDate>& finFichier,
                           const QString& dossierFichier) {
    ChargeListePeriodes(*CbPlages);
    periodeChoisie(0);
    m_ctx.PeriodesParDefaut = LirePeriodesParDefaut(m_ctx.bases);
    const criteres::ChoixChargement choix = criteres::ChoisirDatesChargement(
        m_param, debutFichier, finFichier, PeriodeParDefaut(m_ctx.PeriodesParDefaut, m_param.numeroListe),
        m_ctx.horloge.aujourdhui());
    DateDeb->setText(choix.debut);
    DateFin->setText(choix.fin);
    m_debutPeriode = DateValeurDe(LireDateAuFormat(choix.debut, FormatDate::JJMMAAAA));
    m_finPeriode = DateValeurDe(LireDateAuFormat(choix.fin, FormatDate::JJMMAAAA));
    if (choix.periode != 0) {
        // setCurrentIndex does not emit activated, so the bounds of the period have to be
        // requested by hand.
        CbPlages->setCurrentIndex(choix.periode);
        periodeChoisie(choix.periode);
    }
    // Shown as read: the first search pads it. A number longer than the box
    // widens it: cut, it would name another patient's file.
    if (m_param.numeroListe != 3) {
        if (dossierFichier.size() > txtNumDossier->maxLength()) {
            // The box and the limit used by dossierLu grow together: a number of 7 characters in a
            // box of 5 raises both to 7. This must precede setText, which cuts at the maximum
            // length.
            txtNumDossier->setMaxLength(static_cast<int>(dossierFichier.size()));
            m_chiffresDossier = txtNumDossier->maxLength();
        }
        txtNumDossier->setText(dossierFichier);
    }
}

void BlocCriteres::premiereActivation() {
    if (!m_cycle.activer()) return;
    // From the window's loop, once it has painted: the load may then let
    // events run (a stop, a close refused) without a loop left waiting. The
    // window is busy until then, so that a script acts on the loaded list.
    QPointer<QWidget> fenetre = window();
    fenetre->setProperty(dialogues::kFenetreOccupee, true);
    QTimer::singleShot(0, this, [this, fenetre] {
        Rechercher();
        // The search may have run events through pause(), and the window may have been destroyed
        // meanwhile.
        if (!fenetre) return;
        fenetre->setProperty(dialogues::kFenetreOccupee, false);
        if (m_ctx.dialogues) m_ctx.dialogues->entreeAttendue(*fenetre);
    });
}

// The search needs both conditions: BornesPeriode returning true and an active cycle.
void BlocCriteres::periodeChoisie(int index) {
    if (BornesPeriode(static_cast<std::int16_t>(index), Maintenant(m_ctx.horloge), m_debutPeriode,
                      m_finPeriode, *DateDeb, *DateFin) &&
        m_cycle.active())
        Rechercher();
}

// The analysis works on a copy of the text, which goes back to the box once accepted; the date is
// then read from that same text. On refusal, neither the box nor date is changed here.
bool BlocCriteres::dateLue(ChampSaisie* champ, const QString& titre, QDate& date) {
    QString texte = champ->text();
    if (AnalyseSaisieDate(texte, titre, 0, m_ctx.dialogues.get(), m_ctx.horloge) != kDateAcceptee)
        return false;
    champ->setText(texte);
    date = LireDateAuFormat(texte, FormatDate::JJMMAAAA);
    return true;
}

void BlocCriteres::completerDossier() {
    txtNumDossier->setText(criteres::CompleterDossier(txtNumDossier->text()));
}

void BlocCriteres::Rechercher() {
    // During a search the same button reads "&Arrêter" and its click comes back here, from within
    // pause(). A refused request leaves before any control is touched.
    if (!m_cycle.demandeRecherche()) return;
    if (!dossierLu()) return;
    // Completed here, the number is padded even if a date is then refused; completed after the
    // dates, it stays as typed in that case.
    if (m_param.dossierAvantDates) completerDossier();
    QDate debut;
    QDate fin;
    if (!dateLue(DateDeb, kTitreDebut, debut) || !dateLue(DateFin, kTitreFin, fin)) return;

    // Nothing returns between here and fin(): a new check belongs above, or the cycle would stay
    // open and the controls locked.
    m_cycle.debut();
    QList<bool> etatsGardes;
    for (const QPointer<QWidget>& w : m_gardes) {
        // Read before m_desactives is switched off, because a child of a disabled widget reports
        // itself disabled. A destroyed widget still adds a false, which keeps the indexes of the
        // two lists aligned.
        etatsGardes.append(w && w->isEnabled());
        if (w) w->setEnabled(false);
    }
    for (const QPointer<QWidget>& w : m_desactives)
        if (w) w->setEnabled(false);
    const QString libelle = Bouton_Recherche->text();
    const QString bulle = Bouton_Recherche->toolTip();
    QWidget* fenetre = window();
    const QString titre = fenetre->windowTitle();
    Bouton_Recherche->setProperty("Tag", QStringLiteral("A"));
    Bouton_Recherche->setText(QStringLiteral("&Arrêter"));
    Bouton_Recherche->setToolTip(QStringLiteral("Arrête le chargement de la liste"));
    fenetre->setWindowTitle(titre + kSuffixeChargement);

    if (!m_param.dossierAvantDates) completerDossier();
    m_criteres = criteres::CriteresDe(debut, fin, txtNumDossier->text());
    m_debutPeriode = DateValeurDe(m_criteres.debut);
    m_finPeriode = DateValeurDe(m_criteres.fin);

    dialogues::definirPointeur(dialogues::Pointeur::Sablier);
    if (m_remplir) m_remplir(m_criteres);
    dialogues::definirPointeur(dialogues::Pointeur::Defaut);

    for (const QPointer<QWidget>& w : m_desactives)
        if (w) w->setEnabled(true);
    for (qsizetype i = 0; i < m_gardes.size(); ++i)
        if (m_gardes[i]) m_gardes[i]->setEnabled(etatsGardes[i]);
    m_cycle.fin();
    Bouton_Recherche->setProperty("Tag", QString());
    Bouton_Recherche->setText(libelle);
    Bouton_Recherche->setToolTip(bulle);
    fenetre->setWindowTitle(titre);
    // Called once the cycle has ended and the controls are back, so what follows sees the window
    // at rest.
    if (m_apres) m_apres();
    emit rechercheTerminee();
}

// For the filling function to call between rows: handling the events lets a click on the stop
// button arrive, and true then tells it to give up.
bool BlocCriteres::pause() {
    QCoreApplication::processEvents();
    return m_cycle.arretDemande();
}

bool BlocCriteres::fermer() {
    if (!m_cycle.fermeturePermise()) return false;
    const int code = CbPlages->currentIndex();
    // Index 0, and -1 when nothing is selected, are not kept as the default period; 1 to 13 are
    // stored under this window's list number.
    if (code >= 1 && code <= 13)
        EnregistrePeriodeParDefaut(m_ctx.PeriodesParDefaut, m_ctx.bases, m_param.numeroListe,
                                   static_cast<std::int16_t>(code));
    return true;
}
