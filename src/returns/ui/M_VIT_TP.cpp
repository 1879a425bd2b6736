/*
 * Searches the payments for the period and state in the boxes, fills a table with them and prints
 * the same kind of search. The first activation, a choice in either box and the search button all
 * lead to btRechercher_Click, and ConstruireRequetePaiements turns the boxes into criteria for
 * both the list and the printing. A long load lets events through, so other handlers can run in
 * the middle of it: m_chargement marks that time, turns the search button into a stop button and
 * holds back printing and closing. The period chosen is saved on leaving and proposed at the next
 * opening.
 */
#include "returns/ui/M_VIT_TP.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/Periodes.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/ListePeriodes.h"
#include "foundation/Dates.h"
#include "platform/db/Moteur.h"
#include "platform/dialogs/Pointeur.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Key of this list among the default periods. The constructor reads with it and reject() saves
// with it, so both must use the same value.
constexpr std::int16_t kListePaiements = 2;
const QString kTitreVisu = QStringLiteral("Visualisation des règlements de Tiers Payant");
const QString kTitreGestion = QStringLiteral("Gestion des règlements de Tiers Payant");

} // namespace

// A non-zero gestionRecettes gives the management window, with the state box and the Traiter
// button; zero gives the same list for viewing only.
M_VIT_TP::M_VIT_TP(ContexteExecution& ctx, int gestionRecettes, QWidget* parent)
    : FenetreActivee(parent), m_ctx(ctx), m_gestion(gestionRecettes != 0) {
    setObjectName(QStringLiteral("M_VIT_TP"));
    auto* cadre = new QGroupBox(QStringLiteral("Recherche des &Paiements effectués "), this);
    CbPlages = new QComboBox(cadre);
    CbPlages->setObjectName(QStringLiteral("CbPlages"));
    txtDebut = new ChampSaisie(cadre);
    txtDebut->setObjectName(QStringLiteral("txtDebut"));
    txtFin = new ChampSaisie(cadre);
    txtFin->setObjectName(QStringLiteral("txtFin"));
    Label13 = new QLabel(QStringLiteral("&Etat :"), cadre);
    cbEtat = new QComboBox(cadre);
    cbEtat->setObjectName(QStringLiteral("cbEtat"));
    Label13->setBuddy(cbEtat);
    btRechercher = new QPushButton(QStringLiteral("&Rechercher"), cadre);
    btRechercher->setObjectName(QStringLiteral("btRechercher"));
    btRechercher->setDefault(true);
    auto* lPeriode = new QLabel(QStringLiteral("&Période :"), cadre);
    lPeriode->setBuddy(CbPlages);
    auto* lDebut = new QLabel(QStringLiteral("En&tre le :"), cadre);
    lDebut->setBuddy(txtDebut);
    auto* lFin = new QLabel(QStringLiteral("Et &le :"), cadre);
    lFin->setBuddy(txtFin);
    auto* ligneCadre = new QHBoxLayout(cadre);
    for (QWidget* w : std::initializer_list<QWidget*>{lPeriode, CbPlages, lDebut, txtDebut, lFin, txtFin,
                                                      Label13, cbEtat, btRechercher})
        ligneCadre->addWidget(w);

    Liste_Paiement = new QTableWidget(0, 15, this);
    Liste_Paiement->setObjectName(QStringLiteral("Liste_Paiement"));
    Liste_Paiement->setHorizontalHeaderLabels(retours::EntetesPaiements());
    Liste_Paiement->setSelectionBehavior(QAbstractItemView::SelectRows);
    Liste_Paiement->setSelectionMode(QAbstractItemView::SingleSelection);
    Liste_Paiement->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Liste_Paiement->verticalHeader()->hide();

    btAffecter = new QPushButton(QStringLiteral("Tr&aiter"), this);
    btAffecter->setObjectName(QStringLiteral("btAffecter"));
    btAffecter->setToolTip(
        QStringLiteral("Affecte ce paiement à un Tiers Payant existant ou génère une nouvelle recette"));
    btImprimer = new QPushButton(QStringLiteral("&Imprimer"), this);
    btImprimer->setObjectName(QStringLiteral("btImprimer"));
    btImprimer->setToolTip(QStringLiteral("Imprime la liste"));
    btQuit = new QPushButton(QStringLiteral("&Fermer"), this);
    btQuit->setObjectName(QStringLiteral("btQuit"));
    for (QPushButton* b : {btAffecter, btImprimer, btQuit})
        b->setAutoDefault(false);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(btAffecter);
    boutons->addStretch();
    boutons->addWidget(btImprimer);
    boutons->addWidget(btQuit);
    auto* tout = new QVBoxLayout(this);
    tout->addWidget(cadre);
    tout->addWidget(Liste_Paiement, 1);
    tout->addLayout(boutons);
    resize(1000, 520);

    // Load.
    ChargeListePeriodes(*CbPlages);
    const QDate aujourdhui = m_ctx.horloge.aujourdhui();
    // Starting range of thirty days back to today: on the 31st of a month it runs from the 1st to
    // the 31st. A saved period, if there is one, replaces it just below.
    txtDebut->setText(FormatJJMMAAAA(aujourdhui.addDays(-30)));
    txtFin->setText(FormatJJMMAAAA(aujourdhui));
    m_ctx.PeriodesParDefaut = LirePeriodesParDefaut(m_ctx.bases);
    // The saved code serves directly as index in CbPlages, so only 1 to 13 are accepted; anything
    // else leaves the thirty-day range. periodeChoisie is called by hand because setCurrentIndex
    // does not emit activated, and as the window is not active yet it fills the dates without
    // searching.
    if (const int n = PeriodeParDefaut(m_ctx.PeriodesParDefaut, kListePaiements); n >= 1 && n <= 13) {
        CbPlages->setCurrentIndex(n);
        periodeChoisie(n);
    }
    MajBoutonsPaiement();
    // The order matters: the index is cast to EtatPaiements when the criteria are built. The
    // starting index 2 is "Non traités".
    cbEtat->addItems({QStringLiteral("Tous"), QStringLiteral("Traités"), QStringLiteral("Non traités")});
    cbEtat->setCurrentIndex(2);
    m_titre = m_gestion ? kTitreGestion : kTitreVisu;
    setWindowTitle(m_titre);
    btRechercher->setToolTip(m_gestion
                                 ? QStringLiteral("Renseigne la liste en fonction des critères indiqués")
                                 : QStringLiteral("Renseigne la liste en fonction des dates indiquées"));
    // Hidden, cbEtat still keeps its index 2; the criteria then carry that state together with
    // gestionRecettes false.
    if (!m_gestion) {
        btAffecter->hide();
        Label13->hide();
        cbEtat->hide();
    }

    connect(CbPlages, &QComboBox::activated, this, &M_VIT_TP::periodeChoisie);
    connect(cbEtat, &QComboBox::activated, this, [this] {
        if (m_dejaActive) btRechercher_Click();
    });
    connect(btRechercher, &QPushButton::clicked, this, &M_VIT_TP::btRechercher_Click);
    connect(btImprimer, &QPushButton::clicked, this, &M_VIT_TP::btImprimer_Click);
    connect(btAffecter, &QPushButton::clicked, this, [] {});
    connect(btQuit, &QPushButton::clicked, this, &M_VIT_TP::reject);
    connect(Liste_Paiement, &QTableWidget::itemSelectionChanged, this, &M_VIT_TP::MajBoutonsPaiement);
    RegleDateLue(txtDebut, m_ctx, btQuit, QStringLiteral("Date de début"));
    RegleDateLue(txtFin, m_ctx, btQuit, QStringLiteral("Date de fin"));
    // A date box left empty gets its starting value back, 30 days ago or today. Nothing is
    // refilled when the focus goes to Fermer, since the window is about to close. The captures are
    // written champ = champ because names from a structured binding cannot be captured plainly
    // before C++20.
    for (auto [champ, jours] : {std::pair{txtDebut, 30}, std::pair{txtFin, 0}})
        connect(champ, &ChampSaisie::sortie, this, [this, champ = champ, jours = jours] {
            if (QApplication::focusWidget() != btQuit && champ->text().trimmed().isEmpty())
                champ->setText(FormatJJMMAAAA(m_ctx.horloge.aujourdhui().addDays(-jours)));
        });
}

void M_VIT_TP::premiereActivation() {
    if (m_dejaActive) return;
    // From here on a choice in CbPlages or cbEtat starts a search; before, the same handlers only
    // prepared the boxes.
    m_dejaActive = true;
    // The window's loop has not started yet: no event may run before it
    // (a close met there would leave the loop waiting for ever), so the
    // first list loads without letting events through.
    m_avantBoucle = true;
    btRechercher_Click();
    m_avantBoucle = false;
}

void M_VIT_TP::periodeChoisie(int index) {
    DateValeur debut;
    DateValeur fin;
    // BornesPeriode comes first in the condition so that the two date boxes are filled even before
    // the activation, when no search may follow. If it returns false, the list stays as it is.
    // debut and fin only receive the bounds; the search reads the boxes.
    if (BornesPeriode(static_cast<std::int16_t>(index), Maintenant(m_ctx.horloge), debut, fin, *txtDebut,
                      *txtFin) &&
        m_dejaActive)
        btRechercher_Click();
}

// Reads the boxes and also corrects them: after the call, each date box shows the date that is
// really used. A refused start becomes 1 January 1900 and a refused end becomes today, so a wrong
// entry widens the period and does not stop the search.
retours::RecherchePaiements M_VIT_TP::ConstruireRequetePaiements() {
    retours::RecherchePaiements r;
    const auto lire = [this](ChampSaisie* champ, const QDate& defaut) {
        QString texte = champ->text();
        if (AnalyseSaisieDate(texte, QString(), 1, nullptr, m_ctx.horloge) == kDateAcceptee) {
            champ->setText(texte);
            return LireDateAuFormat(texte, FormatDate::JJMMAAAA);
        }
        champ->setText(FormatJJMMAAAA(defaut));
        return defaut;
    };
    r.debut = lire(txtDebut, QDate(1900, 1, 1));
    r.fin = lire(txtFin, m_ctx.horloge.aujourdhui());
    r.gestionRecettes = m_gestion;
    // A combo box without a choice has index -1; the clamp turns it into 0, "Tous", and keeps the
    // cast within the three states.
    r.etat = static_cast<retours::EtatPaiements>(std::clamp(cbEtat->currentIndex(), 0, 2));
    return r;
}

// Loads the list, or stops the load under way. The method is entered a second time when the button
// is clicked during processEvents: that inner call only raises m_arretDemande and returns, and the
// outer loop ends at its next test, keeping the rows already shown.
void M_VIT_TP::btRechercher_Click() {
    if (m_chargement) {
        m_arretDemande = true;
        return;
    }
    // Cleared at each start, otherwise a stop asked during the previous load would end this one
    // before its first row.
    m_arretDemande = false;
    // These could close the window or start another search during the load. btRechercher stays
    // enabled, as it is now the way to stop.
    for (QWidget* w : std::initializer_list<QWidget*>{btQuit, CbPlages, cbEtat})
        w->setEnabled(false);
    // Kept to be restored at the end, because the tooltip depends on the mode.
    const QString libelle = btRechercher->text(), bulle = btRechercher->toolTip();
    m_chargement = true;
    btRechercher->setText(QStringLiteral("&Arrêter"));
    btRechercher->setToolTip(QStringLiteral("Arrête le chargement de la liste"));
    setWindowTitle(m_titre + QStringLiteral(" - Chargement de la liste, en cours..."));
    dialogues::definirPointeur(dialogues::Pointeur::Sablier);

    const retours::RecherchePaiements r = ConstruireRequetePaiements();
    Liste_Paiement->setRowCount(0);
    db::Recordset rs;
    const db::Erreur e = m_ctx.bases.BaseGroupe.ouvrirRequete(
        retours::RequetePaiements(r), retours::ValeursRequetePaiements(r), rs, db::TypeRecordset::Snapshot);
    if (e.echec()) {
        // The normal pointer comes back before the message box, which waits for the user. The
        // method then goes on to the common end, so that the buttons are restored after a failure
        // too.
        dialogues::definirPointeur(dialogues::Pointeur::Defaut);
        m_ctx.ihm().message({QStringLiteral("Erreur %1 lors de l'accès à la table PAIEMENTS.\r\n%2")
                                 .arg(e.numero)
                                 .arg(e.description),
                             QStringLiteral("Lecture des règlements Tiers Payants"),
                             dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
    } else {
        // Without this the table could be repainted for each inserted row.
        Liste_Paiement->setUpdatesEnabled(false);
        int n = 0;
        for (rs.premier(); rs.courant() && !m_arretDemande; rs.suivant()) {
            const QStringList cellules = retours::CellulesPaiement(rs);
            const int ligne = Liste_Paiement->rowCount();
            Liste_Paiement->insertRow(ligne);
            const bool affecte = cellules.value(retours::kColonneAffect) == QLatin1String("O");
            for (int c = 0; c < cellules.size(); ++c) {
                auto* item = new QTableWidgetItem(cellules[c]);
                // In management mode, payments already assigned ("O") are blue and the others
                // black; the viewing mode keeps the default colour.
                if (m_gestion) item->setForeground(affecte ? QColor(0, 0, 255) : QColor(Qt::black));
                Liste_Paiement->setItem(ligne, c, item);
            }
            Liste_Paiement->setCurrentCell(ligne, 0);
            // Every 100 rows the table is repainted and pending events run, including a click on
            // the stop button. With 250 rows this happens at 100 and 200, so a click made at row
            // 120 takes effect at row 200. Before the window's loop starts, this is skipped.
            if (++n % 100 == 0 && !m_avantBoucle) {
                Liste_Paiement->setUpdatesEnabled(true);
                QCoreApplication::processEvents();
                Liste_Paiement->setUpdatesEnabled(false);
            }
        }
        Liste_Paiement->setUpdatesEnabled(true);
        Liste_Paiement->resizeColumnsToContents();
        rs.fermer();
    }
    dialogues::definirPointeur(dialogues::Pointeur::Defaut);
    for (QWidget* w : std::initializer_list<QWidget*>{btQuit, CbPlages, cbEtat})
        w->setEnabled(true);
    m_chargement = false;
    btRechercher->setText(libelle);
    btRechercher->setToolTip(bulle);
    setWindowTitle(m_titre);
    MajBoutonsPaiement();
}

// Brings the buttons in line with the table: printing needs at least one row, Traiter a selected
// payment whose assignment column is "N".
void M_VIT_TP::MajBoutonsPaiement() {
    btImprimer->setEnabled(Liste_Paiement->rowCount() > 0);
    const QList<QTableWidgetItem*> choisis = Liste_Paiement->selectedItems();
    const int ligne = choisis.isEmpty() ? -1 : choisis.front()->row();
    // item() returns null for a cell that was never filled, hence the test on affect before its
    // text is read.
    const QTableWidgetItem* affect =
        ligne < 0 ? nullptr : Liste_Paiement->item(ligne, retours::kColonneAffect);
    btAffecter->setEnabled(affect && affect->text() == QLatin1String("N"));
}

void M_VIT_TP::btImprimer_Click() {
    // Events that run during a load can bring a click here while the table is still being filled.
    if (m_chargement || Liste_Paiement->rowCount() == 0) return;
    // The period and state as the boxes say now, which may differ from the list shown.
    retours::ImprimerListePaiements(m_ctx, ConstruireRequetePaiements());
}

void M_VIT_TP::reject() {
    // Closing now could destroy the window while btRechercher_Click is still running further up
    // the stack, so Escape does nothing until the load ends.
    if (m_chargement) return;
    const int code = CbPlages->currentIndex();
    // Same limits as at the opening: with index 0, or -1 for no choice, the period saved earlier
    // is kept.
    if (code >= 1 && code <= 13)
        EnregistrePeriodeParDefaut(m_ctx.PeriodesParDefaut, m_ctx.bases, kListePaiements,
                                   static_cast<std::int16_t>(code));
    FenetreActivee::reject();
}

void M_VIT_TP::closeEvent(QCloseEvent* e) {
    if (m_chargement) {
        // The close box obeys the same rule as Escape: the event is refused, and the window stays
        // open until the load has ended.
        e->ignore();
        return;
    }
    FenetreActivee::closeEvent(e);
}
