/*
 * Edits the complementary insurer of a care sheet, with the state in a SaisieMutuelle and the
 * widgets as its view. The constructor lays out the fields, loads the calculation rules, prepares
 * the insurer search and builds the state from these and the card's dates. Handlers then copy the
 * widgets into the state with lire, apply a function to it and redraw with afficher. Validation is
 * what hands the state and the sheet to ValiderSaisieMutuelle; leaving without its success calls
 * AbandonSaisieMutuelle from done.
 */
#include "caresheet/ui/F_VIT_MUT.h"

#include "caresheet/SaisieMutuelle.h"

#include "cards/DonneesCartes.h"
#include "common/ContexteExecution.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/Listes.h"
#include "foundation/Nombres.h"
#include "identification/RechercheMutuelle.h"
#include "tariff/FeuilleSoins.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Returns the widget with its own type, so that creation, naming and assignment to a member fit in
// one expression.
template <class W> W* Nomme(W* w, const char* nom) {
    w->setObjectName(QString::fromLatin1(nom));
    return w;
}

} // namespace

// The insurer search of the dialog, kept out of its header.
struct RechercheMutuelleFeuille {
    // One search shared by the load, the CMU tick box and the organisation number, so the three
    // use the same criteria.
    RechercheLienMutuelle recherche;
};

// Defined here because unique_ptr needs the complete types to delete the state and the search, and
// the header only declares them.
F_VIT_MUT::~F_VIT_MUT() = default;

// m_s is a reference to the object m_saisie owns, so m_saisie has to be declared before m_s in the
// class: members are initialised in declaration order.
F_VIT_MUT::F_VIT_MUT(ContexteExecution& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_f(Feuille(ctx)), m_saisie(std::make_unique<SaisieMutuelle>()),
      m_s(*m_saisie), m_recherche(std::make_unique<RechercheMutuelleFeuille>()) {
    setObjectName(QStringLiteral("F_VIT_MUT"));
    setWindowTitle(QStringLiteral("Identification de la Mutuelle"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* icone = new QLabel(this);
    icone->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* explication =
        new QLabel(QStringLiteral("Le fait de pratiquer le Tiers Payant sur la part complémentaire "
                                  "vous impose d'indiquer l'organisme du bénéficiaire."),
                   this);
    explication->setWordWrap(true);

    auto* cadre = new QGroupBox(QStringLiteral("Renseignements part complémentaire"), this);
    // The two radio buttons need no button group: Qt makes radio buttons with the same parent
    // exclusive, and both are children of cadre.
    OPT_Mut1 = Nomme(new QRadioButton(QStringLiteral("\"Top\" Mutualiste"), cadre), "OPT_Mut1");
    cbTopMut = Nomme(new QComboBox(cadre), "cbTopMut");
    cbTopMut->addItems({QStringLiteral("M"), QStringLiteral("R")});
    OPT_Mut2 = Nomme(new QRadioButton(QStringLiteral("Organisme complémentaire"), cadre), "OPT_Mut2");
    chk_CMU_CPL_HorsCarte =
        Nomme(new QCheckBox(QStringLiteral("CMU Complémentaire "), cadre), "chk_CMU_CPL_HorsCarte");
    chk_CMU_CPL_HorsCarte->setToolTip(QStringLiteral(
        "CMU non indiquée en carte : Si attestation papier de la caisse AMO indiquer N° organisme "
        "compl. = 99999997, sinon indiquer 88888888 ou autre N° mutuelle gérant CMU"));
    Mut_TypCont = new ChampSaisie(cadre, "Mut_TypCont", 2);
    Mut_TypCont->definirFiltre([](QChar c, const QString&) { return c.isDigit() ? c : QChar(); });
    Mut_NoAdh = new ChampSaisie(cadre, "Mut_NoAdh", 8);
    Mut_NoAdh->setToolTip(QStringLiteral("Si connu, indiquer le N° d'adhérent à l'organisme complémentaire"));
    Mut_ZL1 = new ChampSaisie(cadre, "Mut_ZL1", 16);
    Mut_ZL2 = new ChampSaisie(cadre, "Mut_ZL2", 4);
    Mut_NoOrg = Nomme(new QComboBox(cadre), "Mut_NoOrg");
    Mut_NoOrg->setEditable(true);
    Mut_NoOrg->addItems({QStringLiteral("99999997"), QStringLiteral("88888888"), QStringLiteral("R")});
    Combo_Regles = Nomme(new QComboBox(cadre), "Combo_Regles");
    Combo_Regles->setToolTip(
        QStringLiteral("Règle appliquée pour le calcul de la part remboursée par l'AMC"));
    cadreCMU = Nomme(new QFrame(cadre), "cadreCMU");
    cadreCMU->setStyleSheet(QStringLiteral("QFrame#cadreCMU { border: 1px solid blue; }"));
    auto* labelCMU = new QLabel(QStringLiteral("CMU complémentaire "), cadreCMU);
    LabelTypeCMU = Nomme(new QLabel(cadreCMU), "LabelTypeCMU");
    auto* lc = new QVBoxLayout(cadreCMU);
    lc->addWidget(labelCMU);
    lc->addWidget(LabelTypeCMU);
    Lab_OkMut = Nomme(new QLabel(cadre), "Lab_OkMut");
    Lab_OkMut->setStyleSheet(QStringLiteral("color: red;"));

    auto* ligneTop = new QHBoxLayout;
    ligneTop->addWidget(OPT_Mut1);
    ligneTop->addWidget(cbTopMut);
    ligneTop->addStretch();
    ligneTop->addWidget(cadreCMU);
    auto* formulaire = new QFormLayout;
    formulaire->addRow(QStringLiteral("Type de contrat"), Mut_TypCont);
    formulaire->addRow(QStringLiteral("N° Adhérent"), Mut_NoAdh);
    formulaire->addRow(QStringLiteral("N° Organisme complémentaire"), Mut_NoOrg);
    formulaire->addRow(QStringLiteral("Zone libre 1"), Mut_ZL1);
    formulaire->addRow(QStringLiteral("Zone libre 2"), Mut_ZL2);
    formulaire->addRow(QStringLiteral("Règle de calcul assurance complémentaire"), Combo_Regles);
    auto* lcadre = new QVBoxLayout(cadre);
    lcadre->addLayout(ligneTop);
    lcadre->addWidget(OPT_Mut2);
    lcadre->addWidget(chk_CMU_CPL_HorsCarte);
    lcadre->addLayout(formulaire);
    lcadre->addWidget(Lab_OkMut);

    FrameDateAMC = Nomme(new QGroupBox(this), "FrameDateAMC");
    DateAMCD = Nomme(new QLabel(FrameDateAMC), "DateAMCD");
    DateAMCF = Nomme(new QLabel(FrameDateAMC), "DateAMCF");
    auto* ldates = new QFormLayout(FrameDateAMC);
    ldates->addRow(QStringLiteral("Debut Droits AMC en Carte"), DateAMCD);
    ldates->addRow(QStringLiteral("Date Fin Droits AMC en Carte"), DateAMCF);

    Bouton_Validation = Nomme(new QPushButton(QStringLiteral("&Ok"), this), "Bouton_Validation");
    Bouton_Validation->setDefault(true);
    Bouton_Annulation = Nomme(new QPushButton(QStringLiteral("&Annuler"), this), "Bouton_Annulation");
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Bouton_Validation);
    boutons->addWidget(Bouton_Annulation);
    auto* tete = new QHBoxLayout;
    tete->addWidget(icone);
    tete->addWidget(explication, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(tete);
    principal->addWidget(cadre);
    principal->addWidget(FrameDateAMC);
    principal->addLayout(boutons);

    // The load.
    QList<LigneRegleAMC> regles;
    // Fills regles, which ChargerSaisieMutuelle needs below. The scheme code is text in the sheet
    // and is turned into a number for the call.
    ChargeListeReglesAMC(ctx.bases, ctx.ihm(), regles, static_cast<std::int16_t>(ValEntier(m_f.CodeRegime)),
                         kReglesDictionnaire | kReglesPropres, true);
    // Searched with the masks and without messages: the tool tip stays
    // empty when nothing is found.
    const CritereMutuelle critere{m_f.SpecialitePSFeuille, ctx.horloge.aujourdhui(), true, true};
    // critere is copied into the function, so the date of the search stays the day the dialog was
    // opened. ctx is captured by reference and must outlive the dialog.
    m_recherche->recherche = [&ctx, critere](const QString& numero) {
        return RechercheMutuelle(ctx.bases, ctx.ihm(), numero, critere);
    };
    const DonneesCartes& cartes = Cartes(ctx);
    // This assigns to the object behind the reference; m_s and m_saisie still name the same state
    // afterwards.
    m_s = ChargerSaisieMutuelle(m_f, regles, TeletransVersOCT(ctx.bases), m_recherche->recherche,
                                cartes.DateDebutAMC, cartes.DateFinAMC);
    // The rows come before afficher, which selects one by index, and before the index signal is
    // connected. The first addItem makes row 0 current by itself, and that must not replace the
    // regleChoisie just loaded.
    for (const LigneRegleAMC& r : m_s.regles)
        Combo_Regles->addItem(r.libelle, r.code);
    afficher();

    connect(OPT_Mut1, &QRadioButton::toggled, this, [this] { lire(), afficher(); });
    connect(OPT_Mut2, &QRadioButton::toggled, this, [this] { lire(), afficher(); });
    connect(chk_CMU_CPL_HorsCarte, &QCheckBox::toggled, this, [this](bool coche) {
        // afficher sets this box too; without the test, a redraw would count as a click.
        if (m_affichage) return;
        // Brings the typed fields into m_s before the click is applied, since afficher then
        // rewrites the widgets from m_s.
        lire();
        ClicCMUHorsCarte(m_s, coche, m_recherche->recherche);
        afficher();
    });
    for (ChampSaisie* c : {Mut_NoAdh, Mut_ZL1, Mut_ZL2})
        connect(c, &ChampSaisie::sortie, this, [c] {
            // SortieTexteMutuelle changes its argument in place, so it works on a copy that is
            // then put back in the box. m_s sees the new text at the next lire.
            QString t = c->text();
            SortieTexteMutuelle(t);
            c->setText(t);
        });
    // The check takes the text straight from the box, so no lire is needed; just the concentrateur
    // comes from m_s.
    connect(Mut_TypCont, &ChampSaisie::sortie, this,
            [this] { ControleTypeContrat(Mut_TypCont->text(), m_s.concentrateur, m_ctx.ihm()); });
    // The signal comes from the line edit inside the editable list. It is raised when the focus
    // leaves and also when Enter is pressed.
    connect(Mut_NoOrg->lineEdit(), &QLineEdit::editingFinished, this, &F_VIT_MUT::Mut_NoOrg_LostFocus);
    // Keeps regleChoisie in step with the list. While afficher runs, the index comes from m_s
    // already and is not copied back.
    connect(Combo_Regles, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_affichage) m_s.regleChoisie = i;
    });
    connect(Bouton_Validation, &QPushButton::clicked, this, &F_VIT_MUT::Bouton_Validation_Click);
    connect(Bouton_Annulation, &QPushButton::clicked, this, &QDialog::reject);
    // Hidden frames take no room in the layout, so the size is fixed after afficher has settled
    // which ones are visible.
    adjustSize();
    setFixedSize(sizeHint());
}

// Copies what the user can change. Messages, tool tip, dates and visibility flow one way, from m_s
// to the widgets.
void F_VIT_MUT::lire() {
    m_s.OPT_Mut1 = OPT_Mut1->isChecked();
    m_s.OPT_Mut2 = OPT_Mut2->isChecked();
    m_s.cbTopMut = cbTopMut->currentText();
    m_s.chk_CMU_CPL_HorsCarte = chk_CMU_CPL_HorsCarte->isChecked();
    m_s.Mut_TypCont = Mut_TypCont->text();
    m_s.Mut_NoAdh = Mut_NoAdh->text();
    m_s.Mut_NoOrg = Mut_NoOrg->currentText();
    m_s.Mut_ZL1 = Mut_ZL1->text();
    m_s.Mut_ZL2 = Mut_ZL2->text();
    m_s.regleChoisie = Combo_Regles->currentIndex();
}

// Redraws the whole dialog from m_s, including which fields are enabled, so a function that
// changes m_s needs no knowledge of the widgets. m_affichage is raised meanwhile for the handlers
// that test it.
void F_VIT_MUT::afficher() {
    m_affichage = true;
    OPT_Mut1->setChecked(m_s.OPT_Mut1);
    OPT_Mut2->setChecked(m_s.OPT_Mut2);
    cbTopMut->setCurrentText(m_s.cbTopMut);
    chk_CMU_CPL_HorsCarte->setChecked(m_s.chk_CMU_CPL_HorsCarte);
    Mut_TypCont->setText(m_s.Mut_TypCont);
    Mut_NoAdh->setText(m_s.Mut_NoAdh);
    Mut_NoOrg->setCurrentText(m_s.Mut_NoOrg);
    Mut_NoOrg->setToolTip(m_s.infoBulleNoOrg);
    Mut_ZL1->setText(m_s.Mut_ZL1);
    Mut_ZL2->setText(m_s.Mut_ZL2);
    // An index of -1 leaves the list with no row chosen.
    Combo_Regles->setCurrentIndex(m_s.regleChoisie);
    // A locked list shows its row and cannot be changed.
    Combo_Regles->setEnabled(!m_s.Combo_ReglesVerrouille);
    // The casts give the list one element type; the pointers are of different widget classes, and
    // the type could not be deduced without them.
    for (QWidget* w : {static_cast<QWidget*>(Mut_NoAdh), static_cast<QWidget*>(Mut_TypCont),
                       static_cast<QWidget*>(Mut_NoOrg)})
        w->setEnabled(m_s.organismeActif());
    Mut_ZL1->setEnabled(m_s.zonesLibresActives());
    Mut_ZL2->setEnabled(m_s.zonesLibresActives());
    cadreCMU->setVisible(m_s.cadreCMUVisible);
    LabelTypeCMU->setText(m_s.LabelTypeCMU);
    Lab_OkMut->setText(m_s.Lab_OkMut);
    Lab_OkMut->setVisible(m_s.Lab_OkMutVisible);
    FrameDateAMC->setVisible(m_s.FrameDateAMCVisible);
    DateAMCD->setText(m_s.DateAMCD);
    DateAMCF->setText(m_s.DateAMCF);
    m_affichage = false;
}

// Runs the search on the number just typed: lire must come first, or SortieNumeroOrganisme would
// work on the former number. afficher then shows the outcome, tool tip included.
void F_VIT_MUT::Mut_NoOrg_LostFocus() {
    if (m_affichage) return;
    lire();
    SortieNumeroOrganisme(m_s, m_recherche->recherche);
    afficher();
}

void F_VIT_MUT::Bouton_Validation_Click() {
    lire();
    if (!ValiderSaisieMutuelle(m_s, m_f, m_ctx.ihm())) {
        // On refusal the dialog stays open, is redrawn from the state validation left, and the
        // focus goes to the organisation number if that is the field named. On success it closes,
        // so no redraw is needed.
        afficher();
        if (m_s.champFautif == u"Mut_NoOrg") Mut_NoOrg->setFocus();
        return;
    }
    // Set before accept, because accept calls done, which reads it.
    m_valide = true;
    accept();
}

// Each way of closing passes here, Escape and the close box included. Without a successful
// validation the sheet is handed to AbandonSaisieMutuelle before the dialog ends.
void F_VIT_MUT::done(int r) {
    if (!m_valide) AbandonSaisieMutuelle(m_f);
    QDialog::done(r);
}
