/*
 * Shows the invoices of a period in a sorted list, with counters, a detail pane and menus that act
 * on the selected rows. Bouton_Recherche_Click reads the rows into a local list, hands them to the
 * model and sorts them; the selection then drives MajMenusSelection and AfficherDetailFacture.
 * m_recherche marks a search under way: the fill pumps events, so the popups, the selection
 * handler and both ways of closing test it. Actions on one row check for a single selection first,
 * then patch the model or run the search again. Closing the window stores the sort and the period.
 */
#include "dashboard/ui/VISU_FSE.h"

#include "cards/CaissesAssurance.h"
#include "common/Bases.h"
#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/DialoguesCommuns.h"
#include "common/FichiersEchange.h"
#include "common/FichiersRepertoires.h"
#include "common/Parametres.h"
#include "common/Periodes.h"
#include "common/TableTravail.h"
#include "common/Trace.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/ListePeriodes.h"
#include "common/ui/Listes.h"
#include "common/ui/SelecTypeImp.h"
#include "dashboard/ActionsTableau.h"
#include "dashboard/DetailFacture.h"
#include "dashboard/EnregistrementsLot.h"
#include "dashboard/ImpressionsTableau.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "platform/dialogs/Pointeur.h"
#include "printing/Impressions.h"
#include "printing/TravauxImpression.h"
#include "returns/ui/EditionBordereauRSP.h"
#include "returns/ui/M_VIT_NO.h"
#include "returns/ui/Select_bordtr.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

using namespace tableau;

namespace {

const QColor kCouleurFSE(192, 255, 255);
const QColor kCouleurArchive(255, 255, 192);
const QColor kCouleurVisite(255, 192, 255);

// Aucun gives an invalid colour. data() tests for that value before calling, so such rows keep the
// view's own background.
QColor Couleur(Fond f) {
    switch (f) {
    case Fond::FSE:
        return kCouleurFSE;
    case Fond::Archive:
        return kCouleurArchive;
    case Fond::Visite:
        return kCouleurVisite;
    case Fond::Aucun:
        break;
    }
    return {};
}

QColor Couleur(Encre e) {
    switch (e) {
    case Encre::Magenta:
        return QColor(255, 0, 255);
    case Encre::Rouge:
        return QColor(255, 0, 0);
    case Encre::Bleue:
        return QColor(0, 0, 255);
    case Encre::Normale:
        break;
    }
    return {};
}

const QString kTitreFenetre = QStringLiteral("Tableau de Bord FSE");

// A date box entered has its whole text selected, ready to be typed over.
class SelectionALEntree : public QObject {
public:
    using QObject::QObject;

protected:
    // The selection is put off to the next turn of the event loop: the box handles the focus event
    // after this filter, and a mouse click then places the cursor, which would undo a selection
    // made here. The box is the timer's context, so the call is dropped if the box is destroyed
    // meanwhile. Returning false lets the event go on to the box.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn)
            if (auto* champ = qobject_cast<QLineEdit*>(o))
                QTimer::singleShot(0, champ, [champ] { SelectionnerTexte(*champ); });
        return false;
    }
};

} // namespace

// The model is a flat table: a valid parent is a cell, and a cell has no children, hence 0 for it
// here and in columnCount.
int ModeleFactures::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lignes.size());
}

int ModeleFactures::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kNbColonnes;
}

QVariant ModeleFactures::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_lignes.size()) return {};
    const LigneFacture& l = m_lignes[index.row()];
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // A cell that CelluleFusionnee reports as merged is drawn blank, but the row keeps its
        // value, so code that reads lignes() still gets the full text. The answer depends on
        // m_cle, the current sort key, which is why trier changes the key and the order within one
        // reset.
        return CelluleFusionnee(m_lignes, index.row(), c, m_cle) ? QString() : l[c];
    case Qt::BackgroundRole:
        // Columns beyond kColEtat take no colour from the row. An empty variant leaves the drawing
        // to the view's own palette.
        if (c <= kColEtat && l.fond != Fond::Aucun) return Couleur(l.fond);
        return {};
    case Qt::ForegroundRole:
        if (c <= kColEtat && l.encre != Encre::Normale) return Couleur(l.encre);
        return {};
    case Qt::TextAlignmentRole:
        if (c == kColLot || c == kColFacture || c == kColDateFacture) return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ModeleFactures::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < kNbColonnes)
        return EntetesListe()[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ModeleFactures::vider() {
    beginResetModel();
    m_lignes.clear();
    endResetModel();
}

// Replaces the whole content instead of adding to it. The rows appear in the order given until
// trier is called, so a caller that wants the user's sort must call it next.
void ModeleFactures::ajouter(QList<LigneFacture> lignes) {
    beginResetModel();
    m_lignes = std::move(lignes);
    endResetModel();
}

// Keys run from 1 to 6, like the entries of cbTri; another key leaves both the order and m_cle
// untouched. Row numbers taken before the call no longer point to the same invoices after it.
void ModeleFactures::trier(int cle, int ordre) {
    if (cle < 1 || cle > 6) return;
    beginResetModel();
    TrierListe(m_lignes, cle, ordre);
    m_cle = cle;
    endResetModel();
}

// Applies the change in place and announces that row alone, without a reset, so the selection
// stays where it is. The row is not moved, even when the changed cell is the one the list is
// sorted by. A row out of range is ignored and changement is not called.
void ModeleFactures::modifier(int ligne, const std::function<void(LigneFacture&)>& changement) {
    if (ligne < 0 || ligne >= m_lignes.size()) return;
    changement(m_lignes[ligne]);
    emit dataChanged(index(ligne, 0), index(ligne, kNbColonnes - 1));
}

void ModeleFactures::retirer(int ligne) {
    if (ligne < 0 || ligne >= m_lignes.size()) return;
    // Must come before the row leaves m_lignes: the view and its selection adjust their indexes
    // while the old numbering still holds.
    beginRemoveRows({}, ligne, ligne);
    m_lignes.removeAt(ligne);
    endRemoveRows();
}

// Gives -1 for several selected rows as well as for none, so callers that need exactly one row
// have a single test to make. A view without a model has no selection model, hence the null check.
int ListeFactures::ligneChoisie() const {
    const QModelIndexList l = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return l.size() == 1 ? l.first().row() : -1;
}

void ListeFactures::choisirLigne(int ligne) {
    // A row that does not exist clears the selection. On an empty list, a caller asking for
    // rowCount() - 1 passes -1 and ends here.
    if (ligne < 0 || !model() || ligne >= model()->rowCount()) {
        clearSelection();
        return;
    }
    // The keyboard's modifiers must not turn the choice into a toggle.
    selectionModel()->setCurrentIndex(model()->index(ligne, kColFacture),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Builds the widgets, then reads the stored settings into them, and connects most of the handlers
// last, so that filling the boxes triggers nothing. The first search is not run here: it is left
// to premiereActivation, which raises the flag that periodeChoisie tests.
VISU_FSE::VISU_FSE(ContexteExecution& ctx, QWidget* parent)
    : FenetreActivee(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx) {
    setObjectName(QStringLiteral("VISU_FSE"));
    setWindowTitle(kTitreFenetre);

    Frame1 = new QGroupBox(QStringLiteral(" Recherche des FSE effectuées "), this);
    auto* l12 = new QLabel(QStringLiteral("&Période :"), Frame1);
    CbPlages = new QComboBox(Frame1);
    CbPlages->setObjectName(QStringLiteral("CbPlages"));
    l12->setBuddy(CbPlages);
    auto* l3 = new QLabel(QStringLiteral("En&tre le :"), Frame1);
    DateDeb = new ChampSaisie(Frame1);
    DateDeb->setObjectName(QStringLiteral("DateDeb"));
    l3->setBuddy(DateDeb);
    auto* l2 = new QLabel(QStringLiteral("Et &le"), Frame1);
    DateFin = new ChampSaisie(Frame1);
    DateFin->setObjectName(QStringLiteral("DateFin"));
    l2->setBuddy(DateFin);
    Bouton_Recherche = new QPushButton(QStringLiteral("&Rechercher"), Frame1);
    Bouton_Recherche->setObjectName(QStringLiteral("Bouton_Recherche"));
    Bouton_Recherche->setToolTip(QStringLiteral("Renseigne la liste selon les dates indiquées"));
    Bouton_Recherche->setDefault(true);
    auto* g1 = new QGridLayout(Frame1);
    g1->addWidget(l12, 0, 0);
    g1->addWidget(CbPlages, 1, 0);
    g1->addWidget(Bouton_Recherche, 2, 0);
    g1->addWidget(l3, 0, 1);
    g1->addWidget(DateDeb, 1, 1);
    g1->addWidget(l2, 2, 1);
    g1->addWidget(DateFin, 3, 1);

    auto* Frame3 = new QGroupBox(QStringLiteral("Trier par "), this);
    cbTri = new QComboBox(Frame3);
    cbTri->setObjectName(QStringLiteral("cbTri"));
    cbOrdreTri = new QComboBox(Frame3);
    cbOrdreTri->setObjectName(QStringLiteral("cbOrdreTri"));
    auto* h3 = new QHBoxLayout(Frame3);
    h3->addWidget(cbTri);
    h3->addWidget(cbOrdreTri);

    InfoRTF = new QTextEdit(this);
    InfoRTF->setObjectName(QStringLiteral("InfoRTF"));
    InfoRTF->setReadOnly(true);
    InfoRTF->setMinimumWidth(280);

    Liste_Facture = new ListeFactures(this);
    Liste_Facture->setObjectName(QStringLiteral("Liste_Facture"));
    // The model has to be set before the connection to selectionModel() further down, because
    // setModel gives the view a new selection model.
    Liste_Facture->setModel(&m_modele);
    Liste_Facture->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows may be selected because the print entries accept many. The actions limited to
    // one row check it themselves through VerifierSelectionUnique.
    Liste_Facture->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Liste_Facture->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Liste_Facture->verticalHeader()->hide();
    Liste_Facture->verticalHeader()->setDefaultSectionSize(Liste_Facture->fontMetrics().height() + 4);
    Liste_Facture->setWordWrap(false);
    Liste_Facture->setContextMenuPolicy(Qt::CustomContextMenu);
    // Hidden but needed: the actions read cells such as the lot id, the type, the deferral and the
    // flag back from the row to decide what may be done with it.
    for (int c : {kColIDLot, kColType, kColModeFSE, kColEnvoiDiff, kColTri, kColFlag})
        Liste_Facture->setColumnHidden(c, true);
    const int unite = Liste_Facture->fontMetrics().averageCharWidth();
    // Widths are in average characters, indexed by column and scaled by 0.9. With an average
    // character of 7 pixels, 14.8 gives 14.8 x 7 x 0.9 = 93.24, cut to 93 pixels.
    const double largeurs[] = {0, 6.6, 14.8, 15.2, 23.8, 14.0, 20.6};
    for (int c = kColLot; c <= kColEtat; ++c)
        Liste_Facture->setColumnWidth(c, static_cast<int>(largeurs[c] * unite * 0.9));
    Liste_Facture->horizontalHeader()->setStretchLastSection(true);
    Liste_Facture->setMinimumSize(640, 360);

    auto* Frame2 = new QGroupBox(QStringLiteral("Factures de la liste"), this);
    // Each counter has the background colour of the rows it counts, so the three labels also serve
    // as the legend of the list. Without autoFillBackground the palette's Window colour would not
    // be painted.
    auto compteur = [Frame2](const char* nom, const QColor& fond) {
        auto* l = new QLabel(QStringLiteral(" "), Frame2);
        l->setObjectName(QString::fromLatin1(nom));
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        l->setFont(QFont(QStringLiteral("Arial"), 8));
        QPalette p = l->palette();
        p.setColor(QPalette::Window, fond);
        l->setPalette(p);
        l->setFixedSize(60, 16);
        return l;
    };
    NB_FSE_Visite = compteur("NB_FSE_Visite", kCouleurVisite);
    NB_FSE = compteur("NB_FSE", kCouleurFSE);
    NB_FSE_Archive = compteur("NB_FSE_Archive", kCouleurArchive);
    auto* g2 = new QGridLayout(Frame2);
    g2->addWidget(new QLabel(QStringLiteral("FSE préparées visite"), Frame2), 0, 0);
    g2->addWidget(new QLabel(QStringLiteral("FSE non mises en Lots"), Frame2), 0, 1);
    g2->addWidget(new QLabel(QStringLiteral("FSE regroupées en Lots"), Frame2), 0, 2);
    g2->addWidget(NB_FSE_Visite, 1, 0, Qt::AlignCenter);
    g2->addWidget(NB_FSE, 1, 1, Qt::AlignCenter);
    g2->addWidget(NB_FSE_Archive, 1, 2, Qt::AlignCenter);

    auto bouton = [this](const QString& texte, const char* nom, const QString& aide) {
        auto* b = new QPushButton(texte, this);
        b->setObjectName(QString::fromLatin1(nom));
        b->setToolTip(aide);
        // A push button in a dialog is auto-default unless told otherwise, and the one with the
        // focus would then take the Enter key away from Bouton_Recherche.
        b->setAutoDefault(false);
        return b;
    };
    bt_FSE = bouton(QStringLiteral("F&SE..."), "bt_FSE", QStringLiteral("Menu FSE"));
    bt_LOT = bouton(QStringLiteral("L&ot..."), "bt_LOT", QStringLiteral("Menu Lot"));
    bt_Fichier = bouton(QStringLiteral("Fi&chier..."), "bt_Fichier", QStringLiteral("Menu Fichier"));
    bt_Impressions =
        bouton(QStringLiteral("&Imprimer..."), "bt_Impressions", QStringLiteral("Menu Imprimer"));
    bt_quit = bouton(QStringLiteral("&Fermer"), "bt_quit", {});

    // The four submenus hang from one menu: a right click on the list opens mnu_gen whole, while
    // each button opens its own submenu.
    mnu_gen = new QMenu(QStringLiteral("Menu"), this);
    mnuFSE = mnu_gen->addMenu(QStringLiteral("FSE"));
    mnuLot = mnu_gen->addMenu(QStringLiteral("Lot"));
    mnuFichier = mnu_gen->addMenu(QStringLiteral("Fichier"));
    mnuImprimer = mnu_gen->addMenu(QStringLiteral("Imprimer"));
    mnuDifferer = mnuFSE->addAction(QStringLiteral("Di&fférer l'envoi de la FSE"));
    mnuSupprimerFSE = mnuFSE->addAction(QStringLiteral("&Supprimer la FSE "));
    mnuVoirGroupes = mnuFSE->addAction(QStringLiteral("&Voir Groupes d'infos de la FSE"));
    mnuDeformaterLot = mnuLot->addAction(QStringLiteral("&Déformater le lot "));
    mnuCopierLot = mnuLot->addAction(QStringLiteral("&Copier les données du lot"));
    mnuGestionRetours = mnuLot->addAction(QStringLiteral("Gestion des re&tours"));
    mnuLocaliser = mnuFichier->addAction(QStringLiteral("&Localiser le fichier hôte"));
    mnuDeformaterFichier = mnuFichier->addAction(QStringLiteral("Déformater le fichier hôte"));
    mnuQuittance = mnuImprimer->addAction(QStringLiteral("&Quittance"));
    mnuCerfa = mnuImprimer->addAction(QStringLiteral("Imprimé Cerfa &FSE"));
    mnuInformations = mnuImprimer->addAction(QStringLiteral("&Informations sur la FSE"));
    mnuBonExamen = mnuImprimer->addAction(QStringLiteral("Bon d'&examen"));
    mnuBordereau = mnuImprimer->addAction(QStringLiteral("&Bordereau de Télétransmission"));
    mnuListeFactures = mnuImprimer->addAction(QStringLiteral("&Liste des factures"));
    mnuBordereauxNoemie = mnuImprimer->addAction(QStringLiteral("&Edition des Bordereaux Noemie"));
    // The object names are independent of the visible texts, several of which MajMenusSelection
    // rewrites as the selection changes.
    const std::pair<QAction*, const char*> noms[] = {
        {mnuDifferer, "mnu_out_AnnuleDiffere"},       {mnuSupprimerFSE, "mnu_out_suppFSE"},
        {mnuVoirGroupes, "mnu_out_grpinfo"},          {mnuDeformaterLot, "mnu_out_defaireLot"},
        {mnuCopierLot, "mnu_out_sauverLot"},          {mnuGestionRetours, "mnu_out_retours"},
        {mnuLocaliser, "mnu_out_Localiser"},          {mnuDeformaterFichier, "mnu_out_defairerFichier"},
        {mnuQuittance, "mnu_imp_quittance"},          {mnuCerfa, "mnu_imp_quittanceCerfa"},
        {mnuInformations, "mnu_imp_InfosFSE"},        {mnuBonExamen, "mnu_imp_BonExamen"},
        {mnuBordereau, "mnu_imp_bordereau"},          {mnuListeFactures, "mnu_imp_liste"},
        {mnuBordereauxNoemie, "mnu_imp_BordereauRSP"}};
    for (const auto& [action, nom] : noms)
        action->setObjectName(QString::fromLatin1(nom));
    connect(mnuDifferer, &QAction::triggered, this, &VISU_FSE::DiffererEnvoiFSE);
    connect(mnuSupprimerFSE, &QAction::triggered, this, &VISU_FSE::SupprimerFSE);
    connect(mnuVoirGroupes, &QAction::triggered, this, &VISU_FSE::VoirGroupesFSE);
    connect(mnuDeformaterLot, &QAction::triggered, this, &VISU_FSE::DeformaterLot);
    connect(mnuCopierLot, &QAction::triggered, this, &VISU_FSE::CopierDonneesLot);
    connect(mnuGestionRetours, &QAction::triggered, this, &VISU_FSE::GestionRetours);
    connect(mnuLocaliser, &QAction::triggered, this, &VISU_FSE::LocaliserFichierHote);
    connect(mnuDeformaterFichier, &QAction::triggered, this, &VISU_FSE::DeformaterFichierHote);
    // Four entries share ImprimerSelection and differ only by the document type, copied into each
    // lambda because the loop variable is gone by the time the entry is used.
    for (auto [action, type] :
         {std::pair{mnuQuittance, kDocQuittance}, std::pair{mnuCerfa, kDocCerfa},
          std::pair{mnuInformations, kDocInfos}, std::pair{mnuBonExamen, kDocBonExamen}})
        connect(action, &QAction::triggered, this, [this, type = type] { ImprimerSelection(type); });
    connect(mnuBordereau, &QAction::triggered, this, &VISU_FSE::ImprimerBordereauTeletrans);
    connect(mnuListeFactures, &QAction::triggered, this, &VISU_FSE::ImprimerListeFactures);
    connect(mnuBordereauxNoemie, &QAction::triggered, this, &VISU_FSE::EditionBordereauxRSP);

    auto* gauche = new QVBoxLayout;
    gauche->addWidget(Frame1);
    gauche->addWidget(Frame3);
    gauche->addWidget(InfoRTF, 1);
    auto* boutons = new QHBoxLayout;
    for (QPushButton* b : {bt_FSE, bt_LOT, bt_Fichier, bt_Impressions})
        boutons->addWidget(b);
    boutons->addStretch();
    boutons->addWidget(bt_quit);
    auto* droite = new QVBoxLayout;
    droite->addWidget(Liste_Facture, 1);
    droite->addWidget(Frame2);
    droite->addLayout(boutons);
    auto* tout = new QHBoxLayout(this);
    tout->addLayout(gauche);
    tout->addLayout(droite, 1);

    // Load.
    EcrireTrace(m_ctx.requete, m_ctx.horloge, QStringLiteral("*** chargement de la fenêtre"));
    // This is the setting that enregistrerReglages writes through TexteTri when the window closes,
    // so the two text formats must stay in step.
    const auto [cle, ordre] =
        LireTri(parametres::LireParametre(m_ctx.bases, CodeParametre::TriTableauDeBord));
    m_cle = cle;
    m_ordre = ordre;
    ChargeListePeriodes(*CbPlages);
    DateDeb->setEnabled(true);
    DateFin->setEnabled(true);
    const QStringList cles = {QStringLiteral("Lot"),          QStringLiteral("Facture"),
                              QStringLiteral("Date facture"), QStringLiteral("Bénéficiaire"),
                              QStringLiteral("Date ARL"),     QStringLiteral("Etat")};
    // Each entry carries its sort key as data, one more than its position: "Date facture" is at
    // position 2 and has key 3. triChoisi reads the data, not the position.
    for (int i = 0; i < cles.size(); ++i)
        cbTri->addItem(cles[i], i + 1);
    cbOrdreTri->addItem(QStringLiteral("Croissant"), 1);
    cbOrdreTri->addItem(QStringLiteral("Décroissant"), 2);
    cbTri->setCurrentIndex(IndexListeParItemData(*cbTri, m_cle));
    cbOrdreTri->setCurrentIndex(IndexListeParItemData(*cbOrdreTri, m_ordre));

    const QDate aujourdhui = m_ctx.horloge.aujourdhui();
    // A period given through the exchange directory wins over the stored default and locks the
    // period list. Otherwise the boxes first get the last 30 days, so they hold valid dates even
    // when no default period between 1 and 13 is stored.
    if (const auto periode = LireParamsTAB(m_ctx.requete.RepEchange)) {
        DateDeb->setText(FormatJJMMAAAA(periode->first));
        DateFin->setText(FormatJJMMAAAA(periode->second));
        CbPlages->setEnabled(false);
    } else {
        DateDeb->setText(FormatJJMMAAAA(aujourdhui.addDays(-30)));
        DateFin->setText(FormatJJMMAAAA(aujourdhui));
        m_ctx.PeriodesParDefaut = LirePeriodesParDefaut(m_ctx.bases);
        const int n = PeriodeParDefaut(m_ctx.PeriodesParDefaut, 1);
        if (n >= 1 && n <= 13) {
            // Setting the index from code does not emit activated, so periodeChoisie is called by
            // hand to work out the dates of the period.
            CbPlages->setCurrentIndex(n);
            periodeChoisie(n);
        }
    }
    m_reseauATOS = parametres::LireParametreEntier(m_ctx.bases, CodeParametre::ReseauMessagerie) == 3;
    // The slip entry stays off for as long as the window lives, since MajMenusSelection does not
    // touch it.
    if (bases::RequeteVide(m_ctx.bases, QStringLiteral("ETAT_TRANSMISSION"))) mnuBordereau->setEnabled(false);
    m_imprimanteBordereaux = parametres::LireParametre(m_ctx.bases, CodeParametre::ImprimanteBordereaux);
    m_imprimanteListes = parametres::LireParametre(m_ctx.bases, CodeParametre::ImprimanteListes);

    connect(CbPlages, &QComboBox::activated, this, &VISU_FSE::periodeChoisie);
    connect(cbTri, &QComboBox::activated, this, &VISU_FSE::triChoisi);
    connect(cbOrdreTri, &QComboBox::activated, this, &VISU_FSE::triChoisi);
    connect(Bouton_Recherche, &QPushButton::clicked, this, &VISU_FSE::Bouton_Recherche_Click);
    connect(bt_quit, &QPushButton::clicked, this, &VISU_FSE::reject);
    for (auto [b, m] : {std::pair{bt_FSE, mnuFSE}, std::pair{bt_LOT, mnuLot},
                        std::pair{bt_Fichier, mnuFichier}, std::pair{bt_Impressions, mnuImprimer}})
        connect(b, &QPushButton::clicked, this, [this, m = m] {
            // A menu opened during a search would act on a model that has been emptied and not yet
            // refilled.
            if (!m_recherche) m->popup(QCursor::pos());
        });
    // Silent during a search, because Bouton_Recherche_Click refreshes the menus and the detail
    // itself once it is done. Without the test, the row it chooses at the end would have its
    // detail read twice.
    connect(Liste_Facture->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_recherche) return;
        MajMenusSelection();
        AfficherDetailFacture();
    });
    connect(Liste_Facture, &QWidget::customContextMenuRequested, this, &VISU_FSE::menuContextuel);
    auto* selection = new SelectionALEntree(this);
    DateDeb->installEventFilter(selection);
    DateFin->installEventFilter(selection);
    RegleDate(DateDeb, m_ctx, bt_quit, [this] { dateQuittee(DateDeb, QStringLiteral("Date de début")); });
    RegleDate(DateFin, m_ctx, bt_quit, [this] { dateQuittee(DateFin, QStringLiteral("Date de fin")); });
    // A date box left empty is filled again, with the day 30 days back for the start and today for
    // the end. Nothing is filled when the focus went to bt_quit, as the user is then closing the
    // window.
    for (auto [champ, jours] : {std::pair{DateDeb, 30}, std::pair{DateFin, 0}})
        connect(champ, &ChampSaisie::sortie, this, [this, champ = champ, jours = jours] {
            if (QApplication::focusWidget() != bt_quit && champ->text().trimmed().isEmpty())
                champ->setText(FormatJJMMAAAA(m_ctx.horloge.aujourdhui().addDays(-jours)));
        });
}

VISU_FSE::~VISU_FSE() {
    // The list lets go of its model, a member that goes before the list.
    Liste_Facture->setModel(nullptr);
}

// The text is written back only when accepted; a refused entry stays in the box for the user to
// correct.
void VISU_FSE::dateQuittee(ChampSaisie* champ, const QString& titre) {
    QString texte = champ->text();
    if (AnalyseSaisieDate(texte, titre, 0, m_ctx.dialogues.get(), m_ctx.horloge) == kDateAcceptee)
        champ->setText(texte);
}

// Raises m_fenetreActivee before the first search. From then on, a change of period or of sort
// acts on the list at once.
void VISU_FSE::premiereActivation() {
    EcrireTrace(m_ctx.requete, m_ctx.horloge, QStringLiteral("***Activation de la fenêtre"));
    mnuGestionRetours->setEnabled(!bLectureSeule);
    m_fenetreActivee = true;
    Bouton_Recherche_Click();
}

// BornesPeriode stands first in the condition on purpose: the constructor also calls this method,
// and the bounds must be worked out then too, while the search waits for m_fenetreActivee.
void VISU_FSE::periodeChoisie(int index) {
    DateValeur debut;
    DateValeur fin;
    if (BornesPeriode(static_cast<std::int16_t>(index), Maintenant(m_ctx.horloge), debut, fin, *DateDeb,
                      *DateFin) &&
        m_fenetreActivee)
        Bouton_Recherche_Click();
}

void VISU_FSE::triChoisi() {
    if (!m_fenetreActivee) return;
    m_cle = cbTri->currentData().toInt();
    // Whatever is not 2 counts as ascending, including the 0 obtained when no entry is current.
    m_ordre = cbOrdreTri->currentData().toInt() == 2 ? 2 : 1;
    m_modele.trier(m_cle, m_ordre);
    // The sort resets the list, and its selection with it, without the
    // selection's signal: the menus and the detail follow all the same.
    MajMenusSelection();
    AfficherDetailFacture();
}

// Starts a search, or stops the one under way, as the button serves for both. The fill runs inside
// this call and pumps events, so a second click re-enters here, raises m_arret and returns; the
// outer call passes that flag to the fill at its next progress callback, then goes on to show the
// rows it has received.
void VISU_FSE::Bouton_Recherche_Click() {
    if (m_recherche) {
        m_arret = true;
        return;
    }
    QString texte = DateDeb->text();
    // Both dates are checked before the buttons or the list are touched, so a refusal leaves the
    // current list in place.
    if (AnalyseSaisieDate(texte, QStringLiteral("Date de début"), 0, m_ctx.dialogues.get(), m_ctx.horloge) !=
        kDateAcceptee)
        return;
    DateDeb->setText(texte);
    texte = DateFin->text();
    if (AnalyseSaisieDate(texte, QStringLiteral("Date de fin"), 0, m_ctx.dialogues.get(), m_ctx.horloge) !=
        kDateAcceptee)
        return;
    DateFin->setText(texte);
    m_arret = false;
    for (QPushButton* b : {bt_FSE, bt_LOT, bt_Fichier, bt_Impressions, bt_quit})
        b->setEnabled(false);
    // Remembers whether the period list was usable. It is locked for good when the period was
    // imposed at opening, and the end of the search must not unlock it.
    const bool plages = CbPlages->isEnabled();
    CbPlages->setEnabled(false);
    // Raised before the fill first pumps events, so that closing, menus and selection changes are
    // held back during the whole load.
    m_recherche = true;
    Bouton_Recherche->setText(QStringLiteral("&Arrêter"));
    Bouton_Recherche->setToolTip(QStringLiteral("Arrête le chargement de la liste"));
    setWindowTitle(kTitreFenetre + QStringLiteral(" - Chargement de la liste, en cours..."));
    m_debut = LireDateAuFormat(DateDeb->text(), FormatDate::JJMMAAAA);
    m_fin = LireDateAuFormat(DateFin->text(), FormatDate::JJMMAAAA);
    // Reversed dates are swapped for the search only; the boxes keep them as typed.
    if (m_debut > m_fin) std::swap(m_debut, m_fin);
    EcrireTrace(m_ctx.requete, m_ctx.horloge, QStringLiteral("***chargement de la liste"));
    dialogues::definirPointeur(dialogues::Pointeur::Sablier);

    m_modele.vider();
    QList<LigneFacture> lignes;
    // Handling events at each callback keeps the window drawn and lets the click on the stop
    // button through. The rows gather in a local list, so the view is reset once with the result
    // and not at each row.
    RemplirListeFactures(m_ctx.bases.BaseGroupe, m_debut, m_fin, lignes, m_compteurs, [this] {
        QCoreApplication::processEvents();
        return m_arret;
    });
    m_modele.ajouter(std::move(lignes));
    m_modele.trier(m_cle, m_ordre);
    if (m_compteurs.lNbFSE + m_compteurs.lNbFSEArchive != 0) {
        Liste_Facture->setFocus();
        // The last row of the sorted list is chosen: with an ascending sort by invoice date, that
        // is the latest one. The choice comes after the sort, which would otherwise drop it.
        Liste_Facture->choisirLigne(m_modele.rowCount() - 1);
        Liste_Facture->scrollToBottom();
    }
    dialogues::definirPointeur(dialogues::Pointeur::Defaut);
    for (QPushButton* b : {bt_FSE, bt_LOT, bt_Fichier, bt_Impressions, bt_quit})
        b->setEnabled(true);
    CbPlages->setEnabled(plages);
    // Must be lowered before the refresh at the end of the method, because AfficherDetailFacture
    // returns at once while a search is running.
    m_recherche = false;
    Bouton_Recherche->setText(QStringLiteral("&Rechercher"));
    Bouton_Recherche->setToolTip(QStringLiteral("Renseigne la liste selon les dates indiquées"));
    setWindowTitle(kTitreFenetre);
    NB_FSE->setText(QString::number(m_compteurs.lNbFSE));
    NB_FSE_Archive->setText(QString::number(m_compteurs.lNbFSEArchive));
    NB_FSE_Visite->setText(QString::number(m_compteurs.lNbFSEVisite));
    MajMenusSelection();
    AfficherDetailFacture();
}

int VISU_FSE::LigneCourante() const {
    return Liste_Facture->ligneChoisie();
}

// MessageSelectionUnique gives an empty text when the number of rows is right, and otherwise the
// words to show. Callers simply give up on false, as the user has already been told.
bool VISU_FSE::VerifierSelectionUnique() {
    const int n = static_cast<int>(Liste_Facture->selectionModel()->selectedRows().size());
    const QString message = MessageSelectionUnique(n);
    if (message.isEmpty()) return true;
    m_ctx.ihm().information(message, kTitreTableau, dialogues::Icone::Exclamation);
    return false;
}

// Leaves the decision to the tableau function of the same name and applies its answer to the
// widgets. The single row is passed as null both for no row and for several, which is why the
// number of selected rows is passed as well.
void VISU_FSE::MajMenusSelection() {
    const int n = static_cast<int>(Liste_Facture->selectionModel()->selectedRows().size());
    const int ligne = LigneCourante();
    const LigneFacture* l = ligne >= 0 ? &m_modele.lignes()[ligne] : nullptr;
    const EtatMenus e = tableau::MajMenusSelection(n, l, m_compteurs, m_messageMultiSelection);
    // Applied before the early return because inchange concerns only the entries below; the list
    // entry must follow the selection each time.
    mnuListeFactures->setEnabled(e.listeFactures);
    if (e.inchange) return;
    mnuQuittance->setText(e.pluriel ? QStringLiteral("&Quittances") : QStringLiteral("&Quittance"));
    mnuCerfa->setText(e.pluriel ? QStringLiteral("Imprimés Cerfa &FSE")
                                : QStringLiteral("Imprimé Cerfa &FSE"));
    mnuInformations->setText(e.pluriel ? QStringLiteral("&Informations sur les FSE")
                                       : QStringLiteral("&Informations sur la FSE"));
    mnuBonExamen->setText(e.pluriel ? QStringLiteral("Bons d'&examen") : QStringLiteral("Bon d'&examen"));
    for (QAction* a : {mnuQuittance, mnuCerfa, mnuInformations, mnuBonExamen})
        a->setEnabled(e.impressions);
    mnuVoirGroupes->setEnabled(e.voirGroupes);
    mnuCopierLot->setEnabled(e.copierLot);
    mnuSupprimerFSE->setEnabled(e.supprimerFSE);
    mnuDeformaterLot->setEnabled(e.deformaterLot);
    // The entry names what a click will do, so a sheet already deferred offers the cancellation.
    // DiffererEnvoiFSE makes the same choice from the row's deferral cell.
    mnuDifferer->setText(e.annulerDiffere ? QStringLiteral("Annuler l'envoi di&fféré")
                                          : QStringLiteral("Di&fférer l'envoi"));
    mnuDifferer->setEnabled(e.differer);
    mnuLocaliser->setEnabled(e.localiser);
    mnuDeformaterFichier->setEnabled(e.deformaterFichier);
    // The returns entry follows the single row, but never in read-only mode.
    mnuGestionRetours->setEnabled(l && !bLectureSeule);
    // The prompt is optional: without one the pane keeps its content, and AfficherDetailFacture,
    // called next by most users of this method, replaces it.
    if (e.invite) InfoRTF->setHtml(DocumentInvite(static_cast<Invite>(*e.invite)));
}

// Without a single selected row the pane is left alone, so a prompt just written by
// MajMenusSelection stays visible. That is why the callers run MajMenusSelection first and this
// method second; the other order would let the prompt cover the detail.
void VISU_FSE::AfficherDetailFacture() {
    if (m_recherche) return;
    const int ligne = LigneCourante();
    if (ligne < 0) return;
    dialogues::definirPointeur(dialogues::Pointeur::Sablier);
    const LigneFacture& l = m_modele.lignes()[ligne];
    const CellulesDetail cellules{l[kColEnvoiDiff], l[kColType], l[kColFacture], l[kColEtat], l[kColDateARL]};
    DetailFacture detail;
    db::Erreur erreur;
    // The reader works on the group base alone and gets fund names through the callback, which has
    // access to the whole context.
    const LectureDetail r = LireDetailFacture(
        m_ctx.bases.BaseGroupe, cellules, m_reseauATOS,
        [this](const QString& regime, const QString& caisse, const QString& centre) {
            return LireNomCaisse(m_ctx, regime, caisse, centre);
        },
        detail, erreur);
    if (r == LectureDetail::Lue) {
        InfoRTF->setHtml(DocumentDetail(detail));
    } else {
        // The normal pointer comes back before the message, which would otherwise wait for the
        // user under an hourglass.
        dialogues::definirPointeur(dialogues::Pointeur::Defaut);
        m_ctx.ihm().information(MessageLectureDetail(r, l[kColFacture], erreur), kTitreLectureFSE,
                                dialogues::Icone::Exclamation);
        InfoRTF->clear();
    }
    dialogues::definirPointeur(dialogues::Pointeur::Defaut);
}

void VISU_FSE::LocaliserFichierHote() {
    if (!VerifierSelectionUnique()) return;
    const int ligne = LigneCourante();
    if (ligne < 0) return;
    m_ctx.ihm().information(TexteFichierHote(m_ctx.bases.BaseGroupe, m_modele.lignes()[ligne][kColIDLot]),
                            kTitreFichierHote, dialogues::Icone::Information);
}

// Gives a value-initialised result unless exactly one row is selected, so
// ImprimerBordereauTeletrans can open its dialog without any selected lot.
TypeSelection VISU_FSE::TestTypeSelection() {
    const int ligne = LigneCourante();
    if (ligne < 0) return {};
    return tableau::TestTypeSelection(m_ctx.bases.BaseGroupe, m_modele.lignes()[ligne]);
}

void VISU_FSE::menuContextuel(const QPoint& position) {
    if (m_recherche || m_compteurs.lNbFSE + m_compteurs.lNbFSEArchive == 0) return;
    // A scrolling view reports the click in the coordinates of its viewport, so the mapping starts
    // from the viewport and not from the list.
    mnu_gen->popup(Liste_Facture->viewport()->mapToGlobal(position));
}

// closeEvent and reject both come here, and Qt's dialog close event calls reject in turn. The flag
// keeps the settings from being written twice for one closing.
void VISU_FSE::enregistrerReglages() {
    if (m_reglagesEnregistres) return;
    m_reglagesEnregistres = true;
    EcrireTrace(m_ctx.requete, m_ctx.horloge, QStringLiteral("***déchargement de la fenêtre"));
    // The custom period (entry 0) is never stored: the stored default stays.
    const int code = CbPlages->currentIndex();
    if (code >= 1 && code <= 13)
        EnregistrePeriodeParDefaut(m_ctx.PeriodesParDefaut, m_ctx.bases, 1, static_cast<std::int16_t>(code));
    parametres::EcrireParametre(m_ctx.bases, CodeParametre::TriTableauDeBord, TexteTri(m_cle, m_ordre));
}

// The fill may still be running further up the call stack when this event arrives through
// processEvents. Closing now would let it return to a window already on its way out.
void VISU_FSE::closeEvent(QCloseEvent* e) {
    if (m_recherche) {
        e->ignore();
        return;
    }
    enregistrerReglages();
    FenetreActivee::closeEvent(e);
}

void VISU_FSE::reject() {
    // A search holds the window open: its close is refused without a word.
    if (m_recherche) return;
    enregistrerReglages();
    FenetreActivee::reject();
}

// Qt does not promise the order of selectedRows, so the rows are sorted by position; documents
// then print in the order shown on screen.
QStringList VISU_FSE::facturesSelectionnees() const {
    QModelIndexList lignes = Liste_Facture->selectionModel()->selectedRows();
    std::sort(lignes.begin(), lignes.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList numeros;
    for (const QModelIndex& i : lignes)
        numeros << m_modele.lignes()[i.row()][kColFacture];
    return numeros;
}

void VISU_FSE::DiffererEnvoiFSE() {
    if (!VerifierSelectionUnique()) return;
    const int ligne = LigneCourante();
    if (ligne < 0) return;
    const LigneFacture& l = m_modele.lignes()[ligne];
    // The action is a toggle: a cell worth 0 asks for the deferral and another value cancels it.
    const bool differer = ValEntier(l[kColEnvoiDiff]) == 0;
    if (!MAJ_DiffererEnvoi(m_ctx.bases.BaseGroupe, l[kColFacture], differer)) return;
    // The row is patched only after the base has taken the change, so the list cannot show a
    // deferral that was not stored. The selection does not move and sends no signal, hence the
    // explicit refresh of the menus and the detail.
    m_modele.modifier(ligne, [differer](LigneFacture& x) {
        x[kColEnvoiDiff] = differer ? QStringLiteral("1") : QStringLiteral("0");
        x.encre = differer ? Encre::Bleue : Encre::Normale;
    });
    MajMenusSelection();
    AfficherDetailFacture();
}

// Goes through its refusals before anything is deleted: a type that does not allow it, a visit
// sheet that is loaded, then the user's own answer. The list and the counters change only after
// SupprimerFacture has succeeded.
void VISU_FSE::SupprimerFSE() {
    if (!VerifierSelectionUnique()) return;
    const int ligne = LigneCourante();
    if (ligne < 0) return;
    // A copy and not a reference, so the values read here stay the same while the message boxes
    // are open and when the row is changed or removed below.
    const LigneFacture l = m_modele.lignes()[ligne];
    // The degraded mode is known only from this text inside the state cell. Changing the wording
    // where the cell is filled would also change which invoices can be deleted.
    const bool degrade = l[kColEtat].contains(QStringLiteral("(FSE Mode dégradé)"));
    const bool visite = l.fond == Fond::Visite;
    const bool chargee = ValEntier(l[kColFlag]) == 4;
    // A type other than 0 blocks the deletion unless the degraded mark is present: type 1 with the
    // mark goes on, type 1 without it stops here.
    if (ValEntier(l[kColType]) != 0 && !degrade) {
        m_ctx.ihm().information(
            QStringLiteral("Seules les factures non mises en lot peuvent être supprimées."),
            kTitreSuppression, dialogues::Icone::Exclamation);
        MajMenusSelection();
        return;
    }
    const QString numero = l[kColFacture];
    // Both conditions are needed: a flag of 4 on a row that is not a visit sheet does not stop the
    // deletion.
    if (visite && chargee) {
        m_ctx.ihm().information(MessageFSEChargeeTLA(numero),
                                QStringLiteral("Erreur, suppression non autorisée"));
        return;
    }
    if (m_ctx.ihm().message({QuestionSuppression(numero, l[kColBeneficiaire], degrade), kTitreSuppression,
                             dialogues::Icone::Question, dialogues::Boutons::OuiNon, 0}) !=
        dialogues::Reponse::Oui) {
        MajMenusSelection();
        return;
    }
    if (!SupprimerFacture(m_ctx.bases, m_ctx.requete, m_ctx.horloge, numero, degrade, visite)) {
        m_ctx.ihm().information(QStringLiteral("Impossible de supprimer la facture."),
                                QStringLiteral("Erreur"));
        MajMenusSelection();
        return;
    }
    // A degraded invoice keeps its row, now marked as deleted and dated today, and the counters do
    // not move. The new state no longer holds the degraded mark, so a second attempt on a row of
    // non-zero type is refused. Another invoice leaves the list and lowers the counter of its own
    // kind.
    if (degrade) {
        const QString aujourdhui = FormatJJMMAAAA(m_ctx.horloge.aujourdhui());
        m_modele.modifier(ligne, [&aujourdhui](LigneFacture& x) {
            x[kColEtat] = QStringLiteral("FSE supprimée");
            x[kColDateARL] = aujourdhui;
        });
    } else {
        m_modele.retirer(ligne);
        if (visite) {
            --m_compteurs.lNbFSEVisite;
            NB_FSE_Visite->setText(QString::number(m_compteurs.lNbFSEVisite));
        } else {
            --m_compteurs.lNbFSE;
            NB_FSE->setText(QString::number(m_compteurs.lNbFSE));
        }
    }
    // Cleared first, since MajMenusSelection may then write a prompt into the same pane.
    InfoRTF->clear();
    MajMenusSelection();
}

void VISU_FSE::VoirGroupesFSE() {
    if (!VerifierSelectionUnique()) return;
    const int ligne = LigneCourante();
    if (ligne < 0) return;
    AfficherGroupeInfo(m_ctx.communs,
                       LireGroupeInfoFSE(m_ctx.bases.BaseGroupe, m_modele.lignes()[ligne][kColFacture]));
}

namespace {

// The lot id of a row's IDLot cell: 0 for a sheet in no lot.
std::int32_t IdLot(const QString& cellule) {
    // The first character decides before the number is read: "912" gives 0, while "129" gives 129.
    return cellule.startsWith(u'9') ? 0 : static_cast<std::int32_t>(ValEntier(cellule));
}

} // namespace

void VISU_FSE::DeformaterLot() {
    if (!VerifierSelectionUnique()) return;
    const int ligne = LigneCourante();
    if (ligne < 0) return;
    const QString noLot = m_modele.lignes()[ligne][kColLot];
    const std::int32_t idLot = IdLot(m_modele.lignes()[ligne][kColIDLot]);
    const QString description = DescriptionLot(m_ctx.bases.BaseGroupe, idLot);
    // The empty description doubles as the refusal, so the state of the lot is not tested
    // separately here.
    if (description.isEmpty()) {
        m_ctx.ihm().information(
            QStringLiteral("Seuls les lots non regroupés en fichier peuvent être déformatés."),
            kTitreDeformatageLot, dialogues::Icone::Exclamation);
        return;
    }
    // The permission is asked for only once the lot qualifies, and before the confirmation, so
    // nobody confirms an operation they may not carry out.
    if (!AutorisationMaintenance()) return;
    if (m_ctx.ihm().message({QuestionDeformatageLot(description, noLot), kTitreDeformatageLot,
                             dialogues::Icone::Information, dialogues::Boutons::OuiNon, 0}) !=
        dialogues::Reponse::Oui)
        return;
    if (!SupprimerLot(m_ctx.bases, idLot))
        m_ctx.ihm().information(QStringLiteral("Problème survenu lors du déformatage de lot"),
                                kTitreDeformatageLot, dialogues::Icone::Exclamation);
    // Run after a failure too, so that the list shows what the base now holds.
    Bouton_Recherche_Click();
}

void VISU_FSE::CopierDonneesLot() {
    if (!VerifierSelectionUnique()) return;
    const int ligne = LigneCourante();
    if (ligne < 0) return;
    const LigneFacture& l = m_modele.lignes()[ligne];
    // A type other than 1 ends the action without a message.
    if (ValEntier(l[kColType]) != 1) return;
    const QString noLot = l[kColLot];
    // The data and the target path are both obtained before the question, so the user is not asked
    // to confirm a copy that cannot begin.
    const QByteArray donnees = LireOctetsLot(m_ctx.bases.BaseGroupe, IdLot(l[kColIDLot]));
    const QString chemin = CheminCopieLot(m_ctx.requete.RepEchange, noLot);
    if (donnees.isEmpty() || chemin.isEmpty()) {
        m_ctx.ihm().information(QStringLiteral("Impossible de trouver les données du lot ") + noLot +
                                    QStringLiteral(" à enregistrer."),
                                kTitreCopieLot);
        return;
    }
    if (m_ctx.ihm().message({QStringLiteral("Copier dans un fichier, les données du lot formaté No ") +
                                 noLot + QStringLiteral(" ?"),
                             kTitreCopieLot, dialogues::Icone::Question, dialogues::Boutons::OuiNon, 0}) !=
        dialogues::Reponse::Oui)
        return;
    // raison receives the cause of the failure and lives only as long as this test and its
    // message.
    if (QString raison; !EcrireOctets(chemin, donnees, &raison)) {
        m_ctx.ihm().information(QStringLiteral("Impossible d'écrire le fichier : \r\n") + chemin +
                                    QStringLiteral("\r\n(") + raison + u')',
                                kTitreCopieLot, dialogues::Icone::Exclamation);
        return;
    }
    m_ctx.ihm().information(QStringLiteral("Lot enregistré dans le fichier : \r\n") + chemin, kTitreCopieLot);
}

void VISU_FSE::GestionRetours() {
    // The menu entry is disabled in read-only mode; this test holds the same rule for a direct
    // call.
    if (bLectureSeule) return;
    {
        // The returns window lives in its own block so that it is destroyed before the list is
        // read again. It is shown only if Form_Load succeeds, and quitter runs only after a window
        // that was shown has closed. The search follows in either case.
        M_VIT_NO retours(m_ctx, this);
        if (retours.Form_Load()) {
            retours.Form_Activate();
            m_ctx.ihm().fenetre(retours);
            retours.logique().quitter();
        }
    }
    Bouton_Recherche_Click();
}

void VISU_FSE::DeformaterFichierHote() {
    if (!VerifierSelectionUnique()) return;
    const int ligne = LigneCourante();
    if (ligne < 0) return;
    if (!AutorisationMaintenance()) return;
    QString nom;
    // nom is an output, and 0 means success. The file on disk is deleted only after that, so a
    // refusal leaves both the list and the file as they were.
    const int code = DeformaterFichier(m_ctx.bases, IdLot(m_modele.lignes()[ligne][kColIDLot]), nom);
    if (code != 0) {
        m_ctx.ihm().information(MessageDeformatageFichier(code), kTitreDeformatageFichier,
                                dialogues::Icone::Exclamation);
        return;
    }
    QString repertoire = parametres::LireParametre(m_ctx.bases, CodeParametre::DossierPreparationFichiers);
    // Without a separator the two parts would run together: "prep" and "F1" would give "prepF1"
    // and not "prep/F1".
    if (!repertoire.endsWith(u'/') && !repertoire.endsWith(u'\\')) repertoire += u'/';
    // Only a plain name: a stored name holding a path would reach outside
    // the teletransmission directory.
    if (!nom.contains(u'/') && !nom.contains(u'\\') && nom != u".." && nom != u".")
        SupprimerFichier(repertoire + nom);
    Bouton_Recherche_Click();
}

// Prints one document per selected invoice, in list order. A single invoice prints without a
// question; for several, one question covers the whole batch, and anything but a yes prints none
// of them.
void VISU_FSE::ImprimerSelection(int type) {
    const QStringList numeros = facturesSelectionnees();
    const int n = static_cast<int>(numeros.size());
    if (n < 1) return;
    if (n > 1 && m_ctx.ihm().message({QuestionImpressionDocuments(type, n), TitreImpressionDocument(type),
                                      dialogues::Icone::Question, dialogues::Boutons::OuiNon, 0}) !=
                     dialogues::Reponse::Oui)
        return;
    // Each document tells itself when it finds nothing to print; the next
    // sheet prints all the same.
    for (const QString& numero : numeros) {
        const qint32 no = static_cast<qint32>(ValEntier(numero));
        // Only the default branch uses this value, since ImprimerQuittanceFSE serves two
        // documents: kEtatInfosFeuille selects the information sheet and 0 goes with the Cerfa
        // form. It is set again for each invoice.
        qint16 etat = type == kDocInfos ? kEtatInfosFeuille : 0;
        switch (type) {
        case kDocQuittance:
            ImprimerQuittance(ServicesImpressionDe(m_ctx), no);
            break;
        case kDocBonExamen:
            ImprimerBonExamen(ServicesImpressionDe(m_ctx), no);
            break;
        default:
            ImprimerQuittanceFSE(ServicesImpressionDe(m_ctx), no, true, etat);
            break;
        }
    }
}

void VISU_FSE::ImprimerBordereauTeletrans() {
    // Read before the dialog opens: the file and lot ids come from the row selected at that moment
    // and are used after it closes, whichever choice was made.
    const TypeSelection t = TestTypeSelection();
    Select_bordtr choix(m_ctx, this);
    choix.iSelect = t.iSelection;
    choix.iEnable = t.iActivable;
    choix.activer();
    m_ctx.ihm().fenetre(choix);
    // A cancelled or closed dialog leaves this flag false, so nothing prints.
    if (!choix.bValidationOk) return;
    // Draws the window at once, without waiting for the event loop, which the printing below may
    // hold up while the area under the closed dialog is still stale.
    repaint();
    switch (choix.iSelect) {
    case 2:
        // A lot id of 0 stands for all the lots of the file; case 4 passes the same file with the
        // id of one lot.
        ImprimerBordereauLot(ServicesImpressionDe(m_ctx), t.lIDFic, 0);
        break;
    case 4:
        ImprimerBordereauLot(ServicesImpressionDe(m_ctx), t.lIDFic, t.lIdLot);
        break;
    default:
        ImprimerBordereauPeriode(
            ServicesImpressionDe(m_ctx), LireDateAuFormat(choix.sDateDeb, FormatDate::JJMMAAAA),
            LireDateAuFormat(choix.sDatefin, FormatDate::JJMMAAAA), m_imprimanteBordereaux);
        break;
    }
}

// Prints either the selected rows or the whole list. The choice is offered from two selected rows
// upwards; with none or one, the whole list is taken.
void VISU_FSE::ImprimerListeFactures() {
    const int s = static_cast<int>(Liste_Facture->selectionModel()->selectedRows().size());
    bool selection = false;
    if (s >= 2) {
        const int r = ChoisirTypeImpression(
            m_ctx, kTitreListeFactures, s,
            QStringLiteral("Les X éléments sélectionnés dans la liste").replace(u'X', QString::number(s)), 0,
            {});
        // A negative answer cancels, 0 is the first choice, the selected rows, and another value
        // means the whole list.
        if (r < 0) return;
        selection = r == 0;
    }
    // With 3 rows selected among 40 counted invoices, n is 3 for the selection and 40 for the
    // whole list. ControlerListeFactures turns that number into one of its decisions: do nothing,
    // refuse, ask first or go ahead.
    const int n = selection ? s : m_compteurs.lNbFSE + m_compteurs.lNbFSEArchive;
    const BornesListe bornes = ControlerListeFactures(n, selection);
    if (bornes.decision == BornesListe::Rien) return;
    if (bornes.decision == BornesListe::Refus) {
        m_ctx.ihm().information(bornes.texte, kTitreListeFactures, dialogues::Icone::Exclamation);
        return;
    }
    if (bornes.decision == BornesListe::Question &&
        m_ctx.ihm().message({bornes.texte, kTitreListeFactures, dialogues::Icone::Question,
                             dialogues::Boutons::OuiNon, 0}) != dialogues::Reponse::Oui)
        return;
    dialogues::definirPointeur(dialogues::Pointeur::Sablier);
    QStringList numeros;
    if (selection) {
        numeros = facturesSelectionnees();
    } else {
        for (const LigneFacture& l : m_modele.lignes())
            numeros << l[kColFacture];
    }
    // The run's own rows, read by the report through its key: another
    // workstation printing its list at the same time keeps its own.
    const ServicesImpression services = ServicesImpressionDe(m_ctx);
    const QString cle = CleEditionFSE(services.impressions);
    int lignes = 0;
    // On an error the pointer is restored and the run stops before the report. On success lignes
    // holds the number of rows written, and 0 prints nothing.
    if (const db::Erreur e = RemplirTableListeFSE(m_ctx.bases, cle, numeros, lignes); e.echec()) {
        dialogues::definirPointeur(dialogues::Pointeur::Defaut);
        m_ctx.ihm().information(QStringLiteral("Erreur %1\r\n%2").arg(e.numero).arg(e.description) +
                                    QStringLiteral("\r\nImpression abandonnée."),
                                QStringLiteral("Lecture des informations"), dialogues::Icone::Exclamation);
        return;
    }
    if (lignes > 0) {
        // Local copies, so the directories held by the request stay as they are whatever
        // ImprimerEtat does with its arguments.
        QString repEtats = m_ctx.requete.RepApplication;
        QString repBase = m_ctx.requete.RepBaseGroupe;
        ImprimerEtat(services, kEtatListeFactures, m_imprimanteListes, repEtats, repBase,
                     {{kChampEditionTravail, cle}});
        // Only after ImprimerEtat returns, as the report reads these rows. The key limits the
        // clearing to this run.
        ViderTableTravail(m_ctx.bases.BaseGroupe, kTableListeFSE, cle);
    }
    dialogues::definirPointeur(dialogues::Pointeur::Defaut);
}

// The leading :: reaches the free function of the same name; without it, name lookup would stop at
// this method, which takes no arguments.
void VISU_FSE::EditionBordereauxRSP() {
    // The user picks the returns files in the slips window.
    ::EditionBordereauxRSP(m_ctx, {}, this);
}
