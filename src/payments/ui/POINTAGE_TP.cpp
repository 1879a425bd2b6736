/*
 * Lets the user search, sort, total and print the third-party payments not yet settled. Frame1,
 * the criteria block, drives a search: it is given RemplirListeTP to load the rows and
 * apresRecherche to sort them, total them and enable printing. The view, the totals and the print
 * all work from m_lignes, which a successful load replaces and ChangerTri reorders. A load pauses
 * to let window events run, so sorting, printing and closing first check chargementEnCours.
 */
#include "payments/ui/POINTAGE_TP.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/MonnaieCourante.h"
#include "common/Parametres.h"
#include "common/Periodes.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/ListePeriodes.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "payments/ui/BlocCriteres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"
#include "platform/dialogs/Pointeur.h"
#include "printing/Impressions.h"
#include "printing/ServicesImpression.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/TablesEdition.h"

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

using namespace suivi_tp;

namespace {

const QString kTitre = QStringLiteral("Visualisation des Tiers Payants non réglés");
// Widths in average characters, indexed by column number. The constructor turns them into pixels
// with a margin of 5%: 28 in a font averaging 6 pixels gives 28 * 6 * 1.05 = 176.4, cut to 176.
constexpr double kLargeurs[kNbColonnes] = {0, 13.4, 28, 18, 0, 13.4, 0, 32, 0, 0, 9, 9, 9, 14, 20, 0};
// Hidden columns stay in the rows and in the model, so the column numbers are the same for the
// data, the widths and the view.
constexpr int kColonnesCachees[] = {kColID, kColDateTP, kColPointe, kColIdPmt, kColInfos, kColIdFS};

// A formula's text value, in the double quotes the report reads it in; a
// single blank for an empty one.
QString entreGuillemets(QString texte) {
    if (texte.isEmpty()) texte = QStringLiteral(" ");
    // Quotes inside the text are doubled so that they do not end the literal early: Cabinet "A"
    // becomes "Cabinet ""A""". The parameter is a copy, so the caller's string is untouched.
    return u'"' + texte.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Signals stay blocked until the return, so neither the clearing nor the new selection is
// announced as a user's choice. The index is looked up in the same list that fills the emptied
// combo, hence it matches the combo's rows.
void remplirChoix(QComboBox* combo, const QStringList& lignes, const QString& critere) {
    const QSignalBlocker b(combo);
    combo->clear();
    combo->addItems(lignes);
    combo->setCurrentIndex(SelectionnerChoixTP(lignes, critere));
}

} // namespace

POINTAGE_TP::POINTAGE_TP(ContexteExecution& ctx, QWidget* parent)
    : FenetreActivee(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                 Qt::WindowCloseButtonHint),
      m_ctx(ctx), m_recettes(Recettes(ctx)) {
    setObjectName(QStringLiteral("POINTAGE_TP"));
    setWindowTitle(kTitre);

    // The block creates the period, date and patient file controls; the pointers below are
    // shortcuts to its widgets, not second owners. It has to exist before the layouts, which also
    // place its bt_quit in this window's bottom row.
    Frame1 = new BlocCriteres(ctx, criteres::FenetreListe::PointageTp, this);
    CbPlages = Frame1->CbPlages;
    DateDeb = Frame1->DateDeb;
    DateFin = Frame1->DateFin;
    txtNumDossier = Frame1->txtNumDossier;
    Bouton_Recherche = Frame1->Bouton_Recherche;
    bt_quit = Frame1->bt_quit;
    auto* choix = new QWidget(this);
    auto etiquette = [choix](const QString& texte, QWidget* copain) {
        auto* l = new QLabel(texte, choix);
        // The buddy makes the label's & letter move the focus to its combo.
        l->setBuddy(copain);
        return l;
    };
    auto combo = [choix](const char* nom) {
        auto* c = new QComboBox(choix);
        c->setObjectName(QString::fromLatin1(nom));
        return c;
    };
    fpCbRegime = combo("fpCbRegime");
    fpCbCaisse = combo("fpCbCaisse");
    fpCbCentre = combo("fpCbCentre");
    fpCbMutuelle = combo("fpCbMutuelle");
    fpCbNumSS = combo("fpCbNumSS");
    auto* gc = new QGridLayout(choix);
    gc->setContentsMargins(0, 0, 0, 0);
    const std::pair<QString, QWidget*> criteresTP[] = {{QStringLiteral("N° &sécurité sociale :"), fpCbNumSS},
                                                       {QStringLiteral("Régi&me :"), fpCbRegime},
                                                       {QStringLiteral("&Caisse :"), fpCbCaisse},
                                                       {QStringLiteral("Cen&tre :"), fpCbCentre},
                                                       {QStringLiteral("M&utuelle :"), fpCbMutuelle}};
    // One column per criterion, the label in row 0 above its combo in row 1.
    for (int i = 0; i < 5; ++i) {
        gc->addWidget(etiquette(criteresTP[i].first, criteresTP[i].second), 0, i);
        gc->addWidget(criteresTP[i].second, 1, i);
    }

    Liste_Facture = new QTableView(this);
    Liste_Facture->setObjectName(QStringLiteral("Liste_Facture"));
    m_modele.definirEntetes(EntetesColonnes());
    m_modele.definirAlignement(kColDateSoins, Qt::AlignCenter);
    m_modele.definirAlignement(kColMontant, Qt::AlignRight);
    // The model reads m_lignes through these callbacks each time it needs a cell. Whoever replaces
    // or reorders m_lignes must therefore call m_modele.rafraichir afterwards, as RemplirListeTP
    // and ChangerTri do.
    m_modele.montrer([this] { return static_cast<int>(m_lignes.size()); },
                     [this](int l, int c) { return m_lignes.at(l).at(static_cast<std::size_t>(c)); });
    // Merging depends on the applied sort as well as on the rows, so m_codeTri has to change
    // together with the order of m_lignes.
    m_modele.definirFusion([this](int l, int c) { return CelluleFusionnee(m_lignes, l, c, m_codeTri); });
    Liste_Facture->setModel(&m_modele);
    Liste_Facture->setSelectionBehavior(QAbstractItemView::SelectRows);
    Liste_Facture->setSelectionMode(QAbstractItemView::SingleSelection);
    Liste_Facture->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Liste_Facture->verticalHeader()->hide();
    Liste_Facture->verticalHeader()->setDefaultSectionSize(Liste_Facture->fontMetrics().height() + 4);
    Liste_Facture->setWordWrap(false);
    Liste_Facture->setMinimumSize(720, 260);
    const int unite = Liste_Facture->fontMetrics().averageCharWidth();
    for (int c = 0; c < kNbColonnes; ++c)
        Liste_Facture->setColumnWidth(c, static_cast<int>(kLargeurs[c] * unite * 1.05));
    for (int c : kColonnesCachees)
        Liste_Facture->setColumnHidden(c, true);

    auto* cadreTri = new QGroupBox(QStringLiteral("Trier p&ar"), this);
    cbTri = new QComboBox(cadreTri);
    cbTri->setObjectName(QStringLiteral("cbTri"));
    cbOrdreTri = new QComboBox(cadreTri);
    cbOrdreTri->setObjectName(QStringLiteral("cbOrdreTri"));
    auto* ht = new QHBoxLayout(cadreTri);
    ht->addWidget(cbTri);
    ht->addWidget(cbOrdreTri);
    auto* cadreTotaux = new QGroupBox(QStringLiteral("Totaux "), this);
    LabelTotaux0 = new QLabel(cadreTotaux);
    LabelTotaux0->setObjectName(QStringLiteral("LabelTotaux0"));
    LabelTotaux1 = new QLabel(cadreTotaux);
    LabelTotaux1->setObjectName(QStringLiteral("LabelTotaux1"));
    auto* hTot = new QHBoxLayout(cadreTotaux);
    hTot->addWidget(new QLabel(QStringLiteral("Total période :"), cadreTotaux));
    for (auto [label, unite] : {std::pair{LabelTotaux0, QStringLiteral("Francs")},
                                std::pair{LabelTotaux1, QStringLiteral("Euros")}}) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(80);
        hTot->addWidget(label);
        hTot->addWidget(new QLabel(unite, cadreTotaux));
    }
    btImprimer = new QPushButton(QStringLiteral("&Imprimer"), this);
    btImprimer->setObjectName(QStringLiteral("btImprimer"));
    btImprimer->setToolTip(QStringLiteral("Imprimer la liste"));
    btImprimer->setAutoDefault(false);
    auto* ligneBas = new QHBoxLayout;
    ligneBas->addWidget(cadreTri);
    ligneBas->addWidget(cadreTotaux);
    ligneBas->addStretch();
    ligneBas->addWidget(btImprimer);
    ligneBas->addWidget(bt_quit);
    auto* tout = new QVBoxLayout(this);
    tout->addWidget(Frame1);
    tout->addWidget(choix);
    tout->addWidget(Liste_Facture, 1);
    tout->addLayout(ligneBas);

    // Load: the defaults, then B_VIR.PAR.
    QDate debut;
    QDate fin;
    // The file's presets go straight into m_criteres, and from there into the combos below. The
    // social-security number is not among the values read here. The two dates start out invalid,
    // which is how a missing one is recognised further down.
    LireParamsVIR(m_ctx.requete.RepEchange + kFichierParamsVIR, m_criteres.dossier, debut, fin,
                  m_criteres.regime, m_criteres.caisse, m_criteres.centre, m_criteres.mutuelle);
    OuvrirBasePaiements(m_recettes, m_ctx.bases, m_ctx.requete, m_ctx.ihm(), true);
    dialogues::definirPointeur(dialogues::Pointeur::Sablier);
    const ListesChoix listes =
        RemplirListesChoixTP(m_recettes, m_ctx.bases, m_ctx.ihm(), ModeDivers(m_ctx.requete));
    dialogues::definirPointeur(dialogues::Pointeur::Defaut);
    remplirChoix(fpCbRegime, listes.regimes, m_criteres.regime);
    remplirChoix(fpCbCaisse, listes.caisses, m_criteres.caisse);
    remplirChoix(fpCbCentre, listes.centres, m_criteres.centre);
    remplirChoix(fpCbMutuelle, listes.mutuelles, m_criteres.mutuelle);
    remplirChoix(fpCbNumSS, listes.numSS, m_criteres.numSS);
    btImprimer->setEnabled(false);
    // Each item carries its sort code as data, so ChangerTri does not depend on the position in
    // the combo. Both sort combos are filled before their signals are connected: the first item
    // added changes the current index and would otherwise call ChangerTri in the middle of the
    // construction.
    for (const ChoixTri& t : ChoixTris())
        cbTri->addItem(QString::fromUtf8(t.libelle), t.code);
    cbOrdreTri->addItem(QStringLiteral("Croissant"), 0);
    cbOrdreTri->addItem(QStringLiteral("Décroissant"), 1);
    afficherTotaux();

    connect(cbTri, &QComboBox::currentIndexChanged, this, [this] {
        if (Frame1->active()) ChangerTri();
    });
    connect(cbOrdreTri, &QComboBox::currentIndexChanged, this, [this] {
        if (Frame1->active()) ChangerTri();
    });
    connect(btImprimer, &QPushButton::clicked, this, &POINTAGE_TP::Imprimer);
    Frame1->definirRemplissage([this](const criteres::Criteres& c) { RemplirListeTP(c); });
    Frame1->definirApres([this] { apresRecherche(); });
    // The two sort combos are not in this list, so they can still be changed during a load;
    // ChangerTri guards against that itself.
    Frame1->definirControlesDesactives(
        {btImprimer, bt_quit, CbPlages, fpCbRegime, fpCbCaisse, fpCbCentre, fpCbMutuelle, fpCbNumSS});
    // An invalid date becomes an absent one, so the block can tell "no preset" from a real date.
    const auto date = [](const QDate& d) { return d.isValid() ? std::optional<QDate>(d) : std::nullopt; };
    Frame1->charger(date(debut), date(fin), m_criteres.dossier);
}

POINTAGE_TP::~POINTAGE_TP() {
    // m_modele is a member and is destroyed before the base class deletes the child widgets.
    // Detaching it first keeps the view from outliving a model it still uses.
    Liste_Facture->setModel(nullptr);
}

QString POINTAGE_TP::celluleAffichee(int ligne, int colonne) const {
    // Going through the model rather than m_lignes is what applies the merging: the raw row still
    // holds the value that the screen leaves blank.
    return m_modele.data(m_modele.index(ligne, colonne), Qt::DisplayRole).toString();
}

void POINTAGE_TP::premiereActivation() {
    Frame1->premiereActivation();
}

bool POINTAGE_TP::chargementEnCours() const {
    return Frame1->enCours();
}

void POINTAGE_TP::Rechercher() {
    Frame1->Rechercher();
}

void POINTAGE_TP::RemplirListeTP(const criteres::Criteres& c) {
    // The criteria are copied here from the block and the combos, so that the load and a later
    // print work from this copy and not from boxes the user may have changed since.
    m_criteres.debut = c.debut;
    m_criteres.fin = c.fin;
    m_criteres.dossier = c.dossier;
    m_criteres.regime = fpCbRegime->currentText();
    m_criteres.caisse = fpCbCaisse->currentText();
    m_criteres.centre = fpCbCentre->currentText();
    m_criteres.mutuelle = fpCbMutuelle->currentText();
    m_criteres.numSS = fpCbNumSS->currentText();
    // Rows are gathered in a local list because the view can repaint during the pauses. It goes on
    // reading the former m_lignes, whose size and content stay stable until the move, and keeps
    // them if the load returns false.
    QList<Ligne> nouvelles;
    if (suivi_tp::RemplirListeTP(m_recettes, m_ctx.bases, m_ctx.requete, m_ctx.ihm(), m_criteres, nouvelles,
                                 [this, &nouvelles] {
                                     // The result of the pause is kept, then the hook runs, then
                                     // the stop flag is read: a stop asked for during the pause or
                                     // by the hook itself is reported at this same call.
                                     const bool arret = Frame1->pause();
                                     if (pendantChargement)
                                         pendantChargement(static_cast<int>(nouvelles.size()));
                                     return arret || Frame1->arretDemande();
                                 }))
        m_lignes = std::move(nouvelles);
    m_modele.rafraichir();
    if (!m_lignes.isEmpty()) {
        Liste_Facture->setFocus();
        // The last row is selected: with 12 rows, index 11.
        Liste_Facture->selectRow(static_cast<int>(m_lignes.size()) - 1);
    }
}

void POINTAGE_TP::apresRecherche() {
    // The sort comes first because it also sets the code the merging relies on. The totals are
    // then taken from whatever m_lignes holds, including the former rows after a load that failed.
    ChangerTri();
    m_totaux = CalculerTotauxTP(m_lignes);
    afficherTotaux();
    btImprimer->setEnabled(!m_lignes.isEmpty());
}

void POINTAGE_TP::ChangerTri() {
    // Without a current item, currentData would be empty; code 0 and order 0 are used instead.
    const int code = cbTri->currentIndex() >= 0 ? cbTri->currentData().toInt() : 0;
    const int ordre = cbOrdreTri->currentIndex() >= 0 ? cbOrdreTri->currentData().toInt() : 0;
    // Leaving before the members change keeps m_codeTri in step with the rows on screen. The
    // choice made in the combos is not lost, as apresRecherche calls this method again and reads
    // them afresh.
    if (chargementEnCours()) return;
    // The applied sort is remembered for two other users: the merging of cells and the report
    // chosen by Imprimer.
    m_codeTri = code;
    m_ordreTri = ordre;
    suivi_tp::ChangerTri(m_lignes, code, ordre, MonnaieCourante(m_ctx.requete));
    m_modele.rafraichir();
}

void POINTAGE_TP::afficherTotaux() {
    LabelTotaux0->setText(FormatMontant2(m_totaux.francs));
    LabelTotaux1->setText(FormatMontant2(m_totaux.euros));
}

void POINTAGE_TP::Imprimer() {
    if (chargementEnCours() || m_lignes.isEmpty()) return;
    // The rows to print are first written to a work table; if that fails, nothing is sent to the
    // report.
    if (!RemplirTableImpressionVIR(m_recettes, m_ctx.bases, m_ctx.ihm(), m_lignes, m_criteres)) return;
    const ServicesImpression services = ServicesImpressionDe(m_ctx);
    // This is a reference to the formulas reached through services, not a copy. They must all be
    // set before ImprimerEtat, which receives the same services.
    FormulesEtat& f = services.impressions.FormulesEdition;
    f.NomPS = entreGuillemets(parametres::LireParametre(m_ctx.bases, CodeParametre::NomPS));
    f.Adr1PS = entreGuillemets(parametres::LireParametre(m_ctx.bases, CodeParametre::AdressePS1));
    f.Adr2PS = entreGuillemets(parametres::LireParametre(m_ctx.bases, CodeParametre::AdressePS2));
    f.Adr3PS = entreGuillemets(parametres::LireParametre(m_ctx.bases, CodeParametre::VillePS));
    f.Adr4PS = entreGuillemets(parametres::LireParametre(m_ctx.bases, CodeParametre::VillePS2));
    QString destination = parametres::LireParametre(m_ctx.bases, CodeParametre::ImprimanteRecettes);
    QString etats = m_ctx.requete.RepApplication;
    QString base = m_ctx.requete.RepBaseGroupe;
    // The run's order goes to the report, never into the shared query.
    ImprimerEtat(services, TypeEtatVIR(m_codeTri), destination, etats, base,
                 {{kChampEdition, CleEditionRecettes(m_recettes)},
                  {kParametreOrdre, OrdreVIR(m_codeTri, m_ordreTri)}});
    // The work table is emptied after the report call, not before, since the report is given the
    // edition key to find its rows.
    ViderEditionRecettes(m_recettes, m_ctx.bases, QStringLiteral("PMT_HPT_VIR"));
}

void POINTAGE_TP::reject() {
    // The block has the last word: when fermer returns false the window stays open, and the user
    // has to ask again.
    if (!Frame1->fermer()) return;
    done(QDialog::Rejected);
}

void POINTAGE_TP::closeEvent(QCloseEvent* e) {
    // A close request during a load is ignored because the running fill still uses this window and
    // its members between two pauses.
    if (chargementEnCours()) {
        e->ignore();
        return;
    }
    FenetreActivee::closeEvent(e);
}
