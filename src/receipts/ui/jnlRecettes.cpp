/*
 * Searches the payments that match the frame's criteria, shows them with their totals and prints
 * them with or without the patients' names. RemplirListeJournal does the search into m_liste,
 * which the table model, the totals and the printing all read, while m_criteres keeps the criteria
 * that list was built with. The search lets events through as it runs, so the same button can stop
 * it, and m_chargement holds back closing and printing meanwhile. Changes of criteria start a
 * search only once m_fenetreActivee is set, after the window is first shown.
 */
#include "receipts/ui/jnlRecettes.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/MonnaieCourante.h"
#include "common/Parametres.h"
#include "common/Periodes.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/ListePeriodes.h"
#include "foundation/Dates.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"
#include "platform/dialogs/Pointeur.h"
#include "printing/Impressions.h"
#include "printing/ServicesImpression.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/TablesEdition.h"
#include "receipts/ui/CadreCriteresPaiements.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace journal;

namespace {

const QString kTitre = QStringLiteral("Journal des recettes");
// The list's period in the defaults of PARAMETRES 79.
constexpr std::int16_t kListePeriode = 7;
// The widths as designed, in the list's units (average characters).
constexpr double kLargeurs[kNbColonnes] = {17.8, 10, 16.8, 48.2, 20.6, 16.2, 13.2, 30};
// Room for the vertical scroll bar once the rows pass the list's height.
constexpr double kBarreDefilement = 3.5;
// Above this count the name column gives up kBarreDefilement: 15 rows leave it at full width, 16
// rows take 3.5 units off.
constexpr int kLignesVisibles = 15;

// A formula's text value, in the double quotes the report reads it in.
QString entreGuillemets(QString texte) {
    // Quotes inside the text are doubled so that they do not end the value early: a"b becomes
    // "a""b".
    return u'"' + texte.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

jnlRecettes::jnlRecettes(ContexteExecution& ctx, QWidget* parent)
    : FenetreActivee(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                 Qt::WindowCloseButtonHint),
      m_ctx(ctx), m_recettes(Recettes(ctx)) {
    setObjectName(QStringLiteral("jnlRecettes"));
    setWindowTitle(kTitre);

    CadreCriteresPaiements::Types types;
    for (const TypePaiement& t : TypesPaiement())
        types.append({QString::fromUtf8(t.libelle), t.valeur});
    m_cadre = new CadreCriteresPaiements(ctx, CadreCriteresPaiements::Disposition::UneLigne, types, this);
    CbPlages = m_cadre->CbPlages;
    DateDeb = m_cadre->DateDeb;
    DateFin = m_cadre->DateFin;
    cbTypePaiement = m_cadre->cbTypePaiement;
    cbMonnaie = m_cadre->cbMonnaie;

    lstOperations = new QTableView(this);
    lstOperations->setObjectName(QStringLiteral("lstOperations"));
    m_modele.definirEntetes(EntetesColonnes());
    m_modele.definirAlignement(kColDate, Qt::AlignCenter);
    m_modele.definirAlignement(kColMontant, Qt::AlignRight);
    m_modele.definirAlignement(kColHorsConv, Qt::AlignCenter);
    // Both functions read m_liste at the time of the call, so the model must be refreshed whenever
    // m_liste is replaced or refilled, or the view would go on with the old row count.
    m_modele.montrer(
        [this] { return static_cast<int>(m_liste.lignes.size()); },
        [this](int l, int c) { return m_liste.lignes.at(l).cellules.at(static_cast<std::size_t>(c)); });
    lstOperations->setModel(&m_modele);
    lstOperations->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstOperations->setSelectionMode(QAbstractItemView::SingleSelection);
    lstOperations->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstOperations->verticalHeader()->hide();
    lstOperations->verticalHeader()->setDefaultSectionSize(lstOperations->fontMetrics().height() + 4);
    lstOperations->setWordWrap(false);
    // Hiding and sizing columns come after setModel, since the header has no columns to act on
    // before it has a model.
    lstOperations->setColumnHidden(kColTri, true);
    lstOperations->setColumnHidden(kColID, true);
    lstOperations->setMinimumSize(600, 280);
    const int unite = lstOperations->fontMetrics().averageCharWidth();
    // Units become pixels through the average character width, reduced by a tenth: a width of 10
    // with 6-pixel characters gives 10 x 6 x 0.9 = 54 pixels.
    for (int c = kColDate; c < kNbColonnes; ++c)
        lstOperations->setColumnWidth(c, static_cast<int>(kLargeurs[c] * unite * 0.9));

    auto* Label7 = new QLabel(QStringLiteral("Montant total :"), this);
    Label7->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label9 = new QLabel(this);
    Label9->setObjectName(QStringLiteral("Label9"));
    auto* Label8 = new QLabel(QStringLiteral("Dont hors convention :"), this);
    Label8->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotalHorsConv = new QLabel(this);
    lblTotalHorsConv->setObjectName(QStringLiteral("lblTotalHorsConv"));
    lblTotalHorsConv->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label10 = new QLabel(this);
    Label10->setObjectName(QStringLiteral("Label10"));

    auto bouton = [this](const QString& texte, const char* nom, const QString& aide) {
        auto* b = new QPushButton(texte, this);
        b->setObjectName(QString::fromLatin1(nom));
        b->setToolTip(aide);
        b->setAutoDefault(false);
        return b;
    };
    btRechercher = bouton(QStringLiteral("&Rechercher"), "btRechercher",
                          QStringLiteral("Remplir la liste en fonction des critères de sélection indiqués"));
    btRechercher->setDefault(true);
    btImprimer =
        bouton(QStringLiteral("&Imprimer"), "btImprimer", QStringLiteral("Imprimer le journal de recettes"));
    btFermer = bouton(QStringLiteral("&Fermer"), "btFermer", {});
    mnu_Imp = new QMenu(this);
    mnu_Imp->setObjectName(QStringLiteral("mnu_Imp"));
    mnu_Imp_std = mnu_Imp->addAction(QStringLiteral("Avec les noms de patients"));
    mnu_Imp_std->setObjectName(QStringLiteral("mnu_Imp_std"));
    mnu_Imp_SansNom = mnu_Imp->addAction(QStringLiteral("Sans les noms de patients"));
    mnu_Imp_SansNom->setObjectName(QStringLiteral("mnu_Imp_SansNom"));

    auto* totaux = new QGridLayout;
    totaux->addWidget(Label7, 0, 0);
    totaux->addWidget(lblTotal, 0, 1);
    totaux->addWidget(Label9, 0, 2);
    totaux->addWidget(Label8, 1, 0);
    totaux->addWidget(lblTotalHorsConv, 1, 1);
    totaux->addWidget(Label10, 1, 2);
    totaux->setColumnMinimumWidth(1, 90);
    auto* bas = new QHBoxLayout;
    bas->addLayout(totaux);
    bas->addStretch();
    bas->addWidget(btRechercher);
    bas->addWidget(btImprimer);
    bas->addWidget(btFermer);
    auto* tout = new QVBoxLayout(this);
    tout->addWidget(m_cadre);
    tout->addWidget(lstOperations, 1);
    tout->addLayout(bas);
    m_rechercher.retenir(btRechercher);

    // Load.
    OuvrirBasePaiements(m_recettes, m_ctx.bases, m_ctx.requete, m_ctx.ihm(), true);

    connect(CbPlages, &QComboBox::currentIndexChanged, this, &jnlRecettes::periodeChoisie);
    connect(cbTypePaiement, &QComboBox::currentIndexChanged, this, &jnlRecettes::critereChoisi);
    connect(cbMonnaie, &QComboBox::currentIndexChanged, this, &jnlRecettes::critereChoisi);
    connect(btRechercher, &QPushButton::clicked, this, &jnlRecettes::RemplirListeJournal);
    connect(btImprimer, &QPushButton::clicked, this, &jnlRecettes::imprimer);
    connect(mnu_Imp_std, &QAction::triggered, this, [this] { ImprimerJournal(true); });
    connect(mnu_Imp_SansNom, &QAction::triggered, this, [this] { ImprimerJournal(false); });
    connect(btFermer, &QPushButton::clicked, this, &jnlRecettes::reject);
    m_cadre->reglerDates(btFermer);

    MajBoutonImprimer();
    AfficherTotaux();
    // Comes after the connections, so that a change of period reaches periodeChoisie and its
    // bounds get into the date boxes. No search starts from it, as the window is not yet
    // activated.
    m_cadre->choisirPeriodeParDefaut(kListePeriode);
    m_largeurNomCourante = kLargeurs[kColNom];
}

jnlRecettes::~jnlRecettes() {
    // The model is a member and is destroyed before the child widgets, which the base class
    // deletes later. The view lets go of it while both still exist.
    lstOperations->setModel(nullptr);
}

void jnlRecettes::premiereActivation() {
    {
        // The two choices are set together without signals, so neither one can start a search
        // while the other is still missing.
        const QSignalBlocker t(cbTypePaiement);
        const QSignalBlocker m(cbMonnaie);
        cbTypePaiement->setCurrentIndex(1);
        cbMonnaie->setCurrentIndex(MonnaieCourante(m_ctx.requete) == kMonnaieEuro ? 1 : 0);
    }
    // The first list loads once the window's own loop runs, so that a close
    // asked while it is being shown is not lost; a search asked before that
    // turn of the loop is the first list.
    QTimer::singleShot(0, this, [this] {
        m_fenetreActivee = true;
        // The window may have been closed before this turn of the loop; there is then nothing to
        // load.
        if (!isVisible()) return;
        // Both tests matter: during a load, another call to RemplirListeJournal would be taken as
        // a request to stop it, and after one it would run the same search twice.
        if (!m_chargement && !m_listeChargee) RemplirListeJournal();
    });
}

void jnlRecettes::periodeChoisie(int index) {
    // The order of the test counts: bornesPeriode must run even before activation, because it
    // writes the dates. It returns false for typed dates, and no search starts then, the user
    // having yet to enter them.
    if (m_cadre->bornesPeriode(index) && m_fenetreActivee) RemplirListeJournal();
}

void jnlRecettes::critereChoisi() {
    if (m_fenetreActivee) RemplirListeJournal();
}

// btRechercher is left out because it serves as the stop button during a load. The lists are
// disabled because a change in them would call RemplirListeJournal and so stop the search instead
// of starting another.
void jnlRecettes::chargerEtat(bool enCours) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{btImprimer, btFermer, cbMonnaie, CbPlages, cbTypePaiement})
        w->setEnabled(!enCours);
    m_chargement = enCours;
    m_rechercher.montrerChargement(*this, kTitre, enCours);
}

void jnlRecettes::RemplirListeJournal() {
    // Reached from the processEvents call below, when the button is pressed during a load. This
    // inner call only raises the flag; the outer one, still running, finishes the work.
    if (m_chargement) {
        m_arreter = true;
        return;
    }
    CadreCriteresPaiements::Lus lus;
    // Refused or incomplete criteria leave the list, its totals and m_criteres as they were.
    if (!m_cadre->lire(lus)) return;
    m_arreter = false;
    m_listeChargee = true;
    chargerEtat(true);
    // Kept beside the list because the boxes can be changed afterwards without a new search; the
    // totals and the printed journal must describe the rows on screen.
    m_criteres.debut = lus.debut;
    m_criteres.fin = lus.fin;
    m_criteres.typePaiement = lus.typePaiement;
    m_criteres.monnaie = lus.monnaie;

    dialogues::definirPointeur(dialogues::Pointeur::Sablier);
    // The old rows are dropped and the model refreshed before the search, as events handled during
    // it can repaint the view.
    m_liste = Liste{};
    m_modele.rafraichir();
    RechercherPaiementsJournal(m_recettes, m_ctx.bases, m_ctx.requete, m_ctx.ihm(), m_criteres, m_liste,
                               [this] {
                                   // Lets the stop button and repainting work during the search.
                                   // The value returned below is m_arreter, which a second press
                                   // of the button sets.
                                   QCoreApplication::processEvents();
                                   if (pendantChargement)
                                       pendantChargement(static_cast<int>(m_liste.nbLignes));
                                   return m_arreter;
                               });
    m_modele.rafraichir();
    lstOperations->setCurrentIndex({});
    dialogues::definirPointeur(dialogues::Pointeur::Defaut);
    // Computed from the designed width each time, not from the current one, so repeated searches
    // do not keep narrowing the column.
    m_largeurNomCourante = kLargeurs[kColNom] - (m_liste.nbLignes > kLignesVisibles ? kBarreDefilement : 0);
    lstOperations->setColumnWidth(
        kColNom,
        static_cast<int>(m_largeurNomCourante * lstOperations->fontMetrics().averageCharWidth() * 0.9));

    // Must precede MajBoutonImprimer: it enables the print button along with the others, and that
    // method then disables it again if the list is empty.
    chargerEtat(false);
    AfficherTotaux();
    MajBoutonImprimer();
}

void jnlRecettes::AfficherTotaux() {
    lblTotal->setText(FormatMontant2(m_liste.totalListe));
    // The unit is worked out for each total from its own amount, and from the currency of the
    // search, not the one now selected in the box.
    Label9->setText(UniteTotal(m_criteres.monnaie, m_liste.totalListe));
    lblTotalHorsConv->setText(FormatMontant2(m_liste.totalHorsConv));
    Label10->setText(UniteTotal(m_criteres.monnaie, m_liste.totalHorsConv));
}

void jnlRecettes::MajBoutonImprimer() {
    btImprimer->setEnabled(m_liste.nbLignes > 0);
}

void jnlRecettes::imprimer() {
    if (m_chargement) return;
    // popup returns at once and the choice arrives later through the actions, so ImprimerJournal
    // makes its own test for a running load.
    mnu_Imp->popup(QCursor::pos());
}

// Copies the list into the edition table, sets the report's formulas, prints, then empties the
// table. It prints m_liste as shown, including one cut short by a stop, and runs no new search.
void jnlRecettes::ImprimerJournal(bool noms) {
    if (m_chargement) return;
    // The run's rows only; a failed fill prints nothing rather than
    // another journal's rows or an empty one.
    if (!RemplirTableJournal(m_recettes, m_ctx.bases, m_ctx.ihm(), m_liste, m_criteres.monnaie, noms)) return;
    const ServicesImpression services = ServicesImpressionDe(m_ctx);
    // A reference, so the values go straight into the formulas that ImprimerEtat is given through
    // services. They must be set before that call.
    FormulesEtat& f = services.impressions.FormulesEdition;
    f.MonnaieDuMontant =
        entreGuillemets(m_criteres.monnaie == 1 ? QStringLiteral("Euros") : QStringLiteral("Francs"));
    f.Titre = entreGuillemets(TitreJournal(m_criteres.typePaiement, m_criteres.debut, m_criteres.fin));
    f.NomPS = entreGuillemets(parametres::LireParametre(m_ctx.bases, CodeParametre::NomPS));
    // A number, so it goes in without the quotes that the text formulas need.
    f.Type = m_criteres.typePaiement;
    QString destination = parametres::LireParametre(m_ctx.bases, CodeParametre::ImprimanteRecettes);
    QString etats = m_ctx.requete.RepApplication;
    QString base = m_ctx.requete.RepBaseGroupe;
    ImprimerEtat(services, noms ? kEtatAvecNoms : kEtatSansNoms, destination, etats, base,
                 {{kChampEdition, CleEditionRecettes(m_recettes)}});
    // Done only after ImprimerEtat has returned, since the report is selected by this run's
    // edition key and needs its rows until then.
    ViderEditionRecettes(m_recettes, m_ctx.bases, QStringLiteral("JOURNAL"));
}

void jnlRecettes::reject() {
    // Escape during a load does nothing; the user has to stop the search first. Outside a load,
    // the selected period is stored as this list's default before closing.
    if (m_chargement) return;
    m_cadre->enregistrerPeriode(kListePeriode);
    done(QDialog::Rejected);
}

void jnlRecettes::closeEvent(QCloseEvent* e) {
    if (m_chargement) {
        // The load is still running further up the call stack and will use this window's members
        // when it resumes, so the window must not close under it.
        e->ignore();
        return;
    }
    FenetreActivee::closeEvent(e);
}
