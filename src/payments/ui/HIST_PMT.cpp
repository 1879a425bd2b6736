/*
 * Shows the history of care sheets and payments in a dialog where the rows can be filtered,
 * sorted, totalled, corrected and printed. The criteria block is handed two functions for its
 * searches: one reads the rows into the model, the other then sorts, merges, totals and selects.
 * Sorting works through a hidden key column, and merged cells are worked out again when the model
 * is reset or reordered. Corrections act on the selected rows and give back an outcome that
 * decides between refreshing the totals and buttons and closing the window. Correction and print
 * handlers return at once while a search runs. A normal close writes the balances of the modified
 * files and the state of "FS non réglées".
 */
#include "payments/ui/HIST_PMT.h"

#include "cards/CaissesAssurance.h"
#include "common/CodesParametres.h"
#include "common/ContexteExecution.h"
#include "common/FichierBorne.h"
#include "common/MonnaieCourante.h"
#include "common/Parametres.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/SelecTypeImp.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "payments/CorrectionsHistorique.h"
#include "payments/ImpressionHistorique.h"
#include "payments/ModeleHistorique.h"
#include "payments/ui/BlocCriteres.h"
#include "printing/Impressions.h"
#include "printing/ServicesImpression.h"
#include "printing/TableEditionFSE.h"
#include "printing/TravauxImpression.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/JournalRecettes.h"
#include "receipts/Recettes.h"
#include "receipts/ServicesRecettes.h"
#include "receipts/SoldesDossiers.h"
#include "receipts/TablesEdition.h"
#include "receipts/TextePaiement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <array>

using namespace historique;

namespace {

// PARAMETRES codes of the history alone: the last state of "FS non
// réglées", and the setting that titles the care date "Date Facture".
constexpr auto kFSNonReglees = static_cast<CodeParametre>(84);
constexpr auto kTitreDateFacture = CodeParametre::TiersPayantFeuillePapier;

const QString kTitre = QStringLiteral("Historique des feuilles de soins et paiements");

// Each entry carries its code as item data, and the filters and the sort read that code, not the
// position. The display order is therefore free: "Gratuit" (3) can stand after "Tiers Payant"
// (99). The first entry ends up chosen.
void remplirListe(QComboBox* liste, const std::initializer_list<std::pair<const char*, int>>& entrees) {
    liste->clear();
    for (const auto& [texte, valeur] : entrees)
        liste->addItem(QString::fromUtf8(texte), valeur);
    liste->setCurrentIndex(0);
}

// A coloured square for the legend. A label does not paint its own background unless
// autoFillBackground is on, so the palette colour would not show without it. The colour is taken
// as opaque, whatever its alpha bits.
QLabel* legende(QWidget* parent, unsigned rgb) {
    auto* l = new QLabel(parent);
    l->setFixedSize(14, 14);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(rgb));
    l->setPalette(p);
    return l;
}

// The paper care sheet of a manual receipt, from the information groups
// stored with it.
void ImprimerFeuilleDeSoinsPapier(ContexteExecution& ctx, std::int32_t idRecette) {
    const db::BasesOuvertes& b = ctx.bases;
    InfosEditionFSE e;
    e.NomPrenomPS = parametres::LireParametre(b, CodeParametre::NomPrenomNormalises);
    e.EnteteLigne1 = parametres::LireParametre(b, CodeParametre::NomPS);
    e.EnteteLigne2 = parametres::LireParametre(b, CodeParametre::AdressePS1);
    e.EnteteLigne3 = parametres::LireParametre(b, CodeParametre::AdressePS2);
    QByteArray groupes;
    // Fills both the printed fields of e and the raw groups; the function passed in turns a
    // scheme, fund and centre into the fund's name.
    LireIdentitePatientFS(Recettes(ctx), ctx.bases, idRecette, e, groupes,
                          [&ctx](const QString& regime, const QString& caisse, const QString& centre) {
                              return LireNomCaisse(ctx, regime, caisse, centre);
                          });
    // Without stored groups there is nothing to lay out on the sheet, so the user is told and
    // nothing goes to the printer.
    if (groupes.isEmpty()) {
        ctx.ihm().message({QStringLiteral("Certaines informations sont manquantes dans la base.\r\n"
                                          "Impossible d'imprimer la feuille de soins papier.\r\n"),
                           QStringLiteral("Impression de la feuille de soins"), dialogues::Icone::Exclamation,
                           dialogues::Boutons::OK, 0});
        return;
    }
    qint16 type = 0;
    ImprimerFeuilleDeSoins(ServicesImpressionDe(ctx), groupes, e, true, QString(), type);
}

} // namespace

SelectionPaiements::SelectionPaiements(QTableView* liste, QObject* parent) : QObject(parent), m_liste(liste) {
    setObjectName(QStringLiteral("selection"));
}

// Replaces the selection by the rows named in a comma-separated list. "#3" is the row of index 3,
// the fourth one; a plain entry is a payment id looked up in kColIdPmt. So "12, #3" selects the
// row of payment 12 and the fourth row. An empty text just clears the selection.
void SelectionPaiements::choisir(const QString& lignes) {
    m_lignes = lignes;
    m_liste->clearSelection();
    QAbstractItemModel& modele = *m_liste->model();
    for (const QString& m : lignes.split(u',', Qt::SkipEmptyParts)) {
        const QString t = m.trimmed();
        const int ligne = t.startsWith(u'#') ? static_cast<int>(ValEntier(t.mid(1)))
                                             : static_cast<int>(RechercherDansListe(modele, kColIdPmt, t));
        // An entry that leads to no existing row is skipped and the others still count.
        if (ligne < 0 || ligne >= modele.rowCount()) continue;
        m_liste->selectionModel()->select(modele.index(ligne, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current cell without touching the selection, so the rows add up and
        // the last valid one ends as the current row. kColDateSoins is used because it is a
        // visible column.
        m_liste->selectionModel()->setCurrentIndex(modele.index(ligne, kColDateSoins),
                                                   QItemSelectionModel::NoUpdate);
    }
}

// Builds the controls, loads their lists and first values, and connects the filters, sort lists
// and buttons last, so that the loading itself sets off no search or correction.
HIST_PMT::HIST_PMT(ContexteExecution& ctx, QWidget* parent) : FenetreActivee(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("HIST_PMT"));
    m_titre = kTitre;
    setWindowTitle(kTitre);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));

    bloc = new BlocCriteres(ctx, criteres::FenetreListe::HistPmt, this);
    bloc->setObjectName(QStringLiteral("Frame1"));
    const auto liste = [this](const char* nom) {
        auto* c = new QComboBox(bloc);
        c->setObjectName(QString::fromLatin1(nom));
        return c;
    };
    cbTypePaiement = liste("cbTypePaiement");
    cbMonnaie = liste("cbMonnaie");
    cbTypeFS = liste("cbTypeFS");
    chkFSsansPmt = new QCheckBox(QStringLiteral("FS non réglées"), bloc);
    chkFSsansPmt->setObjectName(QStringLiteral("chkFSsansPmt"));
    chkFSsansPmt->setToolTip(
        QStringLiteral("Cocher pour afficher également les Feuilles de Soins non payées"));
    // The block's layout must be a QGridLayout, since static_cast takes it on trust. The controls
    // added here use its rows 2 and 3, so the block must leave those rows free.
    auto* grille = static_cast<QGridLayout*>(bloc->layout());
    // A combo box has no caption to hold a mnemonic; as the label's buddy, it gets the focus when
    // the label's shortcut is pressed.
    const auto etiquette = [this](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t, bloc);
        l->setBuddy(buddy);
        return l;
    };
    grille->addWidget(etiquette(QStringLiteral("T&ype de paiement :"), cbTypePaiement), 2, 0);
    grille->addWidget(cbTypePaiement, 2, 1);
    grille->addWidget(etiquette(QStringLiteral("&Monnaie :"), cbMonnaie), 2, 2);
    grille->addWidget(cbMonnaie, 2, 3);
    grille->addWidget(etiquette(QStringLiteral("Feuilles de s&oins :"), cbTypeFS), 3, 0);
    grille->addWidget(cbTypeFS, 3, 1);
    grille->addWidget(chkFSsansPmt, 3, 2, 1, 2);

    auto* Frame3 = new QGroupBox(QStringLiteral("Trier p&ar"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    cbTri = new QComboBox(Frame3);
    cbTri->setObjectName(QStringLiteral("cbTri"));
    cbOrdreTri = new QComboBox(Frame3);
    cbOrdreTri->setObjectName(QStringLiteral("cbOrdreTri"));
    auto* ligneTri = new QVBoxLayout(Frame3);
    ligneTri->addWidget(cbTri);
    ligneTri->addWidget(cbOrdreTri);

    m_modele = new ModeleHistorique(this);
    Liste_Facture = new QTableView(this);
    Liste_Facture->setObjectName(QStringLiteral("Liste_Facture"));
    Liste_Facture->setModel(m_modele);
    // Spans belong to the view and are tied to row numbers, not to the rows' contents. After a
    // reset or a new order they would cover the wrong rows, so both signals recompute them.
    connect(m_modele, &QAbstractItemModel::modelReset, this, &HIST_PMT::appliquerFusions);
    connect(m_modele, &QAbstractItemModel::layoutChanged, this, &HIST_PMT::appliquerFusions);
    Liste_Facture->setSelectionBehavior(QAbstractItemView::SelectRows);
    Liste_Facture->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Liste_Facture->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Liste_Facture->verticalHeader()->hide();
    Liste_Facture->verticalHeader()->setDefaultSectionSize(18);
    // Hidden from the user but still in the model: the handlers read the ids and the sheet number
    // from these cells, and ChangerTri() writes its sort key in kColId.
    for (int c : {kColId, kColIdPmt, kColInfos, kColInfosModif, kColIdSoins, kColPmtGr, kColNumFS})
        Liste_Facture->setColumnHidden(c, true);
    // The design widths, in proportion.
    const std::pair<int, double> largeurs[] = {
        {kColDateSoins, 13.4}, {kColPatient, 21.4}, {kColCotation, 12.2}, {kColDatePmt, 13.4},
        {kColMontant, 11.8},   {kColMonnaie, 3.2},  {kColMode, 18.8},     {kColPayeur, 23.4}};
    // A design unit counts for 7.2 pixels and the fraction is dropped: 13.4 gives 96.48, so 96
    // pixels.
    for (auto [c, l] : largeurs)
        Liste_Facture->setColumnWidth(c, static_cast<int>(l * 7.2));
    // Lets eventFilter() see Delete and Space before the table does.
    Liste_Facture->installEventFilter(this);
    // No pointer is kept here: the window is its parent and deletes it.
    new SelectionPaiements(Liste_Facture, this);

    // Auto-default is turned off so that Enter, pressed elsewhere in the dialog, does not set off
    // a button such as "Supprimer".
    const auto bouton = [this](const QString& t, const char* nom, const QString& bulle) {
        auto* b = new QPushButton(t, this);
        b->setObjectName(QString::fromLatin1(nom));
        b->setToolTip(bulle);
        b->setAutoDefault(false);
        return b;
    };
    btSupprimer = bouton(QStringLiteral("&Supprimer"), "btSupprimer",
                         QStringLiteral("Supprime le paiement sélectionné"));
    btModifier = bouton(QStringLiteral("&Editer"), "btModifier",
                        QStringLiteral("Permet de visualiser / modifier le paiement sélectionné"));
    btModifModeRgl =
        bouton(QStringLiteral("Rè&glement"), "btModifModeRgl",
               QStringLiteral("Change le mode de règlement des paiements Tiers Payant sélectionnés"));
    btImprimer = bouton(QStringLiteral("&Imprimer"), "btImprimer", QStringLiteral("Imprime la liste"));

    auto* Frame2 = new QGroupBox(QStringLiteral("Totaux"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* gt = new QGridLayout(Frame2);
    const QStringList colonnes{
        QStringLiteral("Monnaie paiement"), QStringLiteral("Chèques"),       QStringLiteral("CB"),
        QStringLiteral("Espèces"),          QStringLiteral("Tiers Payants"), QStringLiteral("Autres"),
        QStringLiteral("Total période")};
    for (int c = 0; c < colonnes.size(); ++c) {
        auto* l = new QLabel(colonnes[c], Frame2);
        if (c == 6) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        gt->addWidget(l, 0, c);
    }
    gt->addWidget(new QLabel(QStringLiteral("Francs"), Frame2), 1, 0);
    gt->addWidget(new QLabel(QStringLiteral("Euros"), Frame2), 2, 0);
    // Even indexes are francs (row 1), odd ones euros (row 2), and each pair moves one column
    // right. Index 7 lands in row 2, column 4: the euros of "Tiers Payants". Indexes 10 and 11 are
    // the period's totals. afficherTotaux() relies on this numbering.
    for (int i = 0; i < 12; ++i) {
        lblTotal[i] = new QLabel(QStringLiteral("0,00"), Frame2);
        lblTotal[i]->setObjectName(QStringLiteral("lblTotal_%1").arg(i));
        lblTotal[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gt->addWidget(lblTotal[i], 1 + i % 2, 1 + i / 2);
    }
    auto* legendes = new QHBoxLayout;
    legendes->addWidget(legende(this, kCouleurManuelle));
    legendes->addWidget(new QLabel(QStringLiteral("FS manuelle"), this));
    legendes->addWidget(legende(this, kCouleurElectronique));
    legendes->addWidget(new QLabel(QStringLiteral("FS Electronique"), this));
    legendes->addStretch();

    // Has no place in the layout: btModifier_Click() pops it up under the mouse when a row can be
    // edited in two ways.
    mnu_Edit = new QMenu(QStringLiteral("menu Edit"), this);
    mnu_Edit_Fac = mnu_Edit->addAction(QStringLiteral("&Identification de la recette"));
    mnu_Edit_Pmt = mnu_Edit->addAction(QStringLiteral("&Paiement sélectionné"));
    mnu_Edit->setObjectName(QStringLiteral("mnu_Edit"));
    mnu_Edit_Fac->setObjectName(QStringLiteral("mnu_Edit_Fac"));
    mnu_Edit_Pmt->setObjectName(QStringLiteral("mnu_Edit_Pmt"));

    auto* haut = new QHBoxLayout;
    haut->addWidget(bloc, 1);
    haut->addWidget(Frame3);
    auto* colonneBoutons = new QVBoxLayout;
    // The block's quit button is shown in this column too; once the layouts are joined, the window
    // becomes its parent widget.
    for (QWidget* w :
         std::initializer_list<QWidget*>{btSupprimer, btModifier, btModifModeRgl, btImprimer, bloc->bt_quit})
        colonneBoutons->addWidget(w);
    colonneBoutons->addStretch();
    auto* milieu = new QHBoxLayout;
    milieu->addWidget(Liste_Facture, 1);
    milieu->addLayout(colonneBoutons);
    auto* tout = new QVBoxLayout(this);
    tout->addLayout(haut);
    tout->addLayout(milieu, 1);
    tout->addWidget(Frame2);
    tout->addLayout(legendes);
    setFixedSize(1000, 640);

    // Loading.
    EtatRecettes& recettes = Recettes(m_ctx);
    InitExportCompta(recettes, m_ctx.bases, m_ctx.requete, m_ctx.horloge);
    btModifModeRgl->setVisible(true);
    // Any value but zero ticks the box. reject() writes the state back as "1" or "0".
    chkFSsansPmt->setChecked(ValEntier(parametres::LireParametre(m_ctx.bases, kFSNonReglees)) != 0);
    // While this is set, filtreChoisi() starts no search, so filling the lists cannot read the
    // history before the criteria are ready.
    m_remplissage = true;
    // The data are the payment modes handed to the reader as a filter, with -1 for no choice. 99
    // is also the mode that the selected rows must have before their "Règlement" can be changed.
    remplirListe(cbTypePaiement, {{"Tous", -1},
                                  {"Chèque", 0},
                                  {"Carte Bancaire", 1},
                                  {"Espèces", 2},
                                  {"Virement", 4},
                                  {"Tiers Payant", 99},
                                  {"Gratuit", 3}});
    remplirListe(cbTypeFS, {{"Toutes", 0}, {"Manuelles", 1}, {"Electroniques", 2}});
    remplirListe(cbMonnaie, {{"Toutes", 0}, {"Franc", 1}, {"Euro", 2}});
    remplirListe(cbTri, {{"Ordre naturel", 0},
                         {"Date soins", 1},
                         {"Patient", 2},
                         {"Cotation", 3},
                         {"Date Pmt", 4},
                         {"Montant", 5},
                         {"Monnaie", 6},
                         {"Mode règlement", 7},
                         {"Payeur", 8}});
    remplirListe(cbOrdreTri, {{"Croissant", 0}, {"Décroissant", 1}});
    m_remplissage = false;
    // Here the setting must be exactly 1, unlike the check box above, which accepts any nonzero
    // value.
    const bool dateFacture = ValEntier(parametres::LireParametre(m_ctx.bases, kTitreDateFacture)) == 1;
    m_modele->definirEntetes(EntetesHistorique(dateFacture));

    // These start empty or invalid and LireParamsHPT() changes just what its file gives. A date
    // still invalid is passed on as nullopt, so that the block can tell "no date given" from a
    // real one.
    QString dossier;
    QDate debut;
    QDate fin;
    LireParamsHPT(m_ctx.requete.RepEchange + QStringLiteral("B_HPT.PAR"), dossier, debut, fin);
    bloc->charger(debut.isValid() ? std::optional<QDate>(debut) : std::nullopt,
                  fin.isValid() ? std::optional<QDate>(fin) : std::nullopt, dossier);
    ActualiserBoutonsHistorique();

    bloc->definirControlesDesactives({btSupprimer, btModifier, btImprimer, bloc->bt_quit, cbMonnaie,
                                      bloc->CbPlages, cbTypePaiement, cbTypeFS, cbTri},
                                     {cbOrdreTri});
    // The block decides when to search; these two functions are the window's share of that work,
    // the reading and then the display.
    bloc->definirRemplissage([this](const criteres::Criteres& c) { RemplirListeHistorique(c); });
    bloc->definirApres([this] { apresRecherche(); });

    // activated comes from a choice by the user, not from setCurrentIndex(). That is why
    // RemplirListeHistorique() reads the lists again instead of relying on these handlers.
    connect(cbTypePaiement, &QComboBox::activated, this,
            [this] { filtreChoisi(cbTypePaiement, m_filtreMode); });
    connect(cbMonnaie, &QComboBox::activated, this, [this] { filtreChoisi(cbMonnaie, m_filtreMonnaie); });
    connect(cbTypeFS, &QComboBox::activated, this, [this] { filtreChoisi(cbTypeFS, m_filtreTypeFS); });
    connect(chkFSsansPmt, &QCheckBox::clicked, this, [this] {
        if (bloc->active()) bloc->Rechercher();
    });
    // A new sort reorders the rows already in the model, so the bases are not read again, unlike a
    // change of filter.
    connect(cbTri, &QComboBox::activated, this, [this] {
        if (bloc->active()) ChangerTri();
    });
    connect(cbOrdreTri, &QComboBox::activated, this, [this] {
        if (bloc->active()) ChangerTri();
    });
    // During a search the selection can change as rows go, so the buttons are left alone;
    // apresRecherche() brings them up to date. The selection model is the one made by setModel():
    // replacing the table's model later would leave this connection on the old one.
    connect(Liste_Facture->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!bloc->enCours()) ActualiserBoutonsHistorique();
    });
    connect(Liste_Facture, &QTableView::doubleClicked, this, [this] { EditerPaiement(); });
    connect(btSupprimer, &QPushButton::clicked, this, &HIST_PMT::btSupprimer_Click);
    connect(btModifier, &QPushButton::clicked, this, &HIST_PMT::btModifier_Click);
    connect(btModifModeRgl, &QPushButton::clicked, this, &HIST_PMT::btModifModeRgl_Click);
    connect(btImprimer, &QPushButton::clicked, this, &HIST_PMT::btImprimer_Click);
    connect(mnu_Edit_Fac, &QAction::triggered, this, &HIST_PMT::mnu_Edit_Fac_Click);
    connect(mnu_Edit_Pmt, &QAction::triggered, this, &HIST_PMT::EditerPaiement);
}

HIST_PMT::~HIST_PMT() = default;

// Built afresh for each correction from the window's context, so that the correction functions
// need not know the window.
ServicesRecettes HIST_PMT::services() const {
    return ServicesRecettes{Recettes(m_ctx), m_ctx.bases, m_ctx.requete,
                            m_ctx.horloge,   m_ctx.ihm(), m_ctx.communs};
}

// Reads the file number, the start date and the end date from the first three lines. An output
// whose line is missing, empty or unreadable keeps the value the caller gave it, so callers must
// set their defaults first.
void HIST_PMT::LireParamsHPT(const QString& chemin, QString& sNumdos, QDate& dDate1, QDate& dDate2) {
    // The host's file itself: a link, a special, huge or binary file gives
    // nothing.
    const std::optional<QStringList> lignes = LireLignesBornees(chemin);
    if (!lignes) return;
    // Only the text before the first semicolon counts: "1234 ; abc" gives "1234".
    // QStringList::value() returns an empty string past the last line, so a short file needs no
    // check of its own.
    const auto valeur = [&lignes](int i) { return lignes->value(i).section(u';', 0, 0).trimmed(); };
    if (!valeur(0).isEmpty()) sNumdos = valeur(0);
    for (auto [i, date] : {std::pair{1, &dDate1}, std::pair{2, &dDate2}}) {
        const QDate d = LireDateTexte(valeur(i));
        if (d.isValid()) *date = d;
    }
    // Dates given the wrong way round are put in order, but only when both are known; a single
    // date stays on the side where it was given.
    if (dDate1.isValid() && dDate2.isValid() && dDate1 > dDate2) std::swap(dDate1, dDate2);
}

void HIST_PMT::premiereActivation() {
    bloc->premiereActivation();
}

// Copies the chosen entry's code into filtre; with no entry chosen, the former filter stays. With
// rechercher false it just brings the filter in line with the list, which RemplirListeHistorique()
// needs because it is itself part of a search.
void HIST_PMT::filtreChoisi(QComboBox* liste, std::int16_t& filtre, bool rechercher) {
    if (liste->currentIndex() >= 0) filtre = static_cast<std::int16_t>(liste->currentData().toInt());
    if (rechercher && !m_remplissage) bloc->Rechercher();
}

// Reads the rows that match the criteria and the window's own filters, and returns the count given
// by LireHistorique().
std::int32_t HIST_PMT::RemplirListeHistorique(const criteres::Criteres& c) {
    EtatRecettes& recettes = Recettes(m_ctx);
    OuvrirBasePaiements(recettes, m_ctx.bases, m_ctx.requete, m_ctx.ihm(), true);
    // Checked before the model is emptied: if the base did not open, the rows already on screen
    // stay and the count is 0.
    if (!BaseComptaEstOuverte(recettes)) return 0;
    m_modele->vider();
    FiltresHistorique f;
    f.criteres = c;
    // The lists as they stand: a script may have chosen an entry without its Click.
    filtreChoisi(cbTypePaiement, m_filtreMode, false);
    filtreChoisi(cbMonnaie, m_filtreMonnaie, false);
    filtreChoisi(cbTypeFS, m_filtreTypeFS, false);
    f.mode = m_filtreMode;
    f.monnaie = m_filtreMonnaie;
    f.typeFS = m_filtreTypeFS;
    f.fsSansPmt = chkFSsansPmt->isChecked();
    db::Erreur erreur;
    // Each row is moved into the model as it is read. The second function calls the block's
    // pause() during the reading and hands its answer to the reader.
    const std::int32_t n = LireHistorique(
        m_ctx.bases, f, [this](LigneHistorique&& l) { m_modele->ajouter(std::move(l)); },
        // The list is not redrawn while it fills: its rows are shown once,
        // at the end of the load or at its stop.
        [this] { return bloc->pause(); }, erreur);
    // Done before the error is looked at, so that rows read ahead of a failure are shown behind
    // the message.
    m_modele->publier();
    if (erreur.echec())
        m_ctx.ihm().message({QStringLiteral("Erreur %1\r\n%2").arg(erreur.numero).arg(erreur.description),
                             QStringLiteral("Lecture des informations paiements"),
                             dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
    return n;
}

// The sort comes first because it decides which row is last. The block must no longer be searching
// at this point, or ChangerTri() would return without sorting.
void HIST_PMT::apresRecherche() {
    ChangerTri();
    afficherTotaux();
    ActualiserBoutonsHistorique();
    if (m_modele->rowCount() > 0) {
        // The list ends on its last row, as after Ctrl+End.
        Liste_Facture->setFocus();
        const int derniere = m_modele->rowCount() - 1;
        // Goes through the selection model, so selectionChanged refreshes the buttons once more,
        // now with one row chosen.
        Liste_Facture->selectionModel()->setCurrentIndex(m_modele->index(derniere, kColDateSoins),
                                                         QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        Liste_Facture->scrollToBottom();
    }
}

// Whatever the criterion, the sort is on one column: each row's key text is written in the hidden
// kColId, then the model is sorted on it. With nothing chosen in a list, code 0 applies: natural
// order, ascending.
void HIST_PMT::ChangerTri() {
    const std::int16_t cle =
        static_cast<std::int16_t>(cbTri->currentIndex() < 0 ? 0 : cbTri->currentData().toInt());
    const std::int16_t ordre =
        static_cast<std::int16_t>(cbOrdreTri->currentIndex() < 0 ? 0 : cbOrdreTri->currentData().toInt());
    // Rows may still be arriving, so the new choice is not applied now; apresRecherche() reads
    // both lists again at the end of the search.
    if (bloc->enCours()) return;
    m_cleTri = cle;
    m_ordreTri = ordre;
    const std::int16_t monnaie = MonnaieCourante(m_ctx.requete);
    m_modele->ecrireColonne(
        kColId, [cle, monnaie](const QStringList& cellules) { return TexteCleTri(cellules, cle, monnaie); });
    m_modele->sort(kColId, ordre == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Cells are merged in the natural order alone. The setting changes after sort(), so spans
    // computed during the sort used the former one; the call below computes them again.
    m_modele->definirFusion(cle == TriNaturel);
    appliquerFusions();
}

// Rebuilds the vertical spans of the columns up to kColCotation. For each row the model gives the
// number of leading columns that continue the cell above; every column from there on ends its cell
// and starts a new one.
void HIST_PMT::appliquerFusions() {
    // Each span asks the view for a repaint: one is enough for them all.
    const bool repeindre = Liste_Facture->updatesEnabled();
    Liste_Facture->setUpdatesEnabled(false);
    Liste_Facture->clearSpans();
    const int n = m_modele->rowCount();
    // The first row of the merged cell each column is in.
    std::array<int, kColCotation + 1> debut{};
    // Runs one step past the last row, where a count of 0 closes the cells still open. With 4 rows
    // and counts 1, 1, 0 for rows 1 to 3, column 0 stays open until l = 3 and gets a span of 3
    // rows from row 0; at l = 4 its last cell is one row high and needs no span.
    for (int l = 1; l <= n; ++l) {
        const int fusionnees = l < n ? m_modele->colonnesFusionnees(l) : 0;
        for (int c = fusionnees; c <= kColCotation; ++c) {
            if (l - debut[c] > 1) Liste_Facture->setSpan(debut[c], c, l - debut[c], 1);
            debut[c] = l;
        }
    }
    // Restores the state found on entry rather than forcing true, so a caller that had stopped the
    // repaints keeps them stopped.
    Liste_Facture->setUpdatesEnabled(repeindre);
}

// The totals are computed from the model's rows, so they follow the filters and the corrections
// made in the list. Mode c fills labels 2c (francs) and 2c + 1 (euros): c = 3 fills 6 and 7, under
// "Tiers Payants".
void HIST_PMT::afficherTotaux() {
    m_totaux = CalculerTotauxHistorique(*m_modele);
    for (int c = 0; c < 5; ++c) {
        lblTotal[2 * c]->setText(FormatMontant2(m_totaux.francs[c]));
        lblTotal[2 * c + 1]->setText(FormatMontant2(m_totaux.euros[c]));
    }
    lblTotal[10]->setText(FormatMontant2(m_totaux.totalFrancs()));
    lblTotal[11]->setText(FormatMontant2(m_totaux.totalEuros()));
}

QList<int> HIST_PMT::lignesChoisies() const {
    QList<int> lignes;
    for (const QModelIndex& i : Liste_Facture->selectionModel()->selectedRows())
        lignes << i.row();
    // selectedRows() promises no order; sorting gives the rows from top to bottom of the list,
    // whatever order they were clicked in.
    std::sort(lignes.begin(), lignes.end());
    return lignes;
}

// Gives the row when exactly one is selected, and -1 for none or several, so callers that work on
// one payment need a single test.
int HIST_PMT::LigneSelectionnee() const {
    const QList<int> l = lignesChoisies();
    return l.size() == 1 ? l.front() : -1;
}

// Editing and deleting need exactly one row; changing the payment mode takes several, provided
// their common answer is 99. In read-only mode these three stay off, while printing depends just
// on the list having rows.
void HIST_PMT::ActualiserBoutonsHistorique() {
    const QList<int> choisies = lignesChoisies();
    if (bLectureSeule) {
        btModifier->setEnabled(false);
        btSupprimer->setEnabled(false);
        btModifModeRgl->setEnabled(false);
    } else {
        btModifier->setEnabled(choisies.size() == 1);
        btSupprimer->setEnabled(choisies.size() == 1);
        // Filled by the call but not used here, where the returned mode is enough;
        // btModifModeRgl_Click() makes the same call and uses the text.
        QString l;
        btModifModeRgl->setEnabled(!choisies.isEmpty() &&
                                   ModeReglementSelection(*m_modele, choisies, l) == 99);
    }
    btImprimer->setEnabled(m_modele->rowCount() > 0);
}

// Through the selection model: the view's own setCurrentIndex reads the
// keyboard's modifiers, and a Ctrl still held would deselect the row.
void HIST_PMT::selectionner(int ligne) {
    Liste_Facture->selectionModel()->setCurrentIndex(m_modele->index(ligne, kColDateSoins),
                                                     QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
}

// Incertaine is handled first because it closes the window, after which nothing is refreshed. A
// change and a failure both recompute the totals; Rien leaves everything as it was.
void HIST_PMT::apresCorrection(int issue) {
    const auto i = static_cast<IssueCorrection>(issue);
    if (i == IssueCorrection::Incertaine) return fermerSurDoute();
    if (i == IssueCorrection::Modifiee || i == IssueCorrection::Echec) afficherTotaux();
    if (i != IssueCorrection::Rien) ActualiserBoutonsHistorique();
}

void HIST_PMT::btSupprimer_Click() {
    // Checked here as well as on the button, since the Delete key reaches this method through
    // eventFilter() without passing by the button's state.
    if (bloc->enCours() || bLectureSeule) return;
    const int ligne = LigneSelectionnee();
    if (ligne < 0) return;
    selectionner(ligne);
    apresCorrection(static_cast<int>(SupprimerLigneHistorique(services(), *m_modele, ligne)));
}

// Offers the menu when LireRangGem() gives 99 for the row's care id, and otherwise opens the
// payment directly. id is 0 for "no menu"; without a single selected row it stays 0 and
// EditerPaiement() returns by itself.
void HIST_PMT::btModifier_Click() {
    if (bloc->enCours() || bLectureSeule) return;
    const int ligne = LigneSelectionnee();
    std::int32_t id = 0;
    if (ligne >= 0) {
        selectionner(ligne);
        id = static_cast<std::int32_t>(ValEntier(Cellule(*m_modele, ligne, kColIdSoins)));
        if (LireRangGem(Recettes(m_ctx), m_ctx.bases, id) != 99) id = 0;
    }
    if (id != 0)
        mnu_Edit->popup(QCursor::pos());
    else
        EditerPaiement();
}

void HIST_PMT::mnu_Edit_Fac_Click() {
    // popup() returns without waiting for the choice, so the state and the selection are tested
    // again when the entry is triggered.
    if (bloc->enCours() || bLectureSeule) return;
    const int ligne = LigneSelectionnee();
    if (ligne < 0) return;
    selectionner(ligne);
    IdentifierRecetteHistorique(services(), *m_modele, ligne);
}

// Reached from the button, the menu, a double click and the Space key, so it makes all its own
// checks.
void HIST_PMT::EditerPaiement() {
    if (bloc->enCours() || bLectureSeule) return;
    const int ligne = LigneSelectionnee();
    if (ligne < 0) return;
    selectionner(ligne);
    apresCorrection(static_cast<int>(EditerPaiementHistorique(services(), *m_modele, ligne)));
}

void HIST_PMT::btModifModeRgl_Click() {
    if (bloc->enCours() || bLectureSeule) return;
    QString lignes;
    // Besides checking that the mode is 99, this call fills lignes, which goes to the change as it
    // stands.
    if (ModeReglementSelection(*m_modele, lignesChoisies(), lignes) != 99) return;
    const IssueCorrection i = ChangerModeReglementHistorique(services(), *m_modele, lignes, m_filtreMode);
    if (i == IssueCorrection::Incertaine) return fermerSurDoute();
    if (i == IssueCorrection::Modifiee) {
        afficherTotaux();
        ActualiserBoutonsHistorique();
    }
}

void HIST_PMT::btImprimer_Click() {
    if (bloc->enCours() || m_modele->rowCount() == 0) return;
    const QList<int> choisies = lignesChoisies();
    const int ligne = LigneSelectionnee();
    // The answer is 0 for the selected rows, 2 for the care sheet of a single row, and any other
    // value from 0 up for the whole list. A negative one ends here with nothing printed.
    const std::int16_t choix =
        ChoisirTypeImpression(m_ctx, QStringLiteral("Imprimer"), static_cast<std::int32_t>(choisies.size()),
                              QString(), ligne >= 0 ? 1 : 2, QStringLiteral("La feuille de soins papier"));
    if (choix < 0) return;
    const ServicesImpression imp = ServicesImpressionDe(m_ctx);
    if (choix == 2) {
        if (ligne < 0) return;
        selectionner(ligne);
        const std::int32_t numFS = static_cast<std::int32_t>(ValEntier(Cellule(*m_modele, ligne, kColNumFS)));
        // A sheet number means the receipt of that electronic sheet is printed; 0 means there is
        // none, and the paper sheet is rebuilt from the information stored with the receipt.
        if (numFS != 0) {
            qint16 type = 0;
            ImprimerQuittanceFSE(imp, numFS, true, type);
        } else {
            ImprimerFeuilleDeSoinsPapier(
                m_ctx, static_cast<std::int32_t>(ValEntier(Cellule(*m_modele, ligne, kColIdSoins))));
        }
        return;
    }
    // The header repeats the criteria in force, so that the printed page says what it covers; a
    // list with no entry chosen is printed as its "all" value.
    EnteteImpressionHPT entete;
    entete.selection = choix == 0;
    entete.debut = bloc->criteresCourants().debut;
    entete.fin = bloc->criteresCourants().fin;
    entete.monnaie = cbMonnaie->currentIndex() < 0 ? QStringLiteral("Toutes") : cbMonnaie->currentText();
    entete.mode = cbTypePaiement->currentIndex() < 0 ? QStringLiteral("Tous") : cbTypePaiement->currentText();
    entete.dossier = bloc->criteresCourants().dossier;
    EtatRecettes& recettes = Recettes(m_ctx);
    // A fill that failed, told, is never printed.
    if (!RemplirTableImpressionHPT(recettes, m_ctx.bases, m_ctx.ihm(), *m_modele,
                                   choix == 0 ? choisies : QList<int>{}, entete))
        return;
    QString destination = parametres::LireParametre(m_ctx.bases, CodeParametre::ImprimanteRecettes);
    QString etats = m_ctx.requete.RepApplication;
    QString base = m_ctx.requete.RepBaseGroupe;
    // The edition key accompanies the report as the value of kChampEdition, the same key under
    // which this edition is identified.
    ImprimerEtat(imp, kEtatHistoriquePaiements, destination, etats, base,
                 {{kChampEdition, CleEditionRecettes(recettes)}});

    // Must stay after the printing: emptied earlier, the print table would have no rows to give.
    ViderEditionRecettes(recettes, m_ctx.bases, kTableImpressionHPT);
}

bool HIST_PMT::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == Liste_Facture && evenement->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evenement);
        // Just Shift, Ctrl and Alt are looked at, so the Delete key of the numeric keypad, which
        // carries its own modifier, works too. Ctrl+Space still goes to the table, which uses it
        // for the selection.
        const bool sansModif =
            (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::NoModifier;
        if (sansModif && k->key() == Qt::Key_Delete) {
            btSupprimer_Click();
            // Returning true keeps the key from the table, which would otherwise also act on Space
            // by changing the selection.
            return true;
        }
        if (sansModif && k->key() == Qt::Key_Space) {
            EditerPaiement();
            return true;
        }
    }
    return FenetreActivee::eventFilter(objet, evenement);
}

// B_SLD.REP already says the doubt: no balance is written over it, and
// nothing in the list, which may no longer be what the bases hold, can be
// corrected again.
void HIST_PMT::fermerSurDoute() {
    // If the block refuses to close, the window stays open. The base class is called directly
    // because this class's reject() would write the balances.
    if (!bloc->fermer()) return;
    FenetreActivee::reject();
}

// The normal way out. The block must agree to close before anything is written; then come the
// balances of the modified files and the check box's state, which the next opening reads back.
void HIST_PMT::reject() {
    if (!bloc->fermer()) return;
    EtatRecettes& recettes = Recettes(m_ctx);
    EcrireSoldesDossiers(recettes, m_ctx.bases, m_ctx.requete, m_ctx.ihm(), GetDossiersModifies(recettes),
                         true);
    parametres::EcrireParametre(m_ctx.bases, kFSNonReglees,
                                chkFSsansPmt->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    FenetreActivee::reject();
}
