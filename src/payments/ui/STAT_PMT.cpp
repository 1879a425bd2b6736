/*
 * Searches the acts of a period, lists them in a detailed or a classic layout, counts them by
 * category and prints the list. Frame1 drives the search: it is given RemplirListeActes to load
 * m_liste and apresRecherche to refresh the counters and buttons. Two sets of criteria live side
 * by side: m_criteres is for the next search, m_criteresListe describes the list on screen and
 * decides its columns and its print. The details and the graph are both built from the act table
 * held in m_liste.
 */
#include "payments/ui/STAT_PMT.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/Parametres.h"
#include "common/Periodes.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/ListePeriodes.h"
#include "foundation/Dates.h"
#include "payments/ui/BlocCriteres.h"
#include "payments/ui/Graph.h"
#include "payments/ui/InfosActes.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"
#include "platform/dialogs/Pointeur.h"
#include "printing/Impressions.h"
#include "printing/ServicesImpression.h"
#include "printing/TravauxImpression.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace statistiques;

namespace {

const QString kTitre = QStringLiteral("Statistiques");
constexpr std::int16_t kEtatListeSoins = 4;
} // namespace

STAT_PMT::STAT_PMT(ContexteExecution& ctx, bool afficherBouton, QWidget* parent)
    : FenetreActivee(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                 Qt::WindowCloseButtonHint),
      bAfficherBouton(afficherBouton), m_ctx(ctx), m_recettes(Recettes(ctx)) {
    setObjectName(QStringLiteral("STAT_PMT"));
    setWindowTitle(kTitre);

    Frame1 = new BlocCriteres(ctx, criteres::FenetreListe::StatPmt, this);
    CbPlages = Frame1->CbPlages;
    DateDeb = Frame1->DateDeb;
    DateFin = Frame1->DateFin;
    txtNumDossier = Frame1->txtNumDossier;
    Bouton_Recherche = Frame1->Bouton_Recherche;
    bt_quit = Frame1->bt_quit;

    Liste_Facture = new QTableView(this);
    Liste_Facture->setObjectName(QStringLiteral("Liste_Facture"));
    // The callbacks read m_liste at the moment of each request, so replacing the list needs no new
    // binding, just a rafraichir.
    m_modele.montrer([this] { return static_cast<int>(m_liste.lignes.size()); },
                     [this](int l, int c) { return m_liste.lignes.at(l).at(static_cast<std::size_t>(c)); });
    Liste_Facture->setModel(&m_modele);
    Liste_Facture->setSelectionBehavior(QAbstractItemView::SelectRows);
    Liste_Facture->setSelectionMode(QAbstractItemView::SingleSelection);
    Liste_Facture->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Liste_Facture->verticalHeader()->hide();
    Liste_Facture->verticalHeader()->setDefaultSectionSize(Liste_Facture->fontMetrics().height() + 4);
    Liste_Facture->setWordWrap(false);
    Liste_Facture->setMinimumSize(580, 260);

    auto* Frame2 = new QGroupBox(this);
    lblConsult = new QLabel(QStringLiteral("0"), Frame2);
    lblConsult->setObjectName(QStringLiteral("lblConsult"));
    lblVisites = new QLabel(QStringLiteral("0"), Frame2);
    lblVisites->setObjectName(QStringLiteral("lblVisites"));
    lblAutres = new QLabel(QStringLiteral("0"), Frame2);
    lblAutres->setObjectName(QStringLiteral("lblAutres"));
    auto bouton = [](QWidget* dans, const QString& texte, const char* nom, const QString& aide) {
        auto* b = new QPushButton(texte, dans);
        b->setObjectName(QString::fromLatin1(nom));
        b->setToolTip(aide);
        b->setAutoDefault(false);
        return b;
    };
    btDetails =
        bouton(Frame2, QStringLiteral("Détails"), "btDetails", QStringLiteral("Détail des actes effectués"));
    btGraph = bouton(Frame2, QStringLiteral("Graphique"), "btGraph",
                     QStringLiteral("Représentation graphique des actes effectués"));
    auto* g2 = new QGridLayout(Frame2);
    // The counter runs across one grid row: captions land in columns 0, 2 and 4, their values in
    // 1, 3 and 5, and the two buttons in 6 and 7.
    int col = 0;
    for (auto [texte, label] : {std::pair{QStringLiteral("Consultations :"), lblConsult},
                                std::pair{QStringLiteral("Visites :"), lblVisites},
                                std::pair{QStringLiteral("Autres :"), lblAutres}}) {
        g2->addWidget(new QLabel(texte, Frame2), 0, col++);
        label->setMinimumWidth(60);
        g2->addWidget(label, 0, col++);
    }
    g2->addWidget(btDetails, 0, col++);
    g2->addWidget(btGraph, 0, col++);
    cmdModeAffichage = bouton(this, QStringLiteral("Vers Affichage Classique"), "cmdModeAffichage", {});
    btImprimeListe =
        bouton(this, QStringLiteral("&Imprimer"), "btImprimeListe", QStringLiteral("Imprime la liste"));
    auto* bas = new QHBoxLayout;
    bas->addWidget(Frame2);
    bas->addStretch();
    bas->addWidget(cmdModeAffichage);
    bas->addWidget(btImprimeListe);
    bas->addWidget(bt_quit);
    auto* tout = new QVBoxLayout(this);
    tout->addWidget(Frame1);
    tout->addWidget(Liste_Facture, 1);
    tout->addLayout(bas);

    // Load.
    m_criteres.mode = kAffichageDetaille;
    // The button that switches layouts is shown if the opener asked for it; otherwise the window
    // stays in the detailed mode set just above.
    cmdModeAffichage->setVisible(bAfficherBouton);
    definirColonnes();
    ActualiserBoutons();

    connect(btDetails, &QPushButton::clicked, this, &STAT_PMT::AfficherDetails);
    connect(btGraph, &QPushButton::clicked, this, &STAT_PMT::AfficherGraphique);
    connect(cmdModeAffichage, &QPushButton::clicked, this, &STAT_PMT::changerAffichage);
    connect(btImprimeListe, &QPushButton::clicked, this, &STAT_PMT::ImprimerListe);
    Frame1->definirRemplissage([this](const criteres::Criteres& c) { RemplirListeActes(c); });
    Frame1->definirApres([this] { apresRecherche(); });
    // The mode button is not in this list: it can be pressed during a load, a case
    // changerAffichage provides for.
    Frame1->definirControlesDesactives({btDetails, btGraph, btImprimeListe, bt_quit, CbPlages});
    Frame1->charger();
}

STAT_PMT::~STAT_PMT() {
    // The view is a child widget and is deleted after the member m_modele, so it has to let go of
    // the model here.
    Liste_Facture->setModel(nullptr);
}

void STAT_PMT::definirColonnes() {
    // The layout follows the mode of the list shown, not the one chosen for the next search, so
    // headers and cells agree while a new search is running.
    const QStringList entetes = EntetesColonnes(m_criteresListe.mode);
    m_modele.definirEntetes(entetes);
    const QList<double> largeurs = LargeursColonnes(m_criteresListe.mode);
    const int unite = Liste_Facture->fontMetrics().averageCharWidth();
    for (int c = 0; c < entetes.size(); ++c) {
        // Column 0 is kept in the model but hidden, and its width is left alone. The others are
        // scaled from average characters: 20 in a font averaging 6 pixels gives 20 * 6 * 0.9 = 108
        // pixels.
        Liste_Facture->setColumnHidden(c, c == 0);
        if (c > 0) Liste_Facture->setColumnWidth(c, static_cast<int>(largeurs.at(c) * unite * 0.9));
    }
    const bool detaille = m_criteresListe.mode != kAffichageClassique;
    m_modele.definirAlignement(1, Qt::AlignCenter);
    // Columns 4 and 5 are right-aligned in the detailed layout, column 4 alone in the classic one.
    m_modele.definirAlignement(detaille ? 5 : 4, Qt::AlignRight);
    if (detaille) m_modele.definirAlignement(4, Qt::AlignRight);
}

void STAT_PMT::premiereActivation() {
    Frame1->premiereActivation();
}

bool STAT_PMT::chargementEnCours() const {
    return Frame1->enCours();
}

void STAT_PMT::Rechercher() {
    Frame1->Rechercher();
}

void STAT_PMT::RemplirListeActes(const criteres::Criteres& c) {
    m_criteres.debut = c.debut;
    m_criteres.fin = c.fin;
    m_criteres.dossier = c.dossier;
    // The mode of the lines being loaded: the mode button may change the
    // next one's meanwhile.
    const std::int32_t mode = m_criteres.mode;
    // The load fills a local list while the view keeps reading m_liste, so a repaint during a
    // pause finds complete rows.
    statistiques::Liste nouvelle;
    const bool ouverte = statistiques::RemplirListeActes(
        m_recettes, m_ctx.bases, m_ctx.requete, m_ctx.ihm(), m_criteres, nouvelle, [this, &nouvelle] {
            // The stop flag is read again after the hook, because the hook may itself ask for a
            // stop; either answer ends the pause with true.
            const bool arret = Frame1->pause();
            if (pendantChargement) pendantChargement(static_cast<int>(nouvelle.lignes.size()));
            return arret || Frame1->arretDemande();
        });
    if (ouverte) {
        // The list and the criteria describing it change together. The mode saved at the start
        // then overrides the copy: if the user pressed the mode button during a detailed load,
        // m_criteres already says classic, yet these rows are still detailed. The columns are
        // redefined last because they read that mode.
        m_liste = std::move(nouvelle);
        m_criteresListe = m_criteres;
        m_criteresListe.mode = mode;
        definirColonnes();
    } else {
        // The base closed: the former lines stay, counting nothing.
        m_liste.actes.clear();
    }
    // This count can differ from m_liste.lignes.size(): when the base is not open the former rows
    // stay visible but count as 0, which disables printing and skips the selection below.
    m_lignesChargees = ouverte ? static_cast<std::int32_t>(m_liste.lignes.size()) : 0;
    m_modele.rafraichir();
    if (m_lignesChargees > 0) {
        Liste_Facture->setFocus();
        Liste_Facture->selectRow(m_lignesChargees - 1);
    }
}

void STAT_PMT::apresRecherche() {
    // The counters are recomputed from the act table, which RemplirListeActes has emptied if the
    // base was closed, so they do not keep the figures of an earlier search.
    m_compteurs = CompterCategories(m_liste.actes);
    lblConsult->setText(QString::number(m_compteurs.consultations));
    lblVisites->setText(QString::number(m_compteurs.visites));
    lblAutres->setText(QString::number(m_compteurs.autres));
    ActualiserBoutons();
}

void STAT_PMT::ActualiserBoutons() {
    // Details and graph depend on acts having been counted, printing on rows having been loaded;
    // the two conditions are independent.
    btDetails->setEnabled(m_compteurs.total() > 0);
    btGraph->setEnabled(m_compteurs.total() > 0);
    btImprimeListe->setEnabled(m_lignesChargees != 0);
}

void STAT_PMT::changerAffichage() {
    // During a load the new mode stops it and applies from the next search.
    if (m_criteres.mode == kAffichageDetaille) {
        // The caption names the layout the next press leads to, not the current one, so it must be
        // changed together with the mode.
        m_criteres.mode = kAffichageClassique;
        cmdModeAffichage->setText(QStringLiteral("Vers Affichage Affiné"));
    } else {
        m_criteres.mode = kAffichageDetaille;
        cmdModeAffichage->setText(QStringLiteral("Vers Affichage Classique"));
    }
    Rechercher();
}

void STAT_PMT::AfficherDetails() {
    // The act table belongs to the list being replaced, so neither this window nor the graph opens
    // during a load.
    if (chargementEnCours()) return;
    InfosActes fenetre(this);
    // The window is filled before it is handed over for display, and lives on the stack until this
    // method returns.
    fenetre.remplir(m_liste.actes);
    m_ctx.ihm().fenetre(fenetre);
}

void STAT_PMT::AfficherGraphique() {
    if (chargementEnCours()) return;
    Graph fenetre(this);
    // The graph receives columns already computed from the act table and does not read the table
    // itself.
    fenetre.definirColonnes(ColonnesGraphique(m_liste.actes));
    m_ctx.ihm().fenetre(fenetre);
}

void STAT_PMT::ImprimerListe() {
    // The base is tested again here because it may have closed since the search, and the print
    // reads it anew.
    if (chargementEnCours() || !BaseComptaEstOuverte(m_recettes) || m_lignesChargees == 0) return;
    // The paper is the list the screen shows: the criteria of its search,
    // whatever the boxes hold since; its pages are those it prints.
    const statistiques::Criteres& c = m_criteresListe;
    QList<std::int64_t> lignes;
    // A failed read is reported with its number and text and ends the print, before any page is
    // counted.
    if (const db::Erreur e = LignesImpression(m_ctx.bases, c, lignes); e.echec()) {
        m_ctx.ihm().message({QStringLiteral("Erreur %1\r\n%2").arg(e.numero).arg(e.description),
                             QStringLiteral("Lecture des informations"), dialogues::Icone::Exclamation,
                             dialogues::Boutons::OK, 0});
        return;
    }
    const std::int64_t pages = PagesImpression(c.mode, lignes);
    // Up to 5 pages print without a question; from 6 on the user is asked, and an answer other
    // than Oui gives up the print.
    if (pages > 5 && m_ctx.ihm().message({QStringLiteral("Impression de la liste (%1 pages) ?").arg(pages),
                                          QStringLiteral("Impression"), dialogues::Icone::Question,
                                          dialogues::Boutons::OuiNon, 0}) != dialogues::Reponse::Oui)
        return;
    if (SourceVide(m_ctx.bases, QStringLiteral("FSOINS"))) return;
    // Through an older text of the query the paper would show other
    // amounts than the screen: a query that cannot be renewed stops it.
    if (!RequeteEtatPrete(m_ctx.ihm(), m_ctx.bases.BaseCompta, QStringLiteral("RqListeSoins"),
                          RequeteListeSoins(), QStringLiteral("Impression")))
        return;
    // The search's own criteria, handed to the report: the shared saved
    // query never carries one workstation's patient or dates.
    const bool detaille = c.mode != kAffichageClassique;
    // The pair of date parameters sent depends on the mode, and the report gets just one of the
    // two. The end is passed as the following day: for a search ending on 31 March it is 1 April.
    // A change to the query's end comparison has to take this added day into account.
    ParametresEtat parametres = {
        {detaille ? QStringLiteral("DebutActes") : QStringLiteral("DebutFS"), c.debut},
        {detaille ? QStringLiteral("FinActes") : QStringLiteral("FinFS"), c.fin.addDays(1)},
        {QStringLiteral("Detail"), detaille ? 1 : 0},
    };
    // Without a patient file the parameter is left out altogether rather than sent empty.
    if (!c.dossier.isEmpty()) parametres.append({QStringLiteral("Dossier"), c.dossier});
    QString destination = parametres::LireParametre(m_ctx.bases, CodeParametre::ImprimanteRecettes);
    QString etats = m_ctx.requete.RepApplication;
    QString base = m_ctx.requete.RepBaseGroupe;
    ImprimerEtat(ServicesImpressionDe(m_ctx), kEtatListeSoins, destination, etats, base, parametres);
}

void STAT_PMT::reject() {
    // If the block refuses to close, the window stays open and done is not reached.
    if (!Frame1->fermer()) return;
    done(QDialog::Rejected);
}

void STAT_PMT::closeEvent(QCloseEvent* e) {
    // The fill's callback captures this window and a local list, so closing waits until the load
    // has ended.
    if (chargementEnCours()) {
        e->ignore();
        return;
    }
    FenetreActivee::closeEvent(e);
}
