/*
 * Builds the settings dialog, shows the settings held in m_p and takes the user's entries back for
 * saving. The constructor creates the controls, loads m_p, fills the controls and then connects
 * the signals. From there a handler typically copies its control into m_p, calls a rule of the
 * settings module and shows the outcome. While code rather than the user changes the controls,
 * m_affichage is true and the handlers that test it do nothing. Valider gathers the controls into
 * m_p before the checks and closes the window only when everything was stored; Annuler rejects the
 * dialog.
 */
#include "settings/ui/M_VORARAP.h"

#include "cards/ChoixSituation.h"
#include "cards/SelectionLecteur.h"
#include "common/ConfigGalss.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/FenetresCommunes.h"
#include "common/ui/ListeColonnes.h"
#include "common/ui/Listes.h"
#include "reference/MargesCerfa.h"
#include "reference/ui/ControlesReference.h"
#include "reference/ui/ParamsCerfa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Returning the same typed pointer lets a control be created, named and assigned in one
// expression.
template <typename W> W* nomme(W* w, const QString& nom) {
    w->setObjectName(nom);
    return w;
}

// Read-only rather than disabled, so the text can still be selected and copied; the button colour
// tells the user that it cannot be edited.
QLineEdit* lectureSeule(QWidget* parent, const QString& nom) {
    auto* w = nomme(new QLineEdit(parent), nom);
    w->setReadOnly(true);
    w->setStyleSheet(QStringLiteral("background: palette(button)"));
    return w;
}

QCheckBox* caseACocher(QWidget* parent, const QString& nom, const QString& texte, const QString& bulle = {}) {
    auto* w = nomme(new QCheckBox(texte, parent), nom);
    if (!bulle.isEmpty()) w->setToolTip(bulle);
    return w;
}

// The third state is offered only for a stored 2, so clicking an ordinary box never turns it grey.
// A value other than 1 or 2 shows as unchecked.
void etatCase(QCheckBox* c, EtatCase e) {
    c->setTristate(e == 2);
    c->setCheckState(e == 2 ? Qt::PartiallyChecked : (e == 1 ? Qt::Checked : Qt::Unchecked));
}

// Inverse of etatCase: a grey box the user leaves alone is read back as 2, so saving does not turn
// it into a plain yes or no.
EtatCase lireCase(const QCheckBox* c) {
    switch (c->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

// One practice-situation grid of ten rows. The labels of column 0 are set here once; column 1
// stays empty until afficher fills it from the situation. The grid is disabled because it is for
// display, and its minimum height is ten rows plus 4 pixels. It has no parent yet: addTab gives it
// to the tab widget.
QTableWidget* INIT_GRILLE(int k) {
    auto* g = nomme(new QTableWidget(10, 2), QStringLiteral("Grille%1").arg(k));
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setColumnWidth(0, twips(2800));
    g->setColumnWidth(1, twips(4500));
    g->setFont(QFont(QStringLiteral("Arial"), 9));
    g->setEnabled(false);
    g->setMinimumHeight(g->verticalHeader()->defaultSectionSize() * 10 + 4);
    const QStringList libelles = LibellesChoixSituation();
    for (int ligne = 0; ligne < libelles.size(); ++ligne)
        g->setItem(ligne, 0, new QTableWidgetItem(libelles.at(ligne)));
    return g;
}

} // namespace

// The order of the steps matters. Each control must exist before afficher writes to it, and m_p
// must be loaded before it is shown. The connections come last, so the first filling cannot set
// off the handlers below, with their messages and their changes to m_p.
M_VORARAP::M_VORARAP(ContexteExecution& ctx, QWidget* parent) : FenetreActivee(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("M_VORARAP"));
    setWindowTitle(QStringLiteral("Paramètres de la Fonction SESAM/VORARA"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QFont police(QStringLiteral("MS Sans Serif"), 8);
    police.setBold(true);
    setFont(police);

    // Header.
    tx_nom = lectureSeule(this, QStringLiteral("tx_nom"));
    // QLineEdit applies this limit to setText as well as to typing, so the field holds at most 49
    // characters wherever the text comes from.
    const auto adresse = [this](const char* nom) {
        auto* w = nomme(new QLineEdit(this), QString::fromLatin1(nom));
        w->setMaxLength(49);
        return w;
    };
    Txad1 = adresse("Txad1");
    txad2 = adresse("txad2");
    txville = adresse("txville");
    txvil2 = adresse("txvil2");
    Type_Ident = nomme(new QLabel(this), QStringLiteral("Type_Ident"));
    Type_Ident->setAlignment(Qt::AlignCenter);
    txident = lectureSeule(this, QStringLiteral("txident"));
    Type_Carte = nomme(new QLabel(this), QStringLiteral("Type_Carte"));
    auto* entete = new QGridLayout;
    entete->addWidget(tx_nom, 0, 0);
    entete->addWidget(Txad1, 1, 0);
    entete->addWidget(txad2, 2, 0);
    entete->addWidget(txville, 3, 0);
    entete->addWidget(txvil2, 4, 0);
    entete->addWidget(Type_Ident, 0, 1, 2, 1);
    entete->addWidget(txident, 2, 1);
    entete->addWidget(Type_Carte, 3, 1, 2, 1);

    Onglet_PAR = nomme(new QTabWidget(this), QStringLiteral("Onglet_PAR"));
    Onglet_PAR->setMinimumWidth(twips(13400));
    // The eight situation tabs are created whatever the number of situations, and afficher reveals
    // those in use. Hidden tabs keep their index, which is what makes the kOnglet constants
    // usable: with two situations, tabs 0 and 1 show, 2 to 7 stay hidden and GALSS is still tab 8.
    for (int k = 0; k < 8; ++k) {
        Grille.at(static_cast<std::size_t>(k)) = INIT_GRILLE(k);
        Onglet_PAR->addTab(Grille.at(static_cast<std::size_t>(k)), QString());
        Onglet_PAR->setTabVisible(k, false);
    }
    // These seven calls must stay in the order of kOngletGALSS (8) to kOngletCentre (14). The
    // constants are plain positions, so a tab inserted or moved here without changing them would
    // make the selections and the hiding act on the wrong tab.
    Onglet_PAR->addTab(ongletGALSS(), QStringLiteral("&GALSS"));
    Onglet_PAR->addTab(ongletTeletransmission(), QStringLiteral("&Télétransmission"));
    Onglet_PAR->addTab(ongletQuittance(), QStringLiteral("&Quittance"));
    Onglet_PAR->addTab(ongletImpressions(), QStringLiteral("&Impressions"));
    Onglet_PAR->addTab(ongletDivers(), QStringLiteral("&Divers"));
    Onglet_PAR->addTab(ongletCodes(), QStringLiteral("Carte &bancaire"));
    Onglet_PAR->addTab(ongletCentre(), QStringLiteral("Centre santé"));

    SituationE = nomme(new QLabel(this), QStringLiteral("SituationE"));
    Lab_PS_Fact = nomme(new QLabel(this), QStringLiteral("Lab_PS_Fact"));
    Bouton_Valider =
        nomme(new QPushButton(QStringLiteral("&Valider"), this), QStringLiteral("Bouton_Valider"));
    // Enter triggers Valider from the ordinary fields. Annuler gives up autoDefault below,
    // otherwise it would become the default button as soon as it had the focus.
    Bouton_Valider->setDefault(true);
    Bouton_Annuler =
        nomme(new QPushButton(QStringLiteral("&Annuler"), this), QStringLiteral("Bouton_Annuler"));
    Bouton_Annuler->setAutoDefault(false);
    auto* pied = new QHBoxLayout;
    auto* legendes = new QVBoxLayout;
    legendes->addWidget(SituationE);
    legendes->addWidget(Lab_PS_Fact);
    pied->addLayout(legendes, 1);
    pied->addWidget(Bouton_Valider);
    pied->addWidget(Bouton_Annuler);

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(entete);
    principal->addWidget(Onglet_PAR, 1);
    principal->addLayout(pied);

    // Loading and filling run before the connections below, so a stored value such as the terminal
    // kind is not taken for a choice made by the user.
    ChargerParametrage(ctx, m_p);
    afficher();
    // Laid out by Qt: its fonts need more room than the old twips gave.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(Bouton_Valider, &QPushButton::clicked, this, &M_VORARAP::Bouton_Valider_Click);
    connect(Bouton_Annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(BoutonGALSS, &QPushButton::clicked, this, &M_VORARAP::BoutonGALSS_Click);
    connect(btParamCerfa, &QPushButton::clicked, this, &M_VORARAP::btParamCerfa_Click);
    // Both fields go into m_p first because the rule for the type also decides the number: it may
    // restore the last one typed or impose the billing number. After a refusal the number and the
    // locks are left as they are on screen, and the focus returns to the type if its tab is in
    // front. After an acceptance afficherEmetteur shows the new number and whether it is locked.
    connect(TypeEm, &ChampSaisie::sortie, this, [this] {
        m_p.TypeEm = TypeEm->text();
        m_p.NoEmFichier = NoEmFichier->text();
        const bool valide = TypeEmetteurQuitte(m_ctx, m_p);
        TypeEm->setText(m_p.TypeEm);
        if (!valide) {
            if (TypeEm->isVisible()) TypeEm->setFocus();
            return;
        }
        afficherEmetteur();
    });
    // The check reads the box itself and not m_p, which receives this text only when relever runs.
    txtDelaiCHN->definirControle([this] { return ControlerDelaiChainage(m_ctx, txtDelaiCHN->text()); },
                                 Bouton_Annuler);
    // The text is written back on both outcomes because the rule may have rewritten the number in
    // m_p.
    connect(NoEmFichier, &ChampSaisie::sortie, this, [this] {
        m_p.NoEmFichier = NoEmFichier->text();
        const bool valide = NoEmetteurQuitte(m_ctx, m_p);
        NoEmFichier->setText(m_p.NoEmFichier);
        if (!valide) NoEmFichier->setFocus();
    });
    // The row number is itself the stored kind, so no conversion is needed; the rows of
    // ongletCodes must keep the order 0 none, 1 ASCOM, 2 DASSAULT.
    connect(CbTypeLecteur, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_affichage) return;
        m_p.CbTypeLecteur = i;
        TypeLecteurChoisi(m_ctx, m_p);
    });
    // This handler and the two after it are the way the export settings reach m_p: relever does
    // not read the export controls. The handler also runs when the box is unticked, so
    // ExportAutonomeCoche has to look at the new state itself.
    connect(chkExpAsynch, &QCheckBox::toggled, this, [this](bool coche) {
        m_p.chkExpAsynch = coche;
        ExportAutonomeCoche(m_ctx, m_p);
    });
    connect(txtDossierExport, &ChampSaisie::sortie, this, [this] {
        m_p.txtDossierExport = txtDossierExport->text();
        DossierExportQuitte(m_ctx, m_p);
    });
    // A cancelled choice leaves both the box and its text as they were.
    connect(btChangeDossier, &QPushButton::clicked, this, [this] {
        if (ChoisirDossierExport(m_ctx, m_p)) txtDossierExport->setText(m_p.txtDossierExport);
    });
    // The signal tells only checked from unchecked, and grey counts as checked, so m_p holds 0 or
    // 1 here. The exact state, grey included, is read again by relever.
    connect(ChkRefusTLA, &QCheckBox::toggled, this, [this](bool coche) {
        if (m_affichage) return;
        m_p.ChkRefusTLA = coche ? 1 : 0;
        RefusTLACoche(m_ctx, m_p);
    });
    connect(Liste_Regl, &QTableWidget::cellDoubleClicked, this, &M_VORARAP::Liste_Regl_DblClick);
    // Both receipt fields share one handler; the comparison with EdTicketSFI tells the rule which
    // of the two modes, degraded or manual, the message must name. The rule works on a copy, so a
    // refused entry stays visible as typed while the focus goes back to it.
    for (ChampSaisie* champ : {EdTicketSFI, EdTicketSFM})
        connect(champ, &ChampSaisie::sortie, this, [this, champ] {
            QString texte = champ->text();
            if (EditionModeQuitte(m_ctx, texte, champ == EdTicketSFI))
                champ->setText(texte);
            else
                champ->setFocus();
        });

    // The health centre: each step runs on the settings, then the tab shows them.
    const auto centre = [this](auto etape) {
        // Wraps a step into a slot that takes the chosen row. The m_affichage test prevents a
        // loop: afficherCentre empties and refills the lists, which changes their current row and
        // would otherwise call the steps again from inside the refresh. The step is captured by
        // copy because the slot outlives the constructor.
        return [this, etape](int ligne) {
            if (m_affichage) return;
            etape(ligne);
            afficherCentre();
        };
    };
    // This signal is handled without a row, so the row is read from the grid. The wrapped step is
    // then built and called at once, which gives it the same guard and the same refresh as the
    // four lists below.
    connect(fpListNumFac, &GrilleCodes::selectionChangee, this, [this, centre] {
        centre([this](int l) { SelectionNumFac(m_ctx, m_p, l); })(fpListNumFac->ligneChoisie());
    });
    connect(fpCbSpecialite, &QComboBox::currentIndexChanged, this,
            centre([this](int l) { SelectionSpecialite(m_ctx, m_p, l); }));
    connect(fpCbConvention, &QComboBox::currentIndexChanged, this,
            centre([this](int l) { SelectionConvention(m_ctx, m_p, l); }));
    connect(fpCbZoneTar, &QComboBox::currentIndexChanged, this,
            centre([this](int l) { SelectionZoneTarifaire(m_p, l); }));
    connect(fpCbIK, &QComboBox::currentIndexChanged, this,
            centre([this](int l) { SelectionZoneIK(m_p, l); }));
    // The two buttons need no m_affichage test, since refreshing the tab never emits clicked. Both
    // still have to call afficherCentre: the step changes only the settings, not the screen.
    connect(btNouveau, &QPushButton::clicked, this, [this] {
        NouveauNumFac(m_ctx, m_p);
        afficherCentre();
    });
    connect(btSupprimer, &QPushButton::clicked, this, [this] {
        SupprimerNumFac(m_ctx, m_p);
        afficherCentre();
    });
}

// Like the other tab builders, returns a page without a parent; addTab takes ownership of it. The
// fields stay empty until afficher runs.
QWidget* M_VORARAP::ongletGALSS() {
    auto* f = nomme(new QWidget, QStringLiteral("Frame_PAR"));
    auto* l = new QFormLayout(f);
    // The number is the position in Ressource, both here and in m_p, and not the position on
    // screen: the rows are added in the order 0, 2, 1.
    const auto ressource = [&](int i, const QString& libelle) {
        QLineEdit*& r = Ressource.at(static_cast<std::size_t>(i));
        r = lectureSeule(f, QStringLiteral("Ressource%1").arg(i));
        l->addRow(libelle, r);
    };
    ressource(0, QStringLiteral(" Ressource carte CPS :"));
    ressource(2, QStringLiteral(" Ressource logiciel SV :"));
    ressource(1, QStringLiteral(" Ressource carte Vorara :"));
    // The row is hidden but its field must exist, because afficher and BoutonGALSS_Click write to
    // all three positions.
    l->setRowVisible(Ressource[1], false);
    PortLecteur = lectureSeule(f, QStringLiteral("PortLecteur"));
    l->addRow(QStringLiteral(" Port lecteur SV :"), PortLecteur);
    VitLecteur = lectureSeule(f, QStringLiteral("VitLecteur"));
    // Kept as a member so that afficher can hide the label together with its field when the speed
    // does not apply.
    TextVitesse = nomme(new QLabel(QStringLiteral(" Vitesse lecteur :"), f), QStringLiteral("TextVitesse"));
    l->addRow(TextVitesse, VitLecteur);
    BoutonGALSS = nomme(new QPushButton(QStringLiteral("Modifier les paramètres ..."), f),
                        QStringLiteral("BoutonGALSS"));
    l->addRow(QString(), BoutonGALSS);
    return f;
}

QWidget* M_VORARAP::ongletTeletransmission() {
    auto* f = nomme(new QWidget, QStringLiteral("Frame_TEL"));
    auto* l = new QFormLayout(f);
    fpComboReseau = nomme(new QComboBox(f), QStringLiteral("fpComboReseau"));
    // The rows must follow kReseaux exactly, because m_p keeps the row and not the code. Row 3,
    // for instance, carries code 2, so mixing up the two would select another network.
    for (const Reseau& r : kReseaux)
        fpComboReseau->addItem(QString::fromUtf8(r.libelle), r.code);
    l->addRow(QStringLiteral(" Réseau de messagerie utilisé :"), fpComboReseau);
    Chemin_Fichier = nomme(new QLineEdit(f), QStringLiteral("Chemin_Fichier"));
    l->addRow(QStringLiteral("Dossier préparation fichiers :"), Chemin_Fichier);
    etx_noemie = nomme(new QLineEdit(f), QStringLiteral("etx_noemie"));
    l->addRow(QStringLiteral(" Extension fichiers NOEMIE :"), etx_noemie);
    txlot = lectureSeule(f, QStringLiteral("txlot"));
    l->addRow(QStringLiteral("Dernier N° Lot :"), txlot);
    tx_fich = lectureSeule(f, QStringLiteral("tx_fich"));
    l->addRow(QStringLiteral("Dernier N° Fichier :"), tx_fich);
    // Shown for information: relever does not read it back, so m_p keeps the loaded value.
    Delai = lectureSeule(f, QStringLiteral("Delai"));
    Delai->setMaxLength(1);
    auto* delai = new QHBoxLayout;
    delai->addWidget(Delai);
    delai->addWidget(new QLabel(QStringLiteral("jours"), f));
    l->addRow(QStringLiteral(" Délai réémission lots non acquittés :"), delai);
    // Two characters are enough for the types the rule knows: SI, TP and TE.
    TypeEm = nomme(new ChampSaisie(f), QStringLiteral("TypeEm"));
    TypeEm->setMaxLength(2);
    l->addRow(QStringLiteral("Type émetteur fichier :"), TypeEm);
    NoEmFichier = nomme(new ChampSaisie(f), QStringLiteral("NoEmFichier"));
    l->addRow(QStringLiteral(" N° émetteur du fichier :"), NoEmFichier);
    txtDelaiCHN = nomme(new ChampSaisie(f), QStringLiteral("txtDelaiCHN"));
    // Same limit as kChiffresDelaiChainage; the two must be changed together.
    txtDelaiCHN->setMaxLength(3);
    // Digits only: the chaining delay is a number of seconds.
    txtDelaiCHN->definirFiltre([](QChar c, const QString&) { return c.isDigit() ? c : QChar(); });
    l->addRow(QStringLiteral("Délai chaînage (en secondes) :"), txtDelaiCHN);
    AvisDelivrance = caseACocher(f, QStringLiteral("AvisDelivrance"),
                                 QStringLiteral("Demande d'avis de délivrance fichiers"));
    l->addRow(AvisDelivrance);
    TraceConnex = caseACocher(f, QStringLiteral("TraceConnex"),
                              QStringLiteral("Messages de trace lors de la transmission"));
    l->addRow(TraceConnex);
    return f;
}

QWidget* M_VORARAP::ongletQuittance() {
    auto* f = nomme(
        new QGroupBox(QStringLiteral("Paramétrage des éditions de Feuilles de Soins par mode de règlement")),
        QStringLiteral("Frame_EdT"));
    auto* l = new QVBoxLayout(f);
    // Starts with no rows; afficher adds one per payment mode. Column 0 holds the code that a
    // double click passes on, and column 2 the Oui or Non that it rewrites.
    Liste_Regl = nomme(new ListeModesReglement(0, 3, f), QStringLiteral("Liste_Regl"));
    Liste_Regl->setHorizontalHeaderLabels({QStringLiteral("Code "),
                                           QStringLiteral("Libellé du Mode de Reglement"),
                                           QStringLiteral("Edition de la Quittance")});
    Liste_Regl->verticalHeader()->hide();
    // Without this a double click would also open the cell for typing, while here it has to switch
    // the printing of the mode.
    Liste_Regl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows, one at a time: Liste_Regl_DblClick works from the selected row, whichever column
    // was clicked.
    Liste_Regl->setSelectionBehavior(QAbstractItemView::SelectRows);
    Liste_Regl->setSelectionMode(QAbstractItemView::SingleSelection);
    Liste_Regl->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    Liste_Regl->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    Liste_Regl->verticalHeader()->setDefaultSectionSize(Liste_Regl->fontMetrics().height() + 6);
    l->addWidget(Liste_Regl);
    l->addWidget(new QLabel(QStringLiteral("Changer le paramétrage de l'édition pour un mode de règlement à "
                                           "l'aide d 'un double clic"),
                            f));
    auto* modes = new QFormLayout;
    EdTicketSFI = nomme(new ChampSaisie(f), QStringLiteral("EdTicketSFI"));
    // The expected answer is a single letter, O, N or D; EditionModeQuitte checks it when the
    // field is left.
    EdTicketSFI->setMaxLength(1);
    EdTicketSFI->setFixedWidth(twips(500));
    modes->addRow(QStringLiteral("Mode dégradé : Edition de la quittance  ( Oui / Non / Demander )"),
                  EdTicketSFI);
    EdTicketSFM = nomme(new ChampSaisie(f), QStringLiteral("EdTicketSFM"));
    EdTicketSFM->setMaxLength(1);
    EdTicketSFM->setFixedWidth(twips(500));
    modes->addRow(QStringLiteral("Mode manuel : Edition de l'imprimé Cerfa  ( Oui / Non / Demander )"),
                  EdTicketSFM);
    l->addLayout(modes);
    return f;
}

QWidget* M_VORARAP::ongletImpressions() {
    auto* f = nomme(new QWidget, QStringLiteral("Frame_Imp"));
    auto* l = new QFormLayout(f);
    // The number is the position in fpCbListeImp, here and in m_p, and not the order on screen,
    // where the lists appear as 0, 4, 1, 2, 3. Renumbering them to follow the screen would attach
    // each printer setting to another kind of document.
    const auto combo = [&](int i) {
        QComboBox*& c = fpCbListeImp.at(static_cast<std::size_t>(i));
        c = nomme(new QComboBox(f), QStringLiteral("fpCbListeImp%1").arg(i));
        return c;
    };
    l->addRow(QStringLiteral("Edition des quittances :"), combo(0));
    btParamCerfa = nomme(new QPushButton(QStringLiteral("+"), f), QStringLiteral("btParamCerfa"));
    btParamCerfa->setToolTip(QStringLiteral("Définit les paramètres d' impression des imprimés Cerfa"));
    btParamCerfa->setFixedWidth(twips(375));
    auto* cerfa = new QHBoxLayout;
    cerfa->addWidget(combo(4), 1);
    cerfa->addWidget(btParamCerfa);
    l->addRow(QStringLiteral("Edition des imprimés Cerfa :"), cerfa);
    l->addRow(QStringLiteral("Edition des bordereaux :"), combo(1));
    l->addRow(QStringLiteral("Edition des listes FSE / RSP :"), combo(2));
    // Kept as a member because the label has to disappear with list 3 when receipts printing is
    // not offered.
    LabelRecettes = new QLabel(QStringLiteral("Edition des recettes :"), f);
    l->addRow(LabelRecettes, combo(3));
    ChkImprimerRSP = caseACocher(f, QStringLiteral("ChkImprimerRSP"),
                                 QStringLiteral("Imprimer les Bordereaux RSP NOEMIE"));
    l->addRow(ChkImprimerRSP);
    ChkImprimeAllREF =
        caseACocher(f, QStringLiteral("ChkImprimeAllREF"),
                    QStringLiteral("Ne pas filtrer l'entité Mandataire (020) et Hospitalière  (220)"));
    l->addRow(ChkImprimeAllREF);
    ChkMarquerPmts = caseACocher(
        f, QStringLiteral("ChkMarquerPmts"),
        QStringLiteral("Demander confirmation avant marquage des paiements imprimés en bordereau de remise"),
        QStringLiteral(
            "Si coché, demande de confirmation avant de marquer les paiements à ne plus présenter en "
            "bordereau, si non coché, marquage automatique"));
    l->addRow(ChkMarquerPmts);
    return f;
}

QWidget* M_VORARAP::ongletDivers() {
    auto* f = nomme(new QWidget, QStringLiteral("Frame_Div"));
    auto* l = new QGridLayout(f);
    // Builds a frame with two radio buttons whose positions, 0 and 1, are the values kept in m_p.
    // The frame is the parent of its buttons, and Qt makes radio buttons exclusive per parent:
    // placed directly on the page, the six buttons of the three frames would form one group and
    // only one could be checked.
    const auto options = [&](const char* cadre, const QString& titre, const char* nom,
                             std::array<QRadioButton*, 2>& boutons, const QStringList& textes,
                             const QStringList& bulles) {
        auto* g = nomme(new QGroupBox(titre, f), QString::fromLatin1(cadre));
        auto* v = new QVBoxLayout(g);
        for (int i = 0; i < 2; ++i) {
            QRadioButton*& b = boutons.at(static_cast<std::size_t>(i));
            b = nomme(new QRadioButton(textes.at(i), g), QString::fromLatin1(nom) + QString::number(i));
            // The test is needed because one frame passes no tool tips, and reading position 0 of
            // an empty list is an error.
            if (!bulles.isEmpty()) b->setToolTip(bulles.at(i));
            v->addWidget(b);
        }
        return g;
    };
    l->addWidget(options("FrameDevise", QStringLiteral("Monnaie tarifs"), "optDevise", optDevise,
                         {QStringLiteral("Franc"), QStringLiteral("Euro")},
                         {QStringLiteral("Tarifs des actes saisis en Francs"),
                          QStringLiteral("Tarifs des actes saisis en Euros")}),
                 0, 0);
    l->addWidget(
        options("FrameModeEuro", QStringLiteral("Gestion de l'Euro"), "optEuro", optEuro,
                {QStringLiteral("Euro partiel"), QStringLiteral("Euro complet")},
                {QStringLiteral("Dans la FSE, seuls les montants totaux sont convertis en Euros"),
                 QStringLiteral("Dans la FSE, tous les montants sont convertis en Euros (montants des "
                                "actes convertis sur 5 décimales)")}),
        0, 1);
    l->addWidget(options("Frame1", QStringLiteral("Liste à présélectionner"), "OptListeSel", OptListeSel,
                         {QStringLiteral("Actes seuls"), QStringLiteral("Actes composés")}, {}),
                 0, 2);
    ChkAgreeRATP = caseACocher(
        f, QStringLiteral("ChkAgreeRATP"), QStringLiteral("Professionnel de santé agréé RATP"),
        QStringLiteral("Cochez cette case uniquement si vous êtes un professionnel de santé agréé RATP"));
    ChkAgreeSNCF = caseACocher(
        f, QStringLiteral("ChkAgreeSNCF"), QStringLiteral("Professionnel de santé du service médical SNCF"),
        QStringLiteral("Cochez cette case uniquement si vous faîtes partie du service médical SNCF"));
    ChkAgreeMines = caseACocher(
        f, QStringLiteral("ChkAgreeMines"), QStringLiteral("P.S. partenaire de santé du régime des mines"),
        QStringLiteral(
            "Cochez cette case uniquement si vous êtes partenaire du régime minier de sécurité sociale"));
    Aff_Erreur = caseACocher(f, QStringLiteral("Aff_Erreur"),
                             QStringLiteral("Affichage des codes erreurs par la fonction Vorara"));
    ChkRefusTLA = caseACocher(f, QStringLiteral("ChkRefusTLA"),
                              QStringLiteral("Demande de Non Utilisation des Fonctions TLA"));
    // Row 0 is taken by the three frames, so the five boxes go in rows 1 to 5 and the export frame
    // in row 6. The stretch on row 7 takes the spare height and keeps the rest at the top.
    int ligne = 1;
    for (QCheckBox* c : {ChkAgreeRATP, ChkAgreeSNCF, ChkAgreeMines, Aff_Erreur, ChkRefusTLA})
        l->addWidget(c, ligne++, 0, 1, 3);

    // The payment export: the loading hides it and nothing enables its "...".
    auto* cadre =
        nomme(new QGroupBox(QStringLiteral("Export des paiements "), f), QStringLiteral("FrameExport"));
    FrameExport = cadre;
    auto* e = new QGridLayout(cadre);
    CbExport = nomme(new QComboBox(cadre), QStringLiteral("CbExport"));
    e->addWidget(CbExport, 0, 0);
    chkExpAsynch = caseACocher(cadre, QStringLiteral("chkExpAsynch"), QStringLiteral("Export autonome"),
                               QStringLiteral("Si coché, export effectué par exp_vorna.exe"));
    chkExpAsynch->hide();
    e->addWidget(chkExpAsynch, 0, 1);
    e->addWidget(
        nomme(new QLabel(QStringLiteral("Dossier d'export :"), cadre), QStringLiteral("LabelExport")), 1, 0);
    txtDossierExport = nomme(new ChampSaisie(cadre), QStringLiteral("txtDossierExport"));
    e->addWidget(txtDossierExport, 1, 1);
    btChangeDossier = nomme(new QPushButton(QStringLiteral("..."), cadre), QStringLiteral("btChangeDossier"));
    btChangeDossier->setToolTip(QStringLiteral("Choisir un dossier"));
    btChangeDossier->setEnabled(false);
    e->addWidget(btChangeDossier, 1, 2);
    cadre->hide();
    l->addWidget(cadre, ligne++, 0, 1, 3);
    l->setRowStretch(ligne, 1);
    return f;
}

QWidget* M_VORARAP::ongletCodes() {
    auto* f = nomme(new QWidget, QStringLiteral("Frame_CODES"));
    auto* l = new QFormLayout(f);
    CbTypeLecteur = nomme(new QComboBox(f), QStringLiteral("CbTypeLecteur"));
    // The order of the items is the meaning of Parametrage::CbTypeLecteur, 0 to 2; a new kind
    // belongs at the end, or stored values would show as another one.
    CbTypeLecteur->addItems({QStringLiteral("Pas de gestion CB"), QStringLiteral("Lecteur ASCOM"),
                             QStringLiteral("Lecteur DASSAULT")});
    // The shortcut letter of a QLabel works only through its buddy: Alt+E moves the focus to the
    // list.
    auto* libelle = new QLabel(QStringLiteral("G&estion Carte Bancaire :"), f);
    libelle->setObjectName(QStringLiteral("Label9"));
    libelle->setBuddy(CbTypeLecteur);
    l->addRow(libelle, CbTypeLecteur);
    return f;
}

QWidget* M_VORARAP::ongletCentre() {
    auto* f = nomme(new QWidget, QStringLiteral("Frame_Centre"));
    auto* l = new QGridLayout(f);
    auto* codes = new QFormLayout;
    // Creates one code field of limited length whose typed characters go through FiltreCodeCentre.
    // The three codes share it so that they cannot come to accept different characters.
    const auto code = [&](const char* nom, int longueur, const QString& libelle, const QString& bulle) {
        auto* w = nomme(new ChampSaisie(f), QString::fromLatin1(nom));
        w->setMaxLength(longueur);
        w->setToolTip(bulle);
        w->definirFiltre([](QChar c, const QString&) { return FiltreCodeCentre(c); });
        codes->addRow(libelle, w);
        return w;
    };
    txtCategorie =
        code("txtCategorie", 3, QStringLiteral("Catégorie :"),
             QStringLiteral("Catégorie du centre de santé (code attribué par la DDASS ou la DRASS)"));
    txtStatut =
        code("txtStatut", 2, QStringLiteral("Statut juridique :"),
             QStringLiteral("Statut juridique du centre de santé (code attribué par la DDASS ou la DRASS)"));
    txtModetarif = code(
        "txtModetarif", 2, QStringLiteral("Mode tarifaire :"),
        QStringLiteral("Mode de fixation des tarifs du centre (code attribué par la DDASS ou la DRASS)"));
    l->addLayout(codes, 0, 0);
    ChkBaptiserContexte =
        caseACocher(f, QStringLiteral("ChkBaptiserContexte"),
                    QStringLiteral("La Lecture d'une CPE met à jour le contexte de facturation"));
    l->addWidget(ChkBaptiserContexte, 1, 0, 1, 2);

    auto* numeros = new QVBoxLayout;
    numeros->addWidget(new QLabel(QStringLiteral("N° facturation :"), f));
    fpListNumFac =
        nomme(new GrilleCodes({QStringLiteral("N° facturation"), QStringLiteral("Spé."),
                               QStringLiteral("Conv."), QStringLiteral("Zone"), QStringLiteral("IK")},
                              f),
              QStringLiteral("fpListNumFac"));
    fpListNumFac->setMinimumHeight(fpListNumFac->verticalHeader()->defaultSectionSize() * 5);
    // Sums the widths so that the five columns fit without a horizontal scroll bar: one of 1500
    // twips and four of 700, 4300 in all. Each width is read back from the grid after being set,
    // because the header may impose a minimum, and room is then added for the vertical scroll bar.
    int largeur = 0;
    for (int colonne = 0; colonne < 5; ++colonne) {
        fpListNumFac->setColumnWidth(colonne, twips(colonne == 0 ? 1500 : 700));
        largeur += fpListNumFac->columnWidth(colonne);
    }
    fpListNumFac->setMinimumWidth(largeur + fpListNumFac->verticalScrollBar()->sizeHint().width() + 4);
    numeros->addWidget(fpListNumFac);
    auto* boutons = new QHBoxLayout;
    btNouveau = nomme(new QPushButton(QStringLiteral("&Nouveau"), f), QStringLiteral("btNouveau"));
    btNouveau->setToolTip(QStringLiteral("Ajoute un nouveau numéro de facturation dans la liste"));
    btSupprimer = nomme(new QPushButton(QStringLiteral("&Supprimer"), f), QStringLiteral("btSupprimer"));
    btSupprimer->setToolTip(QStringLiteral("Supprime le numéro de facturation sélectionné dans la liste"));
    boutons->addWidget(btNouveau);
    boutons->addWidget(btSupprimer);
    numeros->addLayout(boutons);
    l->addLayout(numeros, 2, 0);

    auto* convention = new QFormLayout;
    // Creates one list with a code column and a label column, still without rows: afficherCentre
    // supplies them at each refresh. The label is the buddy of the list so that its underlined
    // letter leads there.
    const auto combo = [&](const char* nom, const QString& libelle, const QString& titre) {
        auto* c = nomme(new ListeColonnes(f), QString::fromLatin1(nom));
        c->definirColonnes({QStringLiteral("Code"), titre}, 1);
        auto* etiquette = new QLabel(libelle, f);
        etiquette->setBuddy(c);
        convention->addRow(etiquette, c);
        return c;
    };
    fpCbSpecialite =
        combo("fpCbSpecialite", QStringLiteral("Code &spécialité :"), QStringLiteral("Spécialité"));
    fpCbConvention =
        combo("fpCbConvention", QStringLiteral("Code con&ventionnel :"), QStringLiteral("Libellé"));
    fpCbZoneTar =
        combo("fpCbZoneTar", QStringLiteral("Code zone &tarifaire :"), QStringLiteral("Zone tarifaire"));
    fpCbIK = combo("fpCbIK", QStringLiteral("Code zone I&K :"), QStringLiteral("Libellé"));
    l->addLayout(convention, 2, 1);
    l->setColumnStretch(1, 1);
    return f;
}

// Separate from afficher because the handler of the emitter type needs it too: accepting a type
// can change the number and lock or unlock it. The empty style sheet removes the grey once the
// number is editable again.
void M_VORARAP::afficherEmetteur() {
    TypeEm->setText(m_p.TypeEm);
    TypeEm->setReadOnly(m_p.TypeEmVerrouille);
    NoEmFichier->setText(m_p.NoEmFichier);
    NoEmFichier->setReadOnly(m_p.NoEmFichierVerrouille);
    NoEmFichier->setStyleSheet(m_p.NoEmFichierVerrouille ? QStringLiteral("background: palette(button)")
                                                         : QString());
}

// Copies m_p into the controls. The flag stays true throughout, so the handlers that test it
// ignore the changes; it is cleared before afficherCentre, which sets it again for its own work.
// Nothing here writes to m_p.
void M_VORARAP::afficher() {
    m_affichage = true;
    tx_nom->setText(m_p.tx_nom);
    Txad1->setText(m_p.Txad1);
    txad2->setText(m_p.txad2);
    txville->setText(m_p.txville);
    txvil2->setText(m_p.txvil2);
    Type_Ident->setText(m_p.Type_Ident);
    txident->setText(m_p.txident);
    Type_Carte->setText(m_p.Type_Carte);

    for (int k = 0; k < 8; ++k) {
        QTableWidget* g = Grille.at(static_cast<std::size_t>(k));
        // With three situations, k = 0 to 2 are shown and 3 to 7 hidden. The hidden grids are
        // skipped, since there is no situation to read for them.
        const bool montre = k < m_p.situations.size();
        Onglet_PAR->setTabVisible(k, montre);
        if (!montre) continue;
        const OngletParametrage& o = m_p.situations.at(k);
        Onglet_PAR->setTabText(k, o.caption);
        // Limited by the values present as well as by the ten rows of the grid. The grid owns each
        // new item and deletes the one it replaces.
        for (int ligne = 0; ligne < o.grille.size() && ligne < 10; ++ligne) {
            auto* item = new QTableWidgetItem(o.grille.at(ligne));
            if (o.grise) item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            g->setItem(ligne, 1, item);
        }
    }
    Onglet_PAR->setTabVisible(kOngletCentre, m_p.CentreSanteActif);
    // Comes after the calls to setTabVisible, because hiding the current tab makes Qt select
    // another and would undo the choice.
    Onglet_PAR->setCurrentIndex(m_p.ongletSelectionne);
    SituationE->setText(m_p.SituationE);
    Lab_PS_Fact->setText(m_p.Lab_PS_Fact);

    for (int i = 0; i < 3; ++i)
        Ressource.at(static_cast<std::size_t>(i))->setText(m_p.Ressource.at(static_cast<std::size_t>(i)));
    PortLecteur->setText(m_p.PortLecteur);
    VitLecteur->setText(m_p.VitLecteur);
    VitLecteur->setVisible(m_p.VitesseVisible);
    TextVitesse->setVisible(m_p.VitesseVisible);
    BoutonGALSS->setEnabled(m_p.BoutonGALSSActif);

    // A row of -1 leaves the list with nothing selected, which stands for no network chosen.
    fpComboReseau->setCurrentIndex(m_p.fpComboReseau);
    Chemin_Fichier->setText(m_p.Chemin_Fichier);
    etx_noemie->setText(m_p.etx_noemie);
    txlot->setText(m_p.txlot);
    tx_fich->setText(m_p.tx_fich);
    Delai->setText(m_p.Delai);
    txtDelaiCHN->setText(m_p.txtDelaiCHN);
    afficherEmetteur();
    etatCase(AvisDelivrance, m_p.AvisDelivrance);
    etatCase(TraceConnex, m_p.TraceConnex);

    // Read from the database and not from m_p, since a double click in this list is stored at once
    // and does not wait for Valider. If the table cannot be read the result is empty and the grid
    // simply has no rows.
    const QStringList modes = ModesReglementQuittance(m_ctx);
    Liste_Regl->clearContents();
    Liste_Regl->setRowCount(static_cast<int>(modes.size()));
    for (int i = 0; i < modes.size(); ++i) {
        // A row such as code, TAB, label, TAB, Oui splits into the three columns; a piece beyond
        // the third is ignored.
        const QStringList colonnes = modes.at(i).split(u'\t');
        for (int c = 0; c < colonnes.size() && c < 3; ++c)
            Liste_Regl->setItem(i, c, new QTableWidgetItem(colonnes.at(c)));
    }
    EdTicketSFI->setText(m_p.EdTicketSFI);
    EdTicketSFM->setText(m_p.EdTicketSFM);

    // The selection is set last because filling an empty QComboBox selects its first row by
    // itself. A stored selection of -1 therefore has to be applied after the rows are in, or the
    // first printer would look chosen.
    for (std::size_t i = 0; i < fpCbListeImp.size(); ++i) {
        QComboBox* c = fpCbListeImp.at(i);
        c->clear();
        c->addItems(m_p.fpCbListeImp.at(i).libelles);
        c->setCurrentIndex(m_p.fpCbListeImp.at(i).selection);
    }
    // The list, its label and the confirmation box about payments belong together and appear or
    // disappear as one.
    fpCbListeImp[3]->setVisible(m_p.ImprimanteRecettesVisible);
    LabelRecettes->setVisible(m_p.ImprimanteRecettesVisible);
    ChkMarquerPmts->setVisible(m_p.ImprimanteRecettesVisible);
    etatCase(ChkImprimerRSP, m_p.ChkImprimerRSP);
    etatCase(ChkImprimeAllREF, m_p.ChkImprimeAllREF);
    etatCase(ChkMarquerPmts, m_p.ChkMarquerPmts);

    // The value is used directly as a position in a pair of buttons, so m_p must hold 0 or 1 here,
    // as for optEuro and OptListeSel below. Checking one button unchecks the other, so there is no
    // need to clear it.
    optDevise[static_cast<std::size_t>(m_p.optDevise)]->setChecked(true);
    optDevise[0]->setEnabled(m_p.optDeviseFrancActif);
    optDevise[1]->setEnabled(m_p.optDeviseEuroActif);
    optEuro[static_cast<std::size_t>(m_p.optEuro)]->setChecked(true);
    for (QRadioButton* b : optEuro)
        b->setEnabled(m_p.optEuroActif);
    OptListeSel[static_cast<std::size_t>(m_p.OptListeSel)]->setChecked(true);
    etatCase(ChkAgreeRATP, m_p.ChkAgreeRATP);
    etatCase(ChkAgreeSNCF, m_p.ChkAgreeSNCF);
    etatCase(ChkAgreeMines, m_p.ChkAgreeMines);
    etatCase(Aff_Erreur, m_p.Aff_Erreur);
    etatCase(ChkRefusTLA, m_p.ChkRefusTLA);
    ChkRefusTLA->setEnabled(m_p.ChkRefusTLAActif);
    chkExpAsynch->setChecked(m_p.chkExpAsynch);
    txtDossierExport->setText(m_p.txtDossierExport);

    CbTypeLecteur->setCurrentIndex(m_p.CbTypeLecteur);

    txtCategorie->setText(m_p.txtCategorie);
    txtStatut->setText(m_p.txtStatut);
    txtModetarif->setText(m_p.txtModetarif);
    etatCase(ChkBaptiserContexte, m_p.ChkBaptiserContexte);
    m_affichage = false;
    afficherCentre();
}

// Shows the health centre after each step on it. The three code fields are only enabled or
// disabled: their text is left alone because m_p may not have it yet, as relever is what copies
// it.
void M_VORARAP::afficherCentre() {
    // The earlier value is restored at the end instead of false, so a caller that is itself
    // filling controls stays protected after this call.
    const bool avant = m_affichage;
    m_affichage = true;
    const CentreSante& c = m_p.centre;
    for (QLineEdit* w : {static_cast<QLineEdit*>(txtCategorie), static_cast<QLineEdit*>(txtStatut),
                         static_cast<QLineEdit*>(txtModetarif)})
        w->setEnabled(c.champsActifs);
    // The rows must be in place before one is chosen. Both calls can change the selection, which
    // m_affichage keeps from running SelectionNumFac again.
    fpListNumFac->remplir(c.fpListNumFac);
    fpListNumFac->choisirLigne(c.ligneNumFac);
    fpListNumFac->setEnabled(c.listeActive);
    btNouveau->setEnabled(c.btNouveauActif);
    // Deleting depends on the same condition as the four lists below, so the button and the lists
    // are enabled and disabled together.
    btSupprimer->setEnabled(c.conventionActive);
    const std::pair<ListeColonnes*, const ComboCodes*> combos[] = {{fpCbSpecialite, &c.fpCbSpecialite},
                                                                   {fpCbConvention, &c.fpCbConvention},
                                                                   {fpCbZoneTar, &c.fpCbZoneTar},
                                                                   {fpCbIK, &c.fpCbIK}};
    // Empty, fill, select, in that order: a row can be selected only once it exists, and old rows
    // left in place would shift the positions.
    for (const auto& [w, m] : combos) {
        w->vider();
        w->ajouterLignes(m->lignes);
        w->setCurrentIndex(m->selection);
        w->setEnabled(c.conventionActive);
    }
    m_affichage = avant;
}

// Copies the controls into m_p as they stand, without checking them; ValiderParametrage does the
// checks. It must run first, because several fields have no handler and their edits exist only on
// screen until then. The health centre lists, the Cerfa margins and the export settings are not
// read here: their handlers have already changed m_p.
void M_VORARAP::relever() {
    m_p.Txad1 = Txad1->text();
    m_p.txad2 = txad2->text();
    m_p.txville = txville->text();
    m_p.txvil2 = txvil2->text();
    m_p.fpComboReseau = fpComboReseau->currentIndex();
    m_p.Chemin_Fichier = Chemin_Fichier->text();
    m_p.etx_noemie = etx_noemie->text();
    m_p.txlot = txlot->text();
    m_p.tx_fich = tx_fich->text();
    m_p.TypeEm = TypeEm->text();
    m_p.NoEmFichier = NoEmFichier->text();
    m_p.txtDelaiCHN = txtDelaiCHN->text();
    m_p.AvisDelivrance = lireCase(AvisDelivrance);
    m_p.TraceConnex = lireCase(TraceConnex);
    m_p.EdTicketSFI = EdTicketSFI->text();
    m_p.EdTicketSFM = EdTicketSFM->text();
    // Only the row is taken. The labels and settings in m_p are those the list was filled from, so
    // the same row still points to the right setting.
    for (std::size_t i = 0; i < fpCbListeImp.size(); ++i)
        m_p.fpCbListeImp.at(i).selection = fpCbListeImp.at(i)->currentIndex();
    m_p.ChkImprimerRSP = lireCase(ChkImprimerRSP);
    m_p.ChkImprimeAllREF = lireCase(ChkImprimeAllREF);
    // Reading the second button is enough for each pair: 1 when it is checked, otherwise 0.
    m_p.optDevise = optDevise[1]->isChecked() ? 1 : 0;
    m_p.optEuro = optEuro[1]->isChecked() ? 1 : 0;
    m_p.OptListeSel = OptListeSel[1]->isChecked() ? 1 : 0;
    m_p.ChkAgreeRATP = lireCase(ChkAgreeRATP);
    m_p.ChkAgreeSNCF = lireCase(ChkAgreeSNCF);
    m_p.ChkAgreeMines = lireCase(ChkAgreeMines);
    m_p.Aff_Erreur = lireCase(Aff_Erreur);
    m_p.ChkRefusTLA = lireCase(ChkRefusTLA);
    m_p.CbTypeLecteur = CbTypeLecteur->currentIndex();
    m_p.txtCategorie = txtCategorie->text();
    m_p.txtStatut = txtStatut->text();
    m_p.txtModetarif = txtModetarif->text();
    m_p.ChkBaptiserContexte = lireCase(ChkBaptiserContexte);
}

// Acts as if the user had double-clicked the rows whose codes are given, separated by semicolons:
// "A; B" handles the row of A, then that of B. Spaces around a requested code are ignored, a code
// found in no row is skipped and the first matching row is the one used. A code given twice is
// switched twice.
void ListeModesReglement::doubleCliquer(const QString& codes) {
    m_clics = codes;
    for (const QString& code : codes.split(u';', Qt::SkipEmptyParts))
        for (int ligne = 0; ligne < rowCount(); ++ligne) {
            const QTableWidgetItem* cellule = item(ligne, 0);
            if (!cellule || cellule->text() != code.trimmed()) continue;
            // The row must be selected before the signal goes out, because the receiving handler
            // ignores the row in the signal and asks the list for its selection.
            selectRow(ligne);
            emit cellDoubleClicked(ligne, 0);
            break;
        }
}

// Switches the printing of the selected payment mode and rewrites only its Oui or Non cell, so the
// list keeps its selection and position. When BasculerEditionQuittance returns nothing, the cell
// is left as it was and still shows the earlier state.
void M_VORARAP::Liste_Regl_DblClick() {
    const int ligne = LigneChoisie(*Liste_Regl);
    if (ligne < 0) return;
    const QTableWidgetItem* code = Liste_Regl->item(ligne, 0);
    if (!code) return;
    const std::optional<bool> imprimee = BasculerEditionQuittance(m_ctx, code->text());
    if (!imprimee) return;
    Liste_Regl->setItem(ligne, 2,
                        new QTableWidgetItem(*imprimee ? QStringLiteral("Oui") : QStringLiteral("Non")));
}

// A false result closes the window as Annuler would, without storing the settings. Otherwise the
// button is refreshed, because the call receives m_p and may have changed whether the button is
// usable after afficher had set it.
void M_VORARAP::premiereActivation() {
    if (!PremiereActivationParametrage(m_ctx, m_p)) {
        reject();
        return;
    }
    BoutonGALSS->setEnabled(m_p.BoutonGALSSActif);
}

// The new values are read from the reader state in m_ctx after the call returns, and not from m_p,
// which still holds what was loaded. They are refreshed whether or not something was changed. The
// port is its type followed by its number, so "COM" and "1" would show as "COM1".
void M_VORARAP::BoutonGALSS_Click() {
    OuvrirFenetreCommune(m_ctx, QStringLiteral("Modif_INI"));
    for (int i = 0; i < 3; ++i)
        Ressource.at(static_cast<std::size_t>(i))->setText(NomLADLecteur(m_ctx, i));
    VitLecteur->setText(m_ctx.lecteur.VitessePortLecteur);
    PortLecteur->setText(m_ctx.lecteur.TypePortLecteur + m_ctx.lecteur.NumeroPortLecteur);
}

// Hands the margins to the Cerfa window and takes them back if it was validated. m_p keeps whole
// hundredths of a centimetre while the window works in centimetres: 125 is passed as 1.25. The
// results go no further than m_p here.
void M_VORARAP::btParamCerfa_Click() {
    std::unique_ptr<QObject> f = CreerFenetre(m_ctx, QStringLiteral("ParamsCerfa"));
    // The cast gives null when no window was created or when it is of another type; the margins
    // then stay unchanged.
    auto* cerfa = qobject_cast<ParamsCerfa*>(f.get());
    if (!cerfa) return;
    cerfa->dMargeGauche = static_cast<double>(m_p.MargeGaucheCerfa) / 100.0;
    cerfa->dMargeHaute = static_cast<double>(m_p.MargeHauteCerfa) / 100.0;
    cerfa->dMargeBasse = static_cast<double>(m_p.MargeBasseCerfa) / 100.0;
    cerfa->bImpIDPS = m_p.ImprimerIdPSCerfa;
    m_ctx.ihm().fenetre(*cerfa);
    // Leaving without validation keeps the earlier margins. The window still exists at this point,
    // since f owns it until the end of the method, so its fields can be read.
    if (!cerfa->bValidationOk) return;
    m_p.MargeGaucheCerfa = MargeEnCentiemes(cerfa->dMargeGauche);
    m_p.MargeHauteCerfa = MargeEnCentiemes(cerfa->dMargeHaute);
    m_p.MargeBasseCerfa = MargeEnCentiemes(cerfa->dMargeBasse);
    m_p.ImprimerIdPSCerfa = cerfa->bImpIDPS;
}

// Gathers the controls, lets ValiderParametrage check and store, then places the user according to
// the outcome. The callback brings the teletransmission tab forward before the message about the
// missing network, so the list is in view while the message is read.
void M_VORARAP::Bouton_Valider_Click() {
    relever();
    const IssueParametrage issue =
        ValiderParametrage(m_ctx, m_p, [this] { Onglet_PAR->setCurrentIndex(kOngletTeletransmission); });
    // The checks work on m_p and may have changed it, so the health centre, the emitter type and
    // the network are shown again before the outcome is handled; after a refusal the user
    // continues from these values.
    afficherCentre();
    TypeEm->setText(m_p.TypeEm);
    m_affichage = true;
    fpComboReseau->setCurrentIndex(m_p.fpComboReseau);
    m_affichage = false;
    switch (issue) {
    case IssueParametrage::Enregistree:
        // The only outcome that closes the window; after the others it stays open with the entries
        // still in place.
        accept();
        break;
    case IssueParametrage::TypeEmetteurRefuse:
        // The tab is not changed for this refusal, so the focus moves only if the field is already
        // in view.
        if (TypeEm->isVisible()) TypeEm->setFocus();
        break;
    case IssueParametrage::NoEmetteurRefuse:
        // The tab comes first: a field on a page that is not in front cannot take the keyboard
        // focus. The chaining delay below follows the same order.
        Onglet_PAR->setCurrentIndex(kOngletTeletransmission);
        NoEmFichier->setFocus();
        break;
    case IssueParametrage::DelaiChainageRefuse:
        Onglet_PAR->setCurrentIndex(kOngletTeletransmission);
        txtDelaiCHN->setFocus();
        break;
    case IssueParametrage::ReseauAbsent:
        Onglet_PAR->setCurrentIndex(kOngletTeletransmission);
        break;
    // The message has already been shown and no particular field is at fault, so the tab and the
    // focus stay where they are.
    case IssueParametrage::Refusee:
        break;
    }
}
