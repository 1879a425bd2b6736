/*
 * Runs the bank slip window: it searches for payments, lets rows be included or excluded, prints
 * the slip and can then mark its payments. m_liste holds the rows and running totals while the
 * model only points at them, so code that changes a row must also tell the model. A search copies
 * the criteria into m_criteres, and sorting and printing work from that copy. The search pumps
 * events while it runs, so m_chargement keeps handlers from re-entering and m_arreter carries a
 * request to stop. Until m_fenetreActivee is set, a change of criteria starts no search.
 */
#include "receipts/ui/BordRemise.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/MonnaieCourante.h"
#include "common/Parametres.h"
#include "common/Periodes.h"
#include "common/SaisiesControlees.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/ListePeriodes.h"
#include "common/ui/Listes.h"
#include "foundation/Dates.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Pointeur.h"
#include "printing/Impressions.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/TablesEdition.h"
#include "receipts/ui/CadreCriteresPaiements.h"
#include "receipts/ui/InfosBanques.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

using namespace bordereau;

namespace {

const QString kTitre = QStringLiteral("Bordereaux de remise en banque");
const QColor kBleu(0, 0, 255);
// The list's period in the defaults of PARAMETRES 79.
constexpr std::int16_t kListePeriode = 6;

// The widths as designed, in the list's units.
constexpr double kLargeurs[kNbColonnes] = {17.8, 10, 16.8, 17.2, 32.6, 20.6, 16.2, 11.2};
constexpr double kLargeurPayeurSeul = 70;

} // namespace

// --- The list ---------------------------------------------------------------------------

int ModeleOperations::rowCount(const QModelIndex& parent) const {
    // A table is flat, so a valid parent has no children. Before montrer() gives it a list, the
    // model counts as empty.
    return parent.isValid() || !m_lignes ? 0 : static_cast<int>(m_lignes->size());
}

int ModeleOperations::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kNbColonnes;
}

QVariant ModeleOperations::data(const QModelIndex& index, int role) const {
    // The row is checked against the list as it is now: a view may still hold an index from before
    // the list was emptied, and that index gets an empty value instead of reading past the end.
    if (!m_lignes || !index.isValid() || index.row() >= m_lignes->size()) return {};
    const Ligne& l = m_lignes->at(index.row());
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return l.cellules.at(static_cast<std::size_t>(c));
    case Qt::ForegroundRole:
        // Excluded rows turn blue from kColDate rightwards. For included rows the empty value
        // leaves the view's own text colour in place.
        if (c >= kColDate && !l.inclus()) return kBleu;
        return {};
    case Qt::TextAlignmentRole:
        if (c == kColMontant) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (c == kColDate || c == kColEncaissement || c == kColInclure) return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ModeleOperations::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < kNbColonnes)
        return EntetesColonnes().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Only the address is kept, so the list must outlive its use here. The window can then refill or
// sort the same list in place and call rafraichir(), without handing it over again.
void ModeleOperations::montrer(QList<Ligne>* lignes) {
    beginResetModel();
    m_lignes = lignes;
    endResetModel();
}

// The rows have already changed outside the model, so the bare begin and end pair is enough to
// make the view read everything again. A reset also drops the view's selection without emitting
// selectionChanged, which is why callers clear the selection themselves beforehand.
void ModeleOperations::rafraichir() {
    beginResetModel();
    endResetModel();
}

// Announces the whole row, not just the changed cell, because the colour of the other cells
// depends on the inclusion too. Unlike a reset, this keeps the selection, so several selected rows
// can be changed one after the other.
void ModeleOperations::ligneChangee(int ligne) {
    emit dataChanged(index(ligne, 0), index(ligne, kNbColonnes - 1));
}

QList<int> ListeOperations::selection() const {
    QList<int> lignes;
    if (!selectionModel()) return lignes;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        lignes << i.row();
    // selectedRows() promises no order: rows clicked as 7, 2, 4 must still come out as 2, 4, 7.
    std::sort(lignes.begin(), lignes.end());
    return lignes;
}

QString ListeOperations::lignesChoisies() const {
    return LignesChoisies(*this);
}

void ListeOperations::choisirLignes(const QString& lignes) {
    ChoisirLignes(*this, lignes);
}

// --- The window -------------------------------------------------------------------------

BordRemise::BordRemise(ContexteExecution& ctx, QWidget* parent)
    : FenetreActivee(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                 Qt::WindowCloseButtonHint),
      m_ctx(ctx), m_recettes(Recettes(ctx)) {
    setObjectName(QStringLiteral("BordRemise"));
    setWindowTitle(kTitre);

    CadreCriteresPaiements::Types types;
    for (const TypePaiement& t : TypesPaiement())
        types.append({QString::fromUtf8(t.libelle), t.code});
    m_cadre = new CadreCriteresPaiements(ctx, CadreCriteresPaiements::Disposition::DeuxLignes, types, this);
    // The window's public fields are aliases of the frame's widgets, which stay children of the
    // frame. They are set here so that the code below and users of the window can reach them
    // directly.
    CbPlages = m_cadre->CbPlages;
    DateDeb = m_cadre->DateDeb;
    DateFin = m_cadre->DateFin;
    cbTypePaiement = m_cadre->cbTypePaiement;
    cbMonnaie = m_cadre->cbMonnaie;

    auto* selectionnes = new QGroupBox(QStringLiteral("Paiements &sélectionnés"), this);
    lstOperations = new ListeOperations(selectionnes);
    lstOperations->setObjectName(QStringLiteral("lstOperations"));
    // The model is given the address of the member list. RemplirListeOperations assigns a new
    // Liste to m_liste, which leaves that address valid.
    m_modele.montrer(&m_liste.lignes);
    lstOperations->setModel(&m_modele);
    lstOperations->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstOperations->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstOperations->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstOperations->verticalHeader()->hide();
    lstOperations->verticalHeader()->setDefaultSectionSize(lstOperations->fontMetrics().height() + 4);
    lstOperations->setWordWrap(false);
    // The sort key travels in its own row, out of sight: ChangerTri rewrites it there before
    // sorting.
    lstOperations->setColumnHidden(kColTri, true);
    lstOperations->setColumnHidden(kColID, true);
    lstOperations->setMinimumSize(560, 260);
    lstOperations->installEventFilter(this);
    btTous = new QPushButton(QStringLiteral("Tous"), selectionnes);
    btTous->setObjectName(QStringLiteral("btTous"));
    btTous->setToolTip(QStringLiteral("Sélectionner tous les paiements affichés"));
    btTous->setAutoDefault(false);
    cbTri = new QComboBox(selectionnes);
    cbTri->setObjectName(QStringLiteral("cbTri"));
    cbOrdreTri = new QComboBox(selectionnes);
    cbOrdreTri->setObjectName(QStringLiteral("cbOrdreTri"));
    lblTotal = new QLabel(selectionnes);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setAlignment(Qt::AlignCenter);
    txtTotal = new ChampSaisie(selectionnes, "txtTotal");
    txtTotal->setAlignment(Qt::AlignCenter);
    txtTotal->setMaximumWidth(110);
    LabelMonnaie = new QLabel(QStringLiteral("Francs"), selectionnes);
    LabelMonnaie->setObjectName(QStringLiteral("LabelMonnaie"));
    auto* hTri = new QHBoxLayout;
    hTri->addWidget(btTous);
    hTri->addStretch();
    auto* trierPar = new QLabel(QStringLiteral("Trier p&ar :"), selectionnes);
    trierPar->setBuddy(cbTri);
    hTri->addWidget(trierPar);
    hTri->addWidget(cbTri);
    hTri->addWidget(cbOrdreTri);
    auto* hTotal = new QHBoxLayout;
    hTotal->addWidget(lblTotal, 1);
    hTotal->addWidget(new QLabel(QStringLiteral("Montant total :"), selectionnes));
    hTotal->addWidget(txtTotal);
    hTotal->addWidget(LabelMonnaie);
    auto* vs = new QVBoxLayout(selectionnes);
    vs->addWidget(lstOperations, 1);
    vs->addLayout(hTri);
    vs->addLayout(hTotal);

    auto* cadreBanque = new QGroupBox(QStringLiteral("&Banque destinataire"), this);
    cbBanque = new QComboBox(cadreBanque);
    cbBanque->setObjectName(QStringLiteral("cbBanque"));
    btBanques = new QPushButton(QStringLiteral("..."), cadreBanque);
    btBanques->setObjectName(QStringLiteral("btBanques"));
    btBanques->setToolTip(QStringLiteral("Saisie des coordonnées bancaires"));
    btBanques->setAutoDefault(false);
    btBanques->setMaximumWidth(40);
    auto* hb = new QHBoxLayout(cadreBanque);
    hb->addWidget(cbBanque, 1);
    hb->addWidget(btBanques);

    auto bouton = [this](const QString& texte, const char* nom, const QString& aide) {
        auto* b = new QPushButton(texte, this);
        b->setObjectName(QString::fromLatin1(nom));
        b->setToolTip(aide);
        b->setAutoDefault(false);
        return b;
    };
    btRechercher = bouton(QStringLiteral("&Rechercher"), "btRechercher",
                          QStringLiteral("Remplir la liste en fonction des critères de sélection indiqués"));
    // The other push buttons have autoDefault switched off, so Enter stays with the search and
    // does not move to whichever button has the focus.
    btRechercher->setDefault(true);
    btInclure = bouton(QStringLiteral("I&nclure"), "btInclure",
                       QStringLiteral("Inclure dans le bordereau l'élément sélectionné"));
    btExclure = bouton(QStringLiteral("&Exclure"), "btExclure",
                       QStringLiteral("Exclure du bordereau l'élément sélectionné"));
    btImprimer =
        bouton(QStringLiteral("&Imprimer"), "btImprimer", QStringLiteral("Imprimer le bordereau de remise"));
    btFermer = bouton(QStringLiteral("&Fermer"), "btFermer", {});
    mnu_Imp = new QMenu(this);
    mnu_Imp->setObjectName(QStringLiteral("mnu_Imp"));
    mnu_Imp_std = mnu_Imp->addAction(QStringLiteral("Avec les noms de payeurs"));
    mnu_Imp_std->setObjectName(QStringLiteral("mnu_Imp_std"));
    mnu_Imp_SansNom = mnu_Imp->addAction(QStringLiteral("Sans les noms de payeurs"));
    mnu_Imp_SansNom->setObjectName(QStringLiteral("mnu_Imp_SansNom"));

    auto* boutons = new QVBoxLayout;
    for (QPushButton* b : {btRechercher, btInclure, btExclure, btImprimer})
        boutons->addWidget(b);
    boutons->addStretch();
    boutons->addWidget(btFermer);
    auto* gauche = new QVBoxLayout;
    gauche->addWidget(m_cadre);
    gauche->addWidget(selectionnes, 1);
    gauche->addWidget(cadreBanque);
    auto* tout = new QHBoxLayout(this);
    tout->addLayout(gauche, 1);
    tout->addLayout(boutons);
    // Copies the button's caption and tooltip, so it has to come after both are set; they are put
    // back when a load ends.
    m_rechercher.retenir(btRechercher);

    // Load.
    OuvrirBasePaiements(m_recettes, m_ctx.bases, m_ctx.requete, m_ctx.ihm(), true);
    remplirBanques();
    cbTri->addItem(QStringLiteral("Date"), 0);
    cbTri->addItem(QStringLiteral("Nom"), 1);
    cbTri->addItem(QStringLiteral("Montant"), 2);
    cbOrdreTri->addItem(QStringLiteral("Croissant"), 0);
    cbOrdreTri->addItem(QStringLiteral("Décroissant"), 1);
    // Done before the signals are connected, so clearing the choices runs no handler. The real
    // choices are made in premiereActivation, the sort boxes last of all.
    for (QComboBox* c : {cbBanque, cbTri, cbOrdreTri})
        c->setCurrentIndex(-1);
    txtTotal->setEnabled(false);
    txtTotal->definirFiltre([](QChar c, const QString&) {
        return FiltreSaisieNumerique(static_cast<std::int16_t>(c.unicode()), 1) != 0 ? c : QChar();
    });
    // The typed cash total is read whole as every amount box reads it: a
    // paste such as "-25", "1e3" or "1 000" is refused, never printed as
    // the slip's cash line.
    txtTotal->definirControle(
        [this] {
            // An empty box may be left without a message, so the user is not held in it. Printing
            // a cash slip calls totalEspecesLu() without this exception.
            if (txtTotal->text().trimmed().isEmpty()) return true;
            return totalEspecesLu().has_value();
        },
        btFermer);

    connect(CbPlages, &QComboBox::currentIndexChanged, this, &BordRemise::periodeChoisie);
    connect(cbTypePaiement, &QComboBox::currentIndexChanged, this, &BordRemise::criterePrincipalChoisi);
    connect(cbMonnaie, &QComboBox::currentIndexChanged, this, &BordRemise::criterePrincipalChoisi);
    connect(cbTri, &QComboBox::currentIndexChanged, this, &BordRemise::triChoisi);
    connect(cbOrdreTri, &QComboBox::currentIndexChanged, this, &BordRemise::triChoisi);
    connect(btRechercher, &QPushButton::clicked, this, &BordRemise::RemplirListeOperations);
    connect(btTous, &QPushButton::clicked, this, [this] {
        if (m_chargement) return;
        lstOperations->selectAll();
        ActualiserBoutons();
    });
    connect(btBanques, &QPushButton::clicked, this, &BordRemise::banques);
    connect(btInclure, &QPushButton::clicked, this, [this] { InclureElement(true); });
    connect(btExclure, &QPushButton::clicked, this, [this] { InclureElement(false); });
    connect(btImprimer, &QPushButton::clicked, this, &BordRemise::imprimer);
    connect(mnu_Imp_std, &QAction::triggered, this, [this] { ImprimerBordereau(true); });
    connect(mnu_Imp_SansNom, &QAction::triggered, this, [this] { ImprimerBordereau(false); });
    connect(btFermer, &QPushButton::clicked, this, &BordRemise::reject);
    // The selection model is the one created by setModel(), so this connection must come after it.
    // During a load the buttons are left alone, since RemplirListeOperations sets them at the end.
    connect(lstOperations->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_chargement) ActualiserBoutons();
    });
    connect(lstOperations, &QAbstractItemView::doubleClicked, this, &BordRemise::basculerLigne);
    connect(txtTotal, &ChampSaisie::sortie, this, &BordRemise::totalQuitte);
    m_cadre->reglerDates(btFermer);

    ActualiserBoutons();
    // Comes after the connections on purpose: the change of index runs periodeChoisie, which fills
    // the date boxes, while m_fenetreActivee is still false and so no search starts yet.
    m_cadre->choisirPeriodeParDefaut(kListePeriode);
}

// The view is a child widget, deleted by the base class after this window's members are gone.
// Detaching it here keeps it from referring to m_modele and m_liste once they are destroyed.
BordRemise::~BordRemise() {
    lstOperations->setModel(nullptr);
}

void BordRemise::remplirBanques() {
    const QSignalBlocker bloque(cbBanque);
    cbBanque->clear();
    // With the accounts base closed the box stays empty, and ImprimerBordereau then refuses for
    // want of a bank. Otherwise each item carries the bank's IdAuto, the key that LireInfosBanque
    // reads by.
    if (!BaseComptaEstOuverte(m_recettes)) return;
    for (const EntreeBanque& b : ListeBanques(m_ctx.bases, m_ctx.ihm()))
        cbBanque->addItem(b.Libelle, b.IdAuto);
    // Adding the first item to an empty box selects it, so the choice is cleared again. Callers
    // then pick: premiereActivation takes the first bank, banques() the one chosen before.
    cbBanque->setCurrentIndex(-1);
}

void BordRemise::premiereActivation() {
    // These choices fire criterePrincipalChoisi, but m_fenetreActivee is still false, so setting
    // type and currency does not start one search each. The single first search comes from the
    // timer below.
    cbTypePaiement->setCurrentIndex(0);
    cbMonnaie->setCurrentIndex(MonnaieCourante(m_ctx.requete) == kMonnaieEuro ? 1 : 0);
    if (cbBanque->count() > 0) cbBanque->setCurrentIndex(0);
    // The first list loads once the window's own loop runs: a close asked
    // while it is being shown (before that loop) would otherwise be lost and
    // leave the window open for good. A search asked before that turn of the
    // loop (a host's script acts at once) is the first list: loading again
    // would stop it halfway, as "&Arrêter" does, and leave a list cut short.
    QTimer::singleShot(0, this, [this] {
        m_fenetreActivee = true;
        if (!isVisible()) return;
        if (!m_chargement) RemplirListeOperations();
        if (cbTri->currentIndex() < 0) cbTri->setCurrentIndex(0);
        if (cbOrdreTri->currentIndex() < 0) cbOrdreTri->setCurrentIndex(0);
    });
}

void BordRemise::periodeChoisie(int index) {
    // bornesPeriode stands first so that the dates are worked out even before the window is
    // active; only the search waits for activation.
    if (m_cadre->bornesPeriode(index) && m_fenetreActivee) RemplirListeOperations();
}

void BordRemise::criterePrincipalChoisi() {
    if (m_fenetreActivee) RemplirListeOperations();
}

// Acts only when the chosen value differs from the one in m_criteres, so choosing the same order
// again leaves the list and its selection untouched. An index of -1, no choice yet, is ignored.
void BordRemise::triChoisi() {
    if (cbTri->currentIndex() >= 0 && cbTri->currentData().toInt() != m_criteres.tri) {
        m_criteres.tri = static_cast<std::int16_t>(cbTri->currentData().toInt());
        ChangerTri();
    }
    if (cbOrdreTri->currentIndex() >= 0 && cbOrdreTri->currentData().toInt() != m_criteres.ordreTri) {
        m_criteres.ordreTri = static_cast<std::int16_t>(cbOrdreTri->currentData().toInt());
        ChangerTri();
    }
}

// btRechercher is left out of the list because it serves as the stop button during a load. At the
// end every widget here is enabled again whatever the rows, so ActualiserBoutons must run
// afterwards to set btInclure, btExclure and btImprimer properly.
void BordRemise::chargerEtat(bool enCours) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{btInclure, btExclure, btImprimer, btFermer, btBanques, btTous,
                                         cbBanque, cbMonnaie, CbPlages, cbTypePaiement, cbTri, cbOrdreTri})
        w->setEnabled(!enCours);
    m_chargement = enCours;
    m_rechercher.montrerChargement(*this, kTitre, enCours);
}

void BordRemise::RemplirListeOperations() {
    // The search below runs processEvents, so a second click arrives here while the first call is
    // still on the stack. It only raises the flag, which the search's callback returns at its next
    // turn.
    if (m_chargement) {
        m_arreter = true;
        return;
    }
    CadreCriteresPaiements::Lus lus;
    // Read before anything is touched: a missing choice or a refused date leaves the previous
    // list, its totals and its criteria as they were.
    if (!m_cadre->lire(lus)) return;
    txtTotal->setEnabled(false);
    m_arreter = false;
    chargerEtat(true);
    // From here on m_criteres describes the list on screen. Printing uses it rather than the
    // boxes, which may have been changed since without a successful search.
    m_criteres.debut = lus.debut;
    m_criteres.fin = lus.fin;
    m_criteres.typePaiement = lus.typePaiement;
    m_criteres.monnaie = lus.monnaie;
    const bool cheques = TypeCheque(m_criteres.typePaiement);
    // The collection date and cheque columns are shown for cheque types only. InclureElement
    // relies on this: it tests the date of a row only while the column is visible.
    lstOperations->setColumnHidden(kColEncaissement, !cheques);
    lstOperations->setColumnHidden(kColCheque, !cheques);
    const int unite = lstOperations->fontMetrics().averageCharWidth();
    // Widths are design units times the average character width times 0.9. With a 6 pixel average,
    // the payer column of a non-cheque list gets 70 * 6 * 0.9 = 378 pixels.
    for (int c = kColDate; c < kNbColonnes; ++c)
        lstOperations->setColumnWidth(
            c, static_cast<int>((c == kColPayeur && !cheques ? kLargeurPayeurSeul : kLargeurs[c]) * unite *
                                0.9));

    dialogues::definirPointeur(dialogues::Pointeur::Sablier);
    lstOperations->clearSelection();
    // Emptied and shown empty before the search, because its events can repaint the table. The
    // totals and counts restart with the rows, as they belong to the same Liste.
    m_liste = Liste{};
    m_modele.rafraichir();
    if (RechercherPaiementsBordereau(m_recettes, m_ctx.bases, m_ctx.requete, m_ctx.ihm(), m_criteres,
                                     m_ctx.horloge.aujourdhui(), m_liste, [this] {
                                         QCoreApplication::processEvents();
                                         return m_arreter;
                                     }))
        m_marquer = true;
    m_modele.rafraichir();
    // Leaves no current row, so a double-click signal without one does nothing in basculerLigne.
    lstOperations->setCurrentIndex({});
    dialogues::definirPointeur(dialogues::Pointeur::Defaut);

    chargerEtat(false);
    // The box, the label and the buttons are set after chargerEtat(false), which would otherwise
    // enable the buttons again. The total can be typed only for cash; for other types it shows the
    // computed amount.
    LabelMonnaie->setText(m_criteres.monnaie == 1 ? QStringLiteral("Euros") : QStringLiteral("Francs"));
    AfficherTotal();
    txtTotal->setEnabled(m_criteres.typePaiement == kEspeces);
    ActualiserBoutons();
}

void BordRemise::ChangerTri() {
    // Fewer than two rows need no sorting, and during a load the list belongs to the search.
    if (m_chargement || m_liste.lignes.size() < 2) return;
    // TrierLignes receives only the rows and the direction, so the chosen criterion reaches it
    // through these rebuilt keys. They must all be rewritten before the sort.
    for (Ligne& l : m_liste.lignes)
        l.cellules[kColTri] = CleTri(m_criteres.tri, l);
    // Selected row numbers would point at other payments after the sort. Clearing them first also
    // emits selectionChanged, which switches btInclure and btExclure off.
    lstOperations->clearSelection();
    TrierLignes(m_liste.lignes, m_criteres.ordreTri);
    m_modele.rafraichir();
    lstOperations->setCurrentIndex({});
}

// Takes the first selected row as the reference and gives up at the first one that differs. With
// rows 2 and 5 both included it returns 1 and "2,5,"; if 5 is excluded it returns -1 and an empty
// text.
int BordRemise::EtatSelection(QString& texte) const {
    texte.clear();
    const QList<int> lignes = lstOperations->selection();
    int etat = -1;
    for (int n : lignes) {
        const int inclus = m_liste.lignes.at(n).inclus() ? 1 : 0;
        if (etat == -1) etat = inclus;
        if (inclus != etat) {
            texte.clear();
            return -1;
        }
        texte += QString::number(n) + u',';
    }
    return etat;
}

void BordRemise::InclureElement(bool inclure) {
    if (m_chargement) return;
    QString texte;
    const int etat = EtatSelection(texte);
    // Only a uniform selection in the opposite state goes on. Without this, excluding an already
    // excluded row would count its amount and the row itself twice in the totals.
    if (etat == -1 || etat == (inclure ? 1 : 0)) return;
    dialogues::definirPointeur(dialogues::Pointeur::Sablier);
    const QDate aujourdhui = m_ctx.horloge.aujourdhui();
    const bool encaissementVisible = !lstOperations->isColumnHidden(kColEncaissement);
    for (const QString& n : texte.split(u',', Qt::SkipEmptyParts)) {
        const int ligne = n.toInt();
        if (ligne < 0 || ligne >= m_liste.lignes.size()) continue;
        Ligne& l = m_liste.lignes[ligne];
        const Montant montant = ConvertirEnMontant(l.cellules[kColMontant]);
        // Excluding a row of 50.00 adds 50.00 to totalExclus and 1 to nbExclus; including it again
        // takes both back. These two must change together with the kColInclure cell below.
        if (!inclure) {
            m_liste.totalExclus += montant;
            ++m_liste.nbExclus;
        } else {
            const QDate encaissement = LireDateTexte(l.cellules[kColEncaissement]);
            // Asks only for a date strictly after today; a cheque due today goes in without a
            // question.
            if (encaissementVisible && encaissement.isValid() && encaissement > aujourdhui) {
                const dialogues::PointeurDefautPendant pointeur;
                if (m_ctx.ihm().message(
                        {QStringLiteral("La date d'encaissement programmée ( ") +
                             encaissement.toString(QStringLiteral("dd/MM/yyyy")) +
                             QStringLiteral(") n'est pas encore atteinte,\r\n Voulez-vous vraiment "
                                            "inclure ce chèque sur le bordereau ?"),
                         QStringLiteral("Encaissement différé"), dialogues::Icone::Question,
                         dialogues::Boutons::OuiNon, 0}) != dialogues::Reponse::Oui)
                    continue;
            }
            m_liste.totalExclus -= montant;
            --m_liste.nbExclus;
        }
        l.cellules[kColInclure] = inclure ? QStringLiteral("Oui") : QStringLiteral("Non");
        m_modele.ligneChangee(ligne);
    }
    ActualiserBoutons();
    AfficherTotal();
    dialogues::definirPointeur(dialogues::Pointeur::Defaut);
}

void BordRemise::AfficherTotal() {
    // A negative remainder is shown as zero. The box is overwritten on each call, so a cash total
    // typed by hand is replaced whenever rows are included or excluded.
    Montant t = Arrondi2Decimales(m_liste.aRemettre());
    if (t < Montant()) t = Montant();
    txtTotal->setText(FormatMontant2(t));
    lblTotal->setText(LibelleElementsInclus(m_liste.nbLignes, m_liste.nbExclus));
}

void BordRemise::ActualiserBoutons() {
    QString texte;
    // State 0 allows including and 1 excluding; -1, none or mixed, allows neither. Printing does
    // not depend on the selection, only on a rounded total above zero, the same test
    // ImprimerBordereau makes again.
    const int etat = lstOperations->selection().isEmpty() ? -1 : EtatSelection(texte);
    btInclure->setEnabled(etat == 0);
    btExclure->setEnabled(etat == 1);
    btImprimer->setEnabled(Arrondi2Decimales(m_liste.aRemettre()) > Montant());
}

void BordRemise::basculerLigne() {
    if (m_chargement || !lstOperations->currentIndex().isValid()) return;
    const int ligne = lstOperations->currentIndex().row();
    // The current row decides the direction, but InclureElement works on the whole selection, and
    // does nothing if that is mixed.
    InclureElement(!m_liste.lignes.at(ligne).inclus());
}

bool BordRemise::eventFilter(QObject* o, QEvent* e) {
    if (o == lstOperations && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // The keypad flag is masked so that Insert and Delete on the keypad count as plain keys.
        // Other modifiers still matter: Ctrl+Space excludes where Space alone includes.
        const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
        if ((k->key() == Qt::Key_Space || k->key() == Qt::Key_Insert) && m == Qt::NoModifier) {
            InclureElement(true);
            // Reports the key as handled, so the table does not also apply its own meaning of
            // Space to the selection.
            return true;
        }
        if ((k->key() == Qt::Key_Delete && m == Qt::NoModifier) ||
            (k->key() == Qt::Key_Space && m == Qt::ControlModifier)) {
            InclureElement(false);
            return true;
        }
    }
    return FenetreActivee::eventFilter(o, e);
}

// Both the bounds message and the parsed value must agree. If the text cannot be read but no
// bounds message was given, the general one is shown, so a refusal is never silent.
std::optional<Montant> BordRemise::totalEspecesLu() {
    const QString message =
        MessageMontantBorne(txtTotal->text(), m_criteres.monnaie, kMontantSaisiMaxi, false);
    const std::optional<Montant> total = LireMontantSaisi(txtTotal->text(), m_criteres.monnaie);
    if (message.isEmpty() && total) return total;
    m_ctx.ihm().message({message.isEmpty() ? kMessageMontantInvalide : message, windowTitle(),
                         dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
    return std::nullopt;
}

void BordRemise::totalQuitte() {
    // Rewrites the typed text in the form for the list's currency; an empty box stays empty rather
    // than becoming an amount.
    if (!txtTotal->text().isEmpty())
        txtTotal->setText(ConvertirMontantSaisi(txtTotal->text(), m_criteres.monnaie));
}

void BordRemise::banques() {
    if (m_chargement) return;
    const int avant = cbBanque->currentIndex();
    // The key is remembered rather than the position, since the list is rebuilt and a bank may
    // then stand at another index.
    const std::int32_t cle = avant >= 0 ? cbBanque->currentData().toInt() : -1;
    {
        InfosBanques fenetre(m_ctx, this);
        if (avant >= 0) fenetre.lBanqueSelec = cle;
        m_ctx.ihm().fenetre(fenetre);
    }
    remplirBanques();
    cbBanque->setCurrentIndex(avant < 0 ? (cbBanque->count() > 0 ? 0 : -1)
                                        : IndexListeParItemData(*cbBanque, cle));
    // What was changed there is what the next slip carries.
    m_banqueChargee = -1;
}

void BordRemise::imprimer() {
    if (m_chargement) return;
    // Cash slips skip the menu and print directly. For the other types popup() returns at once,
    // and the chosen action calls ImprimerBordereau later, which is why that method checks
    // m_chargement itself.
    if (m_criteres.typePaiement == kEspeces)
        ImprimerBordereau(true);
    else
        mnu_Imp->popup(QCursor::pos());
}

bool BordRemise::LireInfosBanque(std::int32_t id) {
    const QString titre = QStringLiteral("Lecture de la table BANQUES");
    m_banque = Banque{};
    db::Erreur e;
    const std::optional<Banque> b = ::LireBanque(m_ctx.bases, id, &e);
    // The error is tested before the result, so a database failure is reported with its number and
    // not as a bank that cannot be found.
    if (e.echec()) {
        m_ctx.ihm().message({QStringLiteral("Erreur %1\r\n%2").arg(e.numero).arg(e.description), titre,
                             dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
        return false;
    }
    if (!b) {
        m_ctx.ihm().message({QStringLiteral("Coordonnées bancaires introuvables dans la base."), titre,
                             dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
        return false;
    }
    m_banque = *b;
    return true;
}

void BordRemise::ImprimerBordereau(bool noms) {
    if (m_chargement) return;
    const auto avertir = [this](const QString& texte) {
        m_ctx.ihm().message({texte, windowTitle(), dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
    };
    if (cbBanque->currentIndex() < 0) {
        avertir(QStringLiteral("Vous n'avez pas indiqué la banque concernée par le bordereau"));
        return;
    }
    if (!(Arrondi2Decimales(m_liste.aRemettre()) > Montant())) {
        avertir(QStringLiteral("Aucun versement à mettre en banque..."));
        return;
    }
    // A slip without its bank, or with missing rows, is not printed: its
    // payments would be marked as remitted all the same.
    const std::int32_t cle = cbBanque->currentData().toInt();
    // The details stay in m_banque between prints and are read only when the key differs from the
    // last one loaded.
    if (cle != m_banqueChargee) {
        if (!LireInfosBanque(cle)) return;
        m_banqueChargee = cle;
    }
    if (m_banque.Libelle.isEmpty()) m_banque.Libelle = QStringLiteral("???");
    if (m_banque.Titulaire.isEmpty()) m_banque.Titulaire = QStringLiteral("???");
    Impression imp;
    imp.typePaiement = m_criteres.typePaiement;
    imp.monnaie = m_criteres.monnaie;
    imp.noms = noms;
    if (m_criteres.typePaiement == kEspeces) {
        const std::optional<Montant> total = totalEspecesLu();
        if (!total) {
            txtTotal->setFocus();
            return;
        }
        imp.totalEspeces = *total;
    } else {
        // For other types the box is disabled and holds what AfficherTotal wrote, so its text is
        // converted without the checks on typed amounts.
        imp.totalEspeces = ConvertirEnMontant(txtTotal->text());
    }
    imp.aujourdhui = m_ctx.horloge.aujourdhui();
    if (!RemplirTableBordereau(m_recettes, m_ctx.bases, m_ctx.ihm(), windowTitle(), m_liste, imp, m_banque))
        return;

    QString destination = parametres::LireParametre(m_ctx.bases, CodeParametre::ImprimanteRecettes);
    QString etats = m_ctx.requete.RepApplication;
    QString base = m_ctx.requete.RepBaseGroupe;
    // A preview only looked at is no slip handed to the bank; one printed
    // from the preview's own button is, and marks its payments likewise.
    bool sorti = false;
    const bool imprime = ImprimerEtat(
        ServicesImpressionDe(m_ctx), NatureEtat(m_criteres.typePaiement), destination, etats, base,
        {{kChampEdition, CleEditionRecettes(m_recettes)},
         {kParametreOrdre, OrdreBordereau(m_criteres.tri, m_criteres.ordreTri)}},
        &sorti);
    // Runs before the result is tested, so the print rows are cleared after a cancelled or failed
    // print as well.
    ViderEditionRecettes(m_recettes, m_ctx.bases, QStringLiteral("PMTBORDREM"));
    if (!imprime || !sorti || !m_marquer) return;

    const QString confirmation =
        parametres::LireParametre(m_ctx.bases, CodeParametre::ConfirmerMarquagePaiements);
    // An empty setting asks, as does a non-zero one; only a value that converts to zero marks the
    // payments without a question.
    if (confirmation.isEmpty() || !ConvertirEnNombre(confirmation).estNul()) {
        if (m_ctx.ihm().message(
                {QStringLiteral("Souhaitez vous supprimer de cette fenêtre les paiements inclus,\r\n"
                                "après leur impression dans le bordereau ?"),
                 windowTitle(), dialogues::Icone::Question, dialogues::Boutons::OuiNon, 0}) !=
            dialogues::Reponse::Oui)
            return;
    }
    // Cleared only on success: after a failed marking, the next print of this list offers it
    // again.
    if (PositionnerFlagBordereau()) m_marquer = false;
}

bool BordRemise::PositionnerFlagBordereau() {
    // The qualifier is needed because this member hides the function of the same name that does
    // the work.
    return bordereau::PositionnerFlagBordereau(m_recettes, m_ctx.bases, m_ctx.ihm(), m_liste);
}

void BordRemise::reject() {
    // Refused during a load because the search is still using this window's members further down
    // the stack, and closing could let the caller destroy them.
    if (m_chargement) return;
    m_cadre->enregistrerPeriode(kListePeriode);
    done(QDialog::Rejected);
}

void BordRemise::closeEvent(QCloseEvent* e) {
    if (m_chargement) {
        e->ignore();
        return;
    }
    FenetreActivee::closeEvent(e);
}
