/*
 * Runs the payment window: one tab for the care sheet being paid, one for unpaid receipts. All
 * working state is in m_e, and free functions taking it make the decisions; the window only copies
 * between widgets and state. A typical handler calls lire, then one of those functions with
 * services(), then afficher, which redraws everything. AfficheEtRetourneIdFsoin is the entry
 * point, to be called once the inputs in m_e are set: it loads, shows and returns the sheet's
 * identifier. While m_miseAJour is set, the handlers ignore signals caused by the redraw itself.
 */
#include "payments/ui/valid_pmts.h"

#include "cardpayment/PaiementCB.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/Gestionnaires.h"
#include "common/Parametres.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/Listes.h"
#include "common/ui/SelecTypeImp.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "payments/ImpressionImpayes.h"
#include "payments/ui/Controles.h"
#include "payments/ui/voir_pmt.h"
#include "printing/Impressions.h"
#include "printing/ServicesImpression.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/TablesEdition.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

QLineEdit* zone(QWidget* parent, const char* nom, int x, int y, int l, bool verrouillee = true) {
    QLineEdit* z = zonePaiement(parent, nom, x, y, l);
    z->setReadOnly(verrouillee);
    return z;
}

// The buttons share one column and differ only by height: x is 7900, and the lists beside them end
// at 120 + 7650 = 7770.
QPushButton* creerBoutonImpayes(QWidget* parent, const char* nom, const QString& texte, const QString& tip,
                                int y) {
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(QString::fromLatin1(nom));
    b->setToolTip(tip);
    b->setGeometry(twips(7900), twips(y), twips(600), twips(450));
    return b;
}

// Heights in twips. When the summary shows, the list shrinks to 2790 - 1035 = 1755 and so ends at
// 540 + 1755 = 2295; the summary starts 60 lower, at 2355.
constexpr int kHauteurListeImpayes = 2790;
constexpr int kHauteurRecap = 1035;

} // namespace

int ModeleImpayes::rowCount(const QModelIndex& parent) const {
    // A valid parent means a cell, and cells of a flat table have no children, so Qt expects 0
    // here and in columnCount.
    return parent.isValid() ? 0 : static_cast<int>(m_liste.lignes.size());
}

int ModeleImpayes::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(EnTetesImpayes().size());
}

QVariant ModeleImpayes::data(const QModelIndex& index, int role) const {
    // The row is checked against the list as it stands now, since a view may still ask for a row
    // that the state has just lost.
    if (!index.isValid() || index.row() >= m_liste.lignes.size()) return {};
    const LigneImpaye& l = m_liste.lignes[index.row()];
    if (role == Qt::DisplayRole) return CellulesImpaye(l).value(index.column());
    if (role == Qt::BackgroundRole) return QColor(QRgb(l.couleur()));
    // Columns 3 and 4 hold amounts, the ones the sort box calls Honoraires and Reste dû.
    if (role == Qt::TextAlignmentRole && (index.column() == 3 || index.column() == 4))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ModeleImpayes::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return EnTetesImpayes().value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString VueImpayes::lignes() const {
    return LignesChoisies(*this);
}

void VueImpayes::choisirLignes(const QString& lignes) {
    ChoisirLignes(*this, lignes);
}

void ListePmts::choisirLigne(int ligne) {
    // Both calls are needed: clearing the selection leaves the current cell in place, and lire
    // reads currentRow(), so a row no longer chosen would come back into m_e.selection.
    if (ligne < 0 || ligne >= rowCount())
        clearSelection(), setCurrentCell(-1, -1);
    else
        selectRow(ligne);
}

// Only builds the widgets, from the defaults of m_e. Nothing is loaded here, because the opener
// sets the inputs after construction.
valid_pmts::valid_pmts(ContexteExecution& ctx, QWidget* parent) : FenetreActivee(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("valid_pmts"));
    setWindowTitle(m_e.titre);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    m_onglets = new QTabWidget(this);
    m_onglets->setObjectName(QStringLiteral("SSTab1"));
    m_onglets->setGeometry(twips(120), twips(120), twips(8700), twips(4500));
    auto* fs = new QWidget;
    m_onglets->addTab(fs, QStringLiteral("&Feuille de soins"));

    etiquettePaiement(fs, QStringLiteral("Date :"), 120, 180, 1200);
    m_date = zone(fs, "FSdate", 1350, 180, 1300);
    etiquettePaiement(fs, QStringLiteral("Cotation :"), 2700, 180, 1000);
    m_cotation = zone(fs, "FScotation", 3700, 180, 4700);
    etiquettePaiement(fs, QStringLiteral("Honoraires :"), 120, 600, 1200);
    m_honoraires = zone(fs, "FShonoraires", 1350, 600, 1300);
    etiquettePaiement(fs, QStringLiteral("Reste dû :"), 2700, 600, 1000);
    m_aRegler = zone(fs, "FSaRegler", 3700, 600, 1300);

    etiquettePaiement(fs, QStringLiteral("Paiement :"), 120, 1020, 1000);
    m_liste = new ListePmts(0, 3, fs);
    m_liste->setObjectName(QStringLiteral("fpListPmt"));
    m_liste->setGeometry(twips(120), twips(1320), twips(5600), twips(2700));
    m_liste->setHorizontalHeaderLabels(
        {QStringLiteral("Montant "), QStringLiteral("Mode paiement"), QStringLiteral("Nom du payeur")});
    m_liste->verticalHeader()->hide();
    m_liste->horizontalHeader()->setStretchLastSection(true);
    m_liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_liste->setSelectionMode(QAbstractItemView::SingleSelection);
    m_liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_liste, &QTableWidget::itemSelectionChanged, this, [this] {
        // Without this test, emptying the table in afficher would overwrite m_e.selection before
        // the redraw had used it to choose the row again.
        if (m_miseAJour) return;
        m_e.selection = m_liste->currentRow();
        m_suppr->setEnabled(BoutonSupprActif(m_e));
    });

    auto* cadre = new QGroupBox(QStringLiteral(" Mode de paiement "), fs);
    cadre->setGeometry(twips(5900), twips(1020), twips(2600), twips(2300));
    auto* groupe = new QButtonGroup(this);
    const char* const libelles[5] = {"Chèque", "Carte bancaire", "Espèces", "Gratuit", "Autre"};
    for (int i = 0; i < 5; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(libelles[i]), cadre);
        o->setObjectName(QStringLiteral("OptModeRegl_%1").arg(i));
        o->setGeometry(twips(180), twips(300 + i * 330), twips(2200), twips(300));
        groupe->addButton(o, i);
        connect(o, &QRadioButton::toggled, this, [this, i](bool coche) {
            // toggled fires for the option that loses the mark as well as for the one that gains
            // it; only the gain counts as a choice, and i is the payment mode passed on.
            if (coche && !m_miseAJour) optionChoisie(i);
        });
        m_options[static_cast<std::size_t>(i)] = o;
    }
    // The fifth option stays in the array though hidden, so that mode 4 still has a button to
    // check; the group being exclusive, the four visible ones then show no mark.
    m_options[4]->hide();
    m_multiples = new QCheckBox(QStringLiteral("Multiples"), cadre);
    m_multiples->setObjectName(QStringLiteral("ChkMultiples"));
    m_multiples->setGeometry(twips(180), twips(1650), twips(2200), twips(300));
    connect(m_multiples, &QCheckBox::toggled, this, [this](bool coche) {
        if (!m_miseAJour) multiplesChange(coche);
    });
    // Hidden, as the window has always had it: the payments of one mode
    // are grouped.
    auto* regrouper = new QCheckBox(QStringLiteral("Regrouper les paiements"), cadre);
    regrouper->setObjectName(QStringLiteral("ChkRegrouperPmts"));
    regrouper->setToolTip(
        QStringLiteral("Regrouper les différents paiements de même type (Chèque, CB, espèces)"));
    regrouper->setChecked(m_e.RegrouperPmts);
    regrouper->hide();
    connect(regrouper, &QCheckBox::toggled, this, [this](bool coche) { m_e.RegrouperPmts = coche; });
    m_ajout = new QPushButton(QStringLiteral("+"), fs);
    m_ajout->setObjectName(QStringLiteral("btAjout"));
    m_ajout->setToolTip(QStringLiteral("Ajouter un paiement partiel des honoraires"));
    m_ajout->setGeometry(twips(5900), twips(3450), twips(600), twips(450));
    connect(m_ajout, &QPushButton::clicked, this, [this] {
        // The typed excess amount and the selected row must reach m_e first, because afficher
        // rewrites both widgets from it.
        lire();
        AjouterPaiementPartiel(m_e, services());
        afficher();
    });
    m_suppr = new QPushButton(QStringLiteral("-"), fs);
    m_suppr->setObjectName(QStringLiteral("btSuppr"));
    m_suppr->setToolTip(QStringLiteral("Supprimer le paiement partiel sélectionné"));
    m_suppr->setGeometry(twips(6600), twips(3450), twips(600), twips(450));
    connect(m_suppr, &QPushButton::clicked, this, [this] {
        lire();
        SupprimerPaiementPartiel(m_e, services());
        afficher();
    });

    auto* impayes = new QWidget;
    // This tab must be the second one: afficher removes or selects it by index 1.
    m_onglets->addTab(impayes, QStringLiteral("&Impayés"));
    construireImpayes(impayes);

    m_labelTropPercu = etiquettePaiement(this, QStringLiteral("Trop perçu :"), 120, 4800, 1200);
    auto* tropPercu = new ChampSaisie(this, "txtTropPercu", 20);
    tropPercu->setGeometry(twips(1320), twips(4800), twips(1400), twips(315));
    tropPercu->setAlignment(Qt::AlignCenter);
    FiltrerMontant(tropPercu);
    // Leaving the box converts what was typed; what is no amount is said
    // and never taken.
    connect(tropPercu, &ChampSaisie::sortie, this, [this] {
        // The conversion works on m_e.txtTropPercu, so the text is copied there first; the redraw
        // below then shows what the conversion left in it.
        lire();
        if (!LireTropPercuSaisi(m_e))
            m_ctx.ihm().message({MessageTropPercuRefuse(m_e.txtTropPercu), m_e.titre,
                                 dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
        afficher();
    });
    m_tropPercu = tropPercu;
    m_labelTotal = etiquettePaiement(this, QStringLiteral("Montant total à régler :"), 2900, 4800, 2100);
    m_total = zone(this, "MontantRegle", 5000, 4800, 1900);
    QFont gras = m_total->font();
    gras.setBold(true);
    m_total->setFont(gras);
    m_total->setStyleSheet(QStringLiteral("color: blue"));

    auto* okb = new QPushButton(QStringLiteral("&OK"), this);
    okb->setObjectName(QStringLiteral("OKButton"));
    okb->setDefault(true);
    okb->setGeometry(twips(7100), twips(4800), twips(1700), twips(375));
    connect(okb, &QPushButton::clicked, this, [this] { ok(); });
    auto* annuler = new QPushButton(QStringLiteral("&Annuler"), this);
    annuler->setObjectName(QStringLiteral("btAnnuler"));
    annuler->setGeometry(twips(7100), twips(5250), twips(1700), twips(375));
    connect(annuler, &QPushButton::clicked, this, &valid_pmts::reject);
    setFixedSize(twips(9000), twips(5800));
}

// Builds a fresh set at each call. The functions placed in it capture this window, so the set must
// not outlive it.
ServicesValidPmts valid_pmts::services() {
    ServicesValidPmts s{
        {Recettes(m_ctx), m_ctx.bases, m_ctx.requete, m_ctx.horloge, m_ctx.ihm(), m_ctx.communs}, {}, {}, {}};
    // The card payment is a procedure of its own, run by name: its answer
    // B_PCB.REP tells the host of the debit, the run's own stays.
    if (PaiementCarteNomme paiement = PaiementCarteParNom(m_ctx))
        s.paiementCarte = [this, paiement](Montant carte, Montant total,
                                           std::int16_t monnaie) -> std::int16_t {
            // The debit is this window's to record, for its patient file.
            PaiementCB(m_ctx).dossierFenetre = m_e.entrees.NoDossierPatient;
            // A card payment that gives no answer counts as -1.
            const std::int16_t r = static_cast<std::int16_t>(paiement(carte, total, monnaie).value_or(-1));
            // The patient file is lent for this one call only; left in place, it would also apply
            // to later card payments that this window did not start.
            PaiementCB(m_ctx).dossierFenetre.reset();
            return r;
        };
    // A function rather than a value: the debit is read when it is asked for, so one made after
    // this set was built is still seen.
    s.debitCarte = [this] { return PaiementCB(m_ctx).dernierDebit; };
    s.voirPaiements = [this](const QString& donnees,
                             const QString& liens) -> std::optional<ResultatDetailPmt> {
        // The detail window lives on the stack: its inputs are set before it is shown, and its
        // results are read just after, before it is destroyed.
        voir_pmt v(this);
        v.sData = donnees;
        v.sDataLiens = liens;
        m_ctx.ihm().fenetre(v);
        // No result tells the caller that the detail was left without validation; whatever was
        // changed in it is dropped.
        if (!v.bValidation) return std::nullopt;
        return ResultatDetailPmt{v.sData, v.sDataLiens, v.dTotalPmt, v.sLiensSupp};
    };
    return s;
}

// Loads, draws, runs the window, then returns the identifier. The inputs must be in m_e
// beforehand, and IdFsoin is read last because the work done in the window may set it.
std::int32_t valid_pmts::AfficheEtRetourneIdFsoin() {
    // The loading, once the opener has set the inputs.
    ChargerValidPmts(m_e, services());
    // From here on done has something to close; a window that was never loaded skips
    // FermerValidPmts.
    m_charge = true;
    afficher();
    m_ctx.ihm().fenetre(*this);
    return m_e.IdFsoin;
}

// Works on the state loaded earlier, then redraws, since the activation step may change it.
void valid_pmts::premiereActivation() {
    ActiverValidPmts(m_e, services());
    afficher();
}

// Takes only what the other handlers do not already put in m_e: the text of the excess box and the
// current payment row. Call it before a rule, and before afficher, which overwrites both widgets.
void valid_pmts::lire() {
    m_e.txtTropPercu = m_tropPercu->text();
    m_e.selection = m_liste->currentRow();
}

// Makes every widget agree with m_e. The setters emit the same signals as the user's actions, so
// m_miseAJour stays up from the first to the last of them; without it a redraw would run the rules
// again.
void valid_pmts::afficher() {
    m_miseAJour = true;
    const EntreesPaiementFS& in = m_e.entrees;
    // The count test makes the removal happen once. Removing a tab does not delete its page, so
    // the pointers to the widgets on it stay valid.
    if (!m_e.ongletImpayes && m_onglets->count() > 1) m_onglets->removeTab(1);
    // The unpaid tab is made current before the sheet's tab is hidden, and the visibility test
    // keeps later redraws from doing it again.
    if (m_e.modeCTA && m_onglets->isTabVisible(0)) {
        m_onglets->setCurrentIndex(1);
        m_onglets->setTabVisible(0, false);
    }
    m_date->setText(FormatJJMMAAAA(in.DateFSPmt));
    m_cotation->setText(in.CotationFSPmt);
    m_honoraires->setText(FormatMontant2(in.HonorairesFSPmt));
    m_aRegler->setText(FormatMontant2(in.MontantARegler));
    // The rows are rebuilt from nothing, which also drops the selection; it is put back from
    // m_e.selection once they are all in.
    m_liste->setRowCount(0);
    for (const LignePaiementFS& l : m_e.lignes) {
        const int r = m_liste->rowCount();
        m_liste->insertRow(r);
        const QStringList cellules = CellulesLigne(l);
        for (int c = 0; c < cellules.size(); ++c) {
            auto* item = new QTableWidgetItem(cellules[c]);
            item->setBackground(QColor(QRgb(l.couleur)));
            m_liste->setItem(r, c, item);
        }
    }
    m_liste->choisirLigne(m_e.selection);
    m_multiples->setChecked(m_e.multiples);
    // Stops at four: the fifth option is hidden and its state does not matter. With multiple
    // payments the mode is not chosen here.
    for (int i = 0; i < 4; ++i)
        m_options[static_cast<std::size_t>(i)]->setEnabled(!m_e.multiples);
    // A value outside 0 to 4 checks nothing, and the test keeps the index inside the array.
    if (m_e.ModeReglementChoisi >= 0 && m_e.ModeReglementChoisi <= 4)
        m_options[static_cast<std::size_t>(m_e.ModeReglementChoisi)]->setChecked(true);
    m_ajout->setVisible(m_e.multiples);
    m_suppr->setVisible(m_e.multiples);
    m_ajout->setEnabled(BoutonAjoutActif(m_e));
    m_suppr->setEnabled(BoutonSupprActif(m_e));
    m_labelTropPercu->setVisible(m_e.tropPercuVisible);
    m_tropPercu->setVisible(m_e.tropPercuVisible);
    m_tropPercu->setText(m_e.txtTropPercu);
    if (m_e.tropPercuVisible) {
        QString tip = QStringLiteral("Trop perçu pour le dossier N° ") + m_e.NumDossierTexte;
        if (!in.NomPatientPmt.isEmpty()) tip += QStringLiteral(" (") + in.NomPatientPmt + u')';
        m_tropPercu->setToolTip(tip);
    } else {
        // Without the excess box the total takes its place: the label moves to x = 120 and, being
        // 2100 wide, puts the amount at 2220. Repeating this at each redraw changes nothing more.
        m_labelTotal->move(m_labelTropPercu->pos());
        m_total->move(m_labelTotal->x() + m_labelTotal->width(), m_total->y());
    }
    m_total->setText(TexteMontantRegle(m_e, m_ctx.requete));
    // Must stay before the flag is lowered, because it sets selections, options and combo boxes
    // that have handlers of their own. It is skipped when the tab has been removed.
    if (m_e.ongletImpayes) afficherImpayes();
    m_miseAJour = false;
}

// Builds the unpaid tab: two lists laid over each other, of which afficherImpayes shows one, with
// the sort and currency boxes above and the action buttons at the right.
void valid_pmts::construireImpayes(QWidget* onglet) {
    const char* const options[2] = {"Patient actuel", "Autres patients"};
    auto* groupe = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(options[i]), onglet);
        o->setObjectName(QStringLiteral("OptSelecListe_%1").arg(i));
        o->setGeometry(twips(120 + i * 1800), twips(120), twips(1700), twips(300));
        groupe->addButton(o, i);
        connect(o, &QRadioButton::toggled, this, [this, i](bool coche) {
            if (!coche || m_miseAJour) return;
            ChoisirListeImpayes(m_e, static_cast<std::int16_t>(i));
            afficher();
        });
        m_optListes[static_cast<std::size_t>(i)] = o;
    }
    etiquettePaiement(onglet, QStringLiteral("Trier par :"), 3800, 150, 950);
    m_tri = new QComboBox(onglet);
    m_tri->setObjectName(QStringLiteral("cbTri"));
    m_tri->setGeometry(twips(4750), twips(120), twips(1300), twips(315));
    // Each item carries its column number as data, since position and column differ: Payeur is the
    // sixth entry, at index 5, but sorts on column 9.
    const std::pair<const char*, int> tris[] = {{"Date", 0},       {"Cotation", 1}, {"Patient", 2},
                                                {"Honoraires", 3}, {"Reste dû", 4}, {"Payeur", 9}};
    for (const auto& [libelle, colonne] : tris)
        m_tri->addItem(QString::fromUtf8(libelle), colonne);
    connect(m_tri, &QComboBox::activated, this, [this](int i) {
        if (m_miseAJour || i < 0) return;
        ChoisirTriImpayes(m_e, static_cast<std::int16_t>(m_tri->itemData(i).toInt()));
        afficher();
    });
    m_labelMonnaie = etiquettePaiement(onglet, QStringLiteral("&Monnaie :"), 6150, 150, 850);
    m_monnaie = new QComboBox(onglet);
    m_monnaie->setObjectName(QStringLiteral("cbMonnaie"));
    m_monnaie->setToolTip(QStringLiteral("Monnaie utilisée pour l'affichage des montants"));
    m_monnaie->setGeometry(twips(7000), twips(120), twips(1100), twips(315));
    m_monnaie->addItems({QStringLiteral("Franc"), QStringLiteral("Euro")});
    m_labelMonnaie->setBuddy(m_monnaie);
    // Unlike activated, currentIndexChanged also fires when the code sets the index, so the flag
    // test is what keeps a redraw from changing the currency. The order of the items matters too:
    // afficherImpayes selects index 1 when MonnaieRecettes is 1.
    connect(m_monnaie, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_miseAJour) return;
        lire();
        ChangerMonnaieCTA(m_e, services(), static_cast<std::int16_t>(i));
        afficher();
    });

    for (int i = 0; i < 2; ++i) {
        auto* modele = new ModeleImpayes(m_e.impayes[i], this);
        auto* vue = new VueImpayes(onglet);
        vue->setObjectName(QStringLiteral("fpListImpayes_%1").arg(i));
        vue->setModel(modele);
        vue->setGeometry(twips(120), twips(540), twips(7650), twips(kHauteurListeImpayes));
        vue->verticalHeader()->hide();
        vue->verticalHeader()->setDefaultSectionSize(twips(255));
        vue->horizontalHeader()->setStretchLastSection(true);
        vue->setSelectionBehavior(QAbstractItemView::SelectRows);
        vue->setSelectionMode(QAbstractItemView::ExtendedSelection);
        vue->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (const auto& [colonne, largeur] : {std::pair{0, 1250}, {1, 900}, {2, 2300}, {3, 1100}, {4, 1000}})
            vue->setColumnWidth(colonne, twips(largeur));
        // Has to follow setModel, which gives the view a new selection model; a connection made
        // earlier would listen to the old one.
        connect(vue->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, i] { selectionImpayesChangee(i); });
        m_modeles[static_cast<std::size_t>(i)] = modele;
        m_vues[static_cast<std::size_t>(i)] = vue;
    }
    m_recap = new QTableWidget(0, 5, onglet);
    m_recap->setObjectName(QStringLiteral("fpListRecap"));
    m_recap->setGeometry(twips(120), twips(540 + kHauteurListeImpayes - kHauteurRecap + 60), twips(7650),
                         twips(kHauteurRecap));
    m_recap->setHorizontalHeaderLabels(EnTetesRecap());
    m_recap->verticalHeader()->hide();
    m_recap->horizontalHeader()->setStretchLastSection(true);
    m_recap->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_recap->setSelectionMode(QAbstractItemView::NoSelection);
    m_recap->setWordWrap(false);
    m_recap->verticalHeader()->setDefaultSectionSize(twips(255));
    m_recap->setColumnWidth(2, twips(2600));
    m_recap->hide();

    m_btPmt = creerBoutonImpayes(onglet, "btPmt", QStringLiteral("€"),
                                 QStringLiteral("Définir un paiement pour les éléments sélectionnés"), 540);
    m_btVoirPmt = creerBoutonImpayes(onglet, "btVoirPmt", QStringLiteral("?"),
                                     QStringLiteral("Voir les paiements définis pour cet élément"), 1080);
    m_btAnnulPmt = creerBoutonImpayes(
        onglet, "btAnnulPmt", QStringLiteral("↺"),
        QStringLiteral("Annuler le traitement effectué sur les éléments sélectionnés"), 1620);
    m_btSuppPmt =
        creerBoutonImpayes(onglet, "btSuppPmt", QStringLiteral("×"),
                           QStringLiteral("Supprimer la dette concernant les éléments sélectionnés"), 2160);
    m_btImprimer = creerBoutonImpayes(onglet, "btImprimer", QStringLiteral("Imp."),
                                      QStringLiteral("Imprimer la liste des impayés"), 2700);
    connect(m_btImprimer, &QPushButton::clicked, this, [this] { imprimerImpayes(); });
    connect(m_btPmt, &QPushButton::clicked, this, [this] { boutonImpayes(&DefinirPaiementImpayes); });
    connect(m_btVoirPmt, &QPushButton::clicked, this, [this] { boutonImpayes(&VoirPaiementImpayes); });
    // boutonImpayes takes a plain function pointer, so these lambdas capture nothing; they only
    // drop the services, which the two rules do not need.
    connect(m_btAnnulPmt, &QPushButton::clicked, this, [this] {
        boutonImpayes([](EtatValidPmts& e, const ServicesValidPmts&) { AnnulerTraitementImpayes(e); });
    });
    connect(m_btSuppPmt, &QPushButton::clicked, this, [this] {
        boutonImpayes([](EtatValidPmts& e, const ServicesValidPmts&) { SupprimerDetteImpayes(e); });
    });
}

// The common path of the payment, view, cancel and delete buttons: the action changes only m_e,
// and the redraw shows the result.
void valid_pmts::boutonImpayes(void (*action)(EtatValidPmts&, const ServicesValidPmts&)) {
    lire();
    action(m_e, services());
    afficher();
}

// Copies the view's selection into the rows' selectionnee flags, which the rules and the printing
// read. It updates the buttons alone: a full redraw would set the selection again while the user
// is still extending it.
void valid_pmts::selectionImpayesChangee(int liste) {
    if (m_miseAJour) return;
    ListeImpayes& l = m_e.impayes[liste];
    // All flags are cleared first, so rows that have just left the selection do not stay marked.
    for (LigneImpaye& x : l.lignes)
        x.selectionnee = false;
    for (const QModelIndex& i : m_vues[static_cast<std::size_t>(liste)]->selectionModel()->selectedRows())
        if (i.row() < l.lignes.size()) l.lignes[i.row()].selectionnee = true;
    // The buttons follow the list on display, which need not be the one that sent the signal.
    const BoutonsImpayes b = BoutonsActifs(m_e.impayes[m_e.ListeImpayesCourante]);
    m_btPmt->setEnabled(b.pmt);
    m_btVoirPmt->setEnabled(b.voirPmt);
    m_btAnnulPmt->setEnabled(b.annulPmt);
    m_btSuppPmt->setEnabled(b.suppPmt);
}

// Refreshes both lists, the hidden one included, then the controls around them. It expects
// m_miseAJour to be set already, as afficher does.
void valid_pmts::afficherImpayes() {
    const std::size_t courante = m_e.ListeImpayesCourante == 1 ? 1 : 0;
    for (std::size_t i = 0; i < 2; ++i) {
        m_modeles[i]->recharger();
        // The rows' own selection, in ranges: a long list selects at once.
        const ListeImpayes& l = m_e.impayes[i];
        QItemSelection choix;
        const int colonnes = m_modeles[i]->columnCount() - 1;
        // Joins neighbouring selected rows into one range: with rows 0, 1, 2 and 5 selected, it
        // adds 0 to 2 and then 5 to 5. Setting r to fin makes the loop go on after the range.
        for (int r = 0; r < l.lignes.size(); ++r) {
            if (!l.lignes[r].selectionnee) continue;
            int fin = r;
            while (fin + 1 < l.lignes.size() && l.lignes[fin + 1].selectionnee)
                ++fin;
            choix.select(m_modeles[i]->index(r, 0), m_modeles[i]->index(fin, colonnes));
            r = fin;
        }
        // Replaces the whole selection, so an empty choice clears the view.
        m_vues[i]->selectionModel()->select(choix, QItemSelectionModel::ClearAndSelect);
        m_vues[i]->setVisible(i == courante);
        m_vues[i]->setFixedHeight(
            twips(m_e.recapVisible ? kHauteurListeImpayes - kHauteurRecap : kHauteurListeImpayes));
        // An exclusive group refuses to uncheck its checked button, so going from list 0 to list 1
        // the first call has no effect, and the second one, checking button 1, releases button 0.
        m_optListes[i]->setChecked(i == courante);
    }
    if (m_e.entrees.NoDossierPatient != 0)
        m_optListes[0]->setToolTip(QStringLiteral("Impayés du patient en cours ( dossier ") +
                                   m_e.NumDossierTexte + u')');
    // Found by the column stored in the item, not by position; if no item has that column, the box
    // keeps its current entry.
    for (int i = 0; i < m_tri->count(); ++i)
        if (m_tri->itemData(i).toInt() == m_e.ColonneTri) m_tri->setCurrentIndex(i);
    m_labelMonnaie->setVisible(m_e.modeCTA);
    m_monnaie->setVisible(m_e.modeCTA);
    m_monnaie->setCurrentIndex(m_e.entrees.MonnaieRecettes == 1 ? 1 : 0);
    m_monnaie->setEnabled(MonnaieCTAModifiable(m_e, m_ctx.horloge));
    const BoutonsImpayes b = BoutonsActifs(m_e.impayes[courante]);
    m_btPmt->setEnabled(b.pmt);
    m_btVoirPmt->setEnabled(b.voirPmt);
    m_btAnnulPmt->setEnabled(b.annulPmt);
    m_btSuppPmt->setEnabled(b.suppPmt);
    // Printing needs rows but no selection, which is why selectionImpayesChangee leaves this
    // button alone.
    m_btImprimer->setEnabled(!m_e.impayes[courante].lignes.isEmpty());
    m_recap->setVisible(m_e.recapVisible);
    if (m_e.recapVisible) {
        const QList<QStringList> recap = RecapImpayes(m_e);
        // Only the number of rows is adjusted; setItem deletes the item it replaces, so repeated
        // redraws do not pile up cells.
        m_recap->setRowCount(static_cast<int>(recap.size()));
        for (int r = 0; r < recap.size(); ++r)
            for (int c = 0; c < recap[r].size(); ++c)
                m_recap->setItem(r, c, new QTableWidgetItem(recap[r][c]));
    }
}

// The redraw matters even though the user has already checked the option: the rule may change the
// payment rows, the total or the mode itself.
void valid_pmts::optionChoisie(int option) {
    lire();
    ChoisirModeReglement(m_e, services(), static_cast<std::int16_t>(option));
    afficher();
}

void valid_pmts::multiplesChange(bool coche) {
    lire();
    ChangerMultiples(m_e, services(), coche);
    // No option stands chosen once the entry mode changed.
    m_miseAJour = true;
    for (QRadioButton* o : m_options) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
    m_miseAJour = false;
    afficher();
}

// Any other outcome than the two tested keeps the window open, already redrawn with what the
// validation changed. An uncertain outcome closes it too, but with the rejected result.
void valid_pmts::ok() {
    lire();
    const IssueValidPmts issue = ValiderPmts(m_e, services());
    afficher();
    if (issue == IssueValidPmts::Fermee) done(QDialog::Accepted);
    if (issue == IssueValidPmts::Incertaine) done(QDialog::Rejected);
}

void valid_pmts::reject() {
    // Once the window is closed or the payments are validated there is nothing left to cancel, so
    // the cancel step is skipped.
    if (m_ferme || m_e.ValidationFaite) return done(QDialog::Rejected);
    lire();
    // The CTA mode with nothing to collect closes at once: no balance either.
    const bool rien = m_e.modeCTA && m_e.MontantTotalRegle <= Montant();
    // A refusal here keeps the window open. The test for nothing to collect is made before this
    // call, which may change the amounts in m_e.
    if (!AnnulerValidPmts(m_e, services())) return;
    // Raising m_ferme early makes done leave out FermerValidPmts.
    if (rien) m_ferme = true;
    done(QDialog::Rejected);
}

// Accepting and rejecting both end here, and FermerValidPmts runs at most once, for a loaded
// window. The flag goes up before the call, so a second done arriving during it does not close
// twice.
void valid_pmts::done(int r) {
    if (!m_ferme && m_charge) {
        m_ferme = true;
        FermerValidPmts(m_e, services());
    }
    FenetreActivee::done(r);
}

// Prints the unpaid receipts: chooses the rows, prepares them in the base, prints, then empties
// the working table. It stops at once if the accounts base is not open.
void valid_pmts::imprimerImpayes() {
    EtatRecettes& recettes = Recettes(m_ctx);
    if (!BaseComptaEstOuverte(recettes)) return;
    // Both lists are counted, because a selection made in the hidden one is still held in its
    // rows.
    const qsizetype n0 = m_e.impayes[0].nbSelectionnees();
    const qsizetype n1 = m_e.impayes[1].nbSelectionnees();
    const std::int32_t n = static_cast<std::int32_t>(n0 + n1);
    bool selection = false;
    // The question is asked from two selected rows up. With none or one, selection stays false and
    // the whole displayed list is printed.
    if (n >= 2) {
        const std::int16_t choix =
            ChoisirTypeImpression(m_ctx, QStringLiteral("Impression des impayés"), n,
                                  LibelleSelectionImpayes(n, n0 > 0 && n1 > 0), 0, QString());
        // -1 gives up the printing; 0 means the selection, any other answer the whole list.
        if (choix == -1) return;
        selection = choix == 0;
    }
    // The receipts as the base holds them: what the window defines is not
    // recorded before OK.
    QList<std::int32_t> ids;
    // A selection is gathered from both lists, a whole print only from the displayed one. With two
    // rows selected in the first and one in the second, choosing the selection gives three
    // identifiers.
    for (std::size_t i = 0; i < 2; ++i) {
        if (!selection && static_cast<std::int16_t>(i) != m_e.ListeImpayesCourante) continue;
        for (const LigneImpaye& l : m_e.impayes[i].lignes)
            if (!selection || l.selectionnee) ids << l.ID;
    }
    // If the preparation fails, the error is shown and nothing is printed.
    if (const db::Erreur e = PreparerListeImpayes(recettes, m_ctx.bases, ids, m_e.ColonneTri, m_e.SensTri,
                                                  m_e.entrees.MonnaieRecettes == 1);
        e.echec()) {
        m_ctx.ihm().message(
            {QStringLiteral("Erreur %1\r\n%2\r\nImpression abandonnée.").arg(e.numero).arg(e.description),
             QStringLiteral("Impression des impayés"), dialogues::Icone::Exclamation, dialogues::Boutons::OK,
             0});
        return;
    }
    QString destination = parametres::LireParametre(m_ctx.bases, CodeParametre::ImprimanteRecettes);
    QString etats = m_ctx.requete.RepApplication;
    QString base = m_ctx.requete.RepBaseGroupe;
    ImprimerEtat(ServicesImpressionDe(m_ctx), kEtatListeImpayes, destination, etats, base,
                 {{kChampEdition, CleEditionRecettes(recettes)}});
    // Must come after the printing, which needs the prepared rows.
    ViderEditionRecettes(recettes, m_ctx.bases, QStringLiteral("TMP_FS"));
}
