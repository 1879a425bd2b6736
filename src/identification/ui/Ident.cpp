/*
 * Shows one EtatIdent in a four-tab dialog and keeps widgets and state in step. Three tables pair
 * the widgets with the state's members; lire copies boxes and check boxes into the state, and
 * afficher writes the state back. A field left, a row chosen or the copy button pressed goes
 * through regle, which reads, runs a rule on the state alone and shows the result. m_affichage is
 * up while afficher fills the widgets, so that signals raised by the filling do not start rules
 * again. The state is loaded once all widgets exist, refreshed when the window is shown and
 * confirmed on OK.
 */
#include "identification/ui/Ident.h"

#include "common/ContexteExecution.h"
#include "common/ui/ChampSaisie.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "identification/RechercheMutuelle.h"
#include "identification/ui/GarantiesAMC.h"
#include "identification/ui/ListeDeroulante.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// --- Key filters of the fields ---------------------------------------------

QChar Chiffre(QChar c, const QString&) {
    // Only whether the filter answers non-zero counts; the typed character itself is returned, not
    // the filter's value. A character above 255 is handed over as 0 because the 16-bit cast would
    // wrap: U+FF11, 65297, would become -239.
    return FiltreSaisieNumerique(static_cast<std::int16_t>(c.unicode() < 256 ? c.unicode() : 0), 0) != 0
               ? c
               : QChar();
}

// Lower case is converted rather than refused: 'a' gives 'A', while '-' or an accented letter
// gives the null QChar that stands for a refused key. The unnamed second parameter is there only
// to fit the signature shared by the field filters.
QChar ChiffreOuMajuscule(QChar c, const QString&) {
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')) return c;
    if (c >= u'a' && c <= u'z') return c.toUpper();
    return {};
}

// Zero is refused, which keeps the box within the 1 to 9 range of the UpDown1 scroll bar beside
// it.
QChar RangGemellaire(QChar c, const QString&) {
    return c >= u'1' && c <= u'9' ? c : QChar();
}

// Letters to capitals without accents; a blank kept when allowed; any other
// character refused or let through.
QChar Alphanumerique(QChar c, bool blanc, bool strict) {
    // Characters above 255 never reach the 8-bit filter, so strict alone decides: 'Œ' (338) passes
    // unchanged in a name and is refused in a social security number.
    if (c.unicode() > 255) return strict ? QChar() : c;
    const std::int16_t r =
        FiltreSaisieAlphanumerique(static_cast<std::int16_t>(c.unicode()), blanc ? 1 : 0, strict ? 1 : 0);
    // Unlike in Chiffre, the filter's answer is the character to use, possibly different from the
    // one typed; 0 refuses the key.
    return r != 0 ? QChar(static_cast<char16_t>(r)) : QChar();
}

QChar NumeroSS(QChar c, const QString&) {
    return Alphanumerique(c, false, true);
}

QChar Nom(QChar c, const QString&) {
    return Alphanumerique(c, true, false);
}

// A first name: only its first letter is put in capitals.
QChar Prenom(QChar c, const QString& texte) {
    // Once the text is not empty, the character comes back untouched, digits and symbols included.
    return texte.isEmpty() ? Alphanumerique(c, true, false) : c;
}

// An empty filter is not installed, which is how the birth date boxes and the name of the insurer
// are created without one. The parent owns the field.
ChampSaisie* Champ(QWidget* parent, const char* nom, int longueur, ChampSaisie::Filtre filtre = {}) {
    auto* c = new ChampSaisie(parent, nom, longueur);
    if (filtre) c->definirFiltre(std::move(filtre));
    return c;
}

QLabel* Libelle(QWidget* parent, const QString& texte, QWidget* champ) {
    auto* l = new QLabel(texte, parent);
    l->setBuddy(champ);
    return l;
}

// A tab's page and the one frame that holds its fields.
struct Onglet {
    // The page is what goes into the tab widget; the frame is its child and serves as parent for
    // the fields and their grid.
    QWidget* page;
    QGroupBox* cadre;
};

Onglet NouvelOnglet(const QString& titre) {
    // Created without a parent: the constructor passes it to addTab, and the tab widget then owns
    // it with everything inside.
    auto* page = new QWidget;
    auto* cadre = new QGroupBox(titre, page);
    auto* l = new QVBoxLayout(page);
    l->addWidget(cadre);
    return {page, cadre};
}

// A row of a tab's grid: the label, whose shortcut leads to the field, in
// the first column, the field over the next `largeur`.
void Rangee(QGridLayout* g, int rang, const QString& texte, QWidget* champ, int largeur = 1) {
    // The grid must already be installed on the tab's frame, since parentWidget() is where the
    // label gets its parent. With a width of 4 the field covers columns 1 to 4.
    g->addWidget(Libelle(g->parentWidget(), texte, champ), rang, 0);
    g->addWidget(champ, rang, 1, 1, largeur);
}

ListeDeroulante* Liste(QWidget* parent, const char* nom) {
    auto* l = new ListeDeroulante(parent);
    l->setObjectName(QString::fromLatin1(nom));
    return l;
}

QCheckBox* Case(QWidget* parent, const char* nom, const QString& texte) {
    auto* c = new QCheckBox(texte, parent);
    c->setObjectName(QString::fromLatin1(nom));
    return c;
}

QPushButton* Bouton(QWidget* parent, const char* nom, const QString& texte) {
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(QString::fromLatin1(nom));
    return b;
}

// Writes only a text that differs. afficher runs after each rule, so the boxes a rule did not
// change are left alone.
void Texte(ChampSaisie* champ, const QString& valeur) {
    if (champ->text() != valeur) champ->setText(valeur);
}

// The boxes, check boxes and lists with the fields of the state they show;
// the boxes and check boxes are read back into them, but for the two boxes
// that only show.
struct LienTexte {
    // Pointers to members, not to objects: the tables are constant and shared, and lire and
    // afficher apply them to the current window with this->* and to its state with m_etat.*.
    ChampSaisie* Ident::*boite;
    QString EtatIdent::*valeur;
    bool relu = true;
};
struct LienCase {
    QCheckBox* Ident::*boite;
    bool EtatIdent::*valeur;
};
// A list goes one way only, from state to widget. The user's choice enters the state through the
// surChoix handlers of the constructor, so lire has no loop for lists.
struct LienListe {
    ListeDeroulante* Ident::*liste;
    ListeCodes EtatIdent::*valeur;
};

// A box missing from this table would be neither shown nor read back. The entries marked false
// keep the state as their only source, so lire cannot overwrite it with what the box shows.
const LienTexte kTextes[] = {
    {&Ident::txtNomBen, &EtatIdent::txtNomBen},
    {&Ident::txtPnomBen, &EtatIdent::txtPnomBen},
    {&Ident::txtDateNaiss, &EtatIdent::txtDateNaiss},
    {&Ident::txtRgGem, &EtatIdent::txtRgGem},
    {&Ident::txtNumSS, &EtatIdent::txtNumSS},
    {&Ident::txtCleSS, &EtatIdent::txtCleSS},
    {&Ident::TxtCodeCouv, &EtatIdent::TxtCodeCouv, false},
    {&Ident::txtTauxAMO, &EtatIdent::txtTauxAMO},
    {&Ident::txtNomAss, &EtatIdent::txtNomAss},
    {&Ident::txtPnomAss, &EtatIdent::txtPnomAss},
    {&Ident::txtDateNaissAss, &EtatIdent::txtDateNaissAss},
    {&Ident::txtNumSSAss, &EtatIdent::txtNumSSAss},
    {&Ident::txtCleSSAss, &EtatIdent::txtCleSSAss},
    {&Ident::CdeRegime, &EtatIdent::CdeRegime},
    {&Ident::CdeGestion, &EtatIdent::CdeGestion},
    {&Ident::CdeCaisse, &EtatIdent::CdeCaisse},
    {&Ident::CdeCentre, &EtatIdent::CdeCentre},
    {&Ident::NumOrgCmpl, &EtatIdent::NumOrgCmpl},
    {&Ident::NomOrgCmpl, &EtatIdent::NomOrgCmpl},
    {&Ident::NumAdher, &EtatIdent::NumAdher},
    {&Ident::typContrat, &EtatIdent::typContrat},
    {&Ident::txtGaranties, &EtatIdent::txtGaranties, false},
};
const LienCase kCases[] = {
    {&Ident::ChkReferent, &EtatIdent::ChkReferent},
    {&Ident::ChkAld, &EtatIdent::ChkAld},
    {&Ident::ChkAlsaceMoselle, &EtatIdent::ChkAlsaceMoselle},
    {&Ident::chkDroitsAMC, &EtatIdent::chkDroitsAMC},
};
const LienListe kListes[] = {
    {&Ident::fpCbQualiteBen, &EtatIdent::fpCbQualiteBen}, {&Ident::fpCbTypeImmat, &EtatIdent::fpCbTypeImmat},
    {&Ident::fpCbRegime, &EtatIdent::fpCbRegime},         {&Ident::fpCbGestion, &EtatIdent::fpCbGestion},
    {&Ident::fpCbCaisse, &EtatIdent::fpCbCaisse},         {&Ident::fpCbRegle, &EtatIdent::fpCbRegle},
};

} // namespace

// The order matters: widgets first, then connections, then the loading of the state and the first
// display, because afficher dereferences the widgets of every tab.
Ident::Ident(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("Ident"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    SSTabIdent = new QTabWidget(this);
    SSTabIdent->setObjectName(QStringLiteral("SSTabIdent"));
    // The order of these calls fixes the indexes used at the end of the constructor: patient 0,
    // insured 1, compulsory insurer 2, complementary insurer 3.
    SSTabIdent->addTab(ongletPatient(), QStringLiteral("&Patient"));
    SSTabIdent->addTab(ongletAssure(), QStringLiteral("Ass&uré"));
    SSTabIdent->addTab(ongletAMO(), QStringLiteral("Régime pr&incipal"));
    SSTabIdent->addTab(ongletAMC(), QStringLiteral("Rég. complém&entaire"));
    OKButton = Bouton(this, "OKButton", QStringLiteral("&OK"));
    OKButton->setDefault(true);
    CancelButton = Bouton(this, "CancelButton", QStringLiteral("&Annuler"));
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(OKButton);
    boutons->addWidget(CancelButton);
    auto* principal = new QVBoxLayout(this);
    // Ties the window to its size hint: the user cannot resize it, and it adapts by itself when
    // afficher hides or shows the row of guarantees.
    principal->setSizeConstraint(QLayout::SetFixedSize);
    principal->addWidget(SSTabIdent);
    principal->addLayout(boutons);

    connect(OKButton, &QPushButton::clicked, this, &Ident::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Runs a rule when a field is left. The rule is captured by value because the connection
    // outlives this constructor. Without the m_affichage test, a box losing the focus while
    // afficher disables or hides it could start a second rule inside the first.
    const auto surSortie = [this](ChampSaisie* champ, std::function<void()> r) {
        connect(champ, &ChampSaisie::sortie, this, [this, r] {
            if (!m_affichage) regle(r);
        });
    };
    // These rules see the code just typed, since regle calls lire before them. They change only
    // m_etat; afficher then carries their effect to the other boxes and lists.
    surSortie(CdeRegime, [this] { SortieCdeRegime(m_ctx.bases.BaseDico, m_ctx.ihm(), m_etat); });
    surSortie(CdeGestion, [this] { SortieCdeGestion(m_etat); });
    surSortie(CdeCaisse, [this] { SortieCdeCaisse(m_etat); });
    surSortie(CdeCentre, [this] { SortieCdeCentre(m_etat); });
    // CritereIdent is worked out at each exit of the field, not once here, so the rule gets the
    // value current at that moment.
    surSortie(NumOrgCmpl,
              [this] { SortieNumOrgCmpl(m_ctx.bases, m_ctx.ihm(), CritereIdent(m_ctx), m_etat); });
    // One rule serves both birth dates; the last argument is false for the patient and true for
    // the insured.
    surSortie(txtDateNaiss, [this] { SortieDateNaissance(m_ctx, m_etat, false); });
    surSortie(txtDateNaissAss, [this] { SortieDateNaissance(m_ctx, m_etat, true); });
    surSortie(txtTauxAMO, [this] { SortieTauxAMO(m_etat); });
    // The boxes answered to the host as numbers: a paste skips their keys.
    for (const QString& nom : BoitesCodesIdent())
        if (auto* champ = findChild<ChampSaisie*>(nom))
            champ->definirControle(
                [this, champ, nom] { return m_affichage || ControlerCodeIdent(m_ctx, nom, champ->text()); },
                CancelButton);

    // Binds a list to its model in the state and to an optional rule that runs after the choice.
    const auto surChoix = [this](ListeDeroulante* liste, ListeCodes EtatIdent::*modele,
                                 std::function<void()> r) {
        connect(liste, &ListeDeroulante::choisie, this, [this, modele, r](int index) {
            // The index is stored inside the function given to regle, hence after lire and before
            // the dependent rule, which therefore finds the new row already chosen in the model.
            regle([this, modele, r, index] {
                (m_etat.*modele).choisir(index);
                // Quality, number type and calculation rule pass an empty function: the choice is
                // recorded and nothing else follows from it. Calling an empty std::function would
                // throw.
                if (r) r();
            });
        });
    };
    surChoix(fpCbRegime, &EtatIdent::fpCbRegime,
             [this] { ChoixRegime(m_ctx.bases.BaseDico, m_ctx.ihm(), m_etat); });
    surChoix(fpCbGestion, &EtatIdent::fpCbGestion, [this] { ChoixGestion(m_etat); });
    surChoix(fpCbCaisse, &EtatIdent::fpCbCaisse, [this] { ChoixCaisse(m_etat); });
    surChoix(fpCbQualiteBen, &EtatIdent::fpCbQualiteBen, {});
    surChoix(fpCbTypeImmat, &EtatIdent::fpCbTypeImmat, {});
    surChoix(fpCbRegle, &EtatIdent::fpCbRegle, {});

    // CopierIdentBenef works on the state, so going through regle makes it copy what the patient's
    // boxes hold now, even if no rule has run since they were typed.
    connect(btCopierIdentBenef, &QPushButton::clicked, this,
            [this] { regle([this] { CopierIdentBenef(m_etat); }); });
    connect(btPlusInfos, &QPushButton::clicked, this, &Ident::btPlusInfos_Click);
    // The arrows change only the text of the box; the state receives it at the next lire. The test
    // stops afficher's own setValue from writing back into the box.
    connect(UpDown1, &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_affichage) txtRgGem->setText(QString::number(v));
    });

    ChargerIdent(m_ctx, m_etat);
    setWindowTitle(m_etat.Caption);
    // The first two tabs are hidden, not removed, so the indexes stay valid and their fields still
    // take part in lire and afficher. The window then opens on index 2, the compulsory insurer.
    SSTabIdent->setTabVisible(0, m_etat.AfficherOngletIdent);
    SSTabIdent->setTabVisible(1, m_etat.AfficherOngletIdent);
    SSTabIdent->setCurrentIndex(m_etat.AfficherOngletIdent ? 0 : 2);
    afficher();
}

// Fields are created in the order the Tab key follows, which is separate from their place in the
// grid: moving a creation line changes the keyboard path.
QWidget* Ident::ongletPatient() {
    const auto [page, cadre] = NouvelOnglet(QStringLiteral("Informations sur le bénéficiaire "));
    txtNomBen = Champ(cadre, "txtNomBen", 60, Nom);
    txtPnomBen = Champ(cadre, "txtPnomBen", 60, Prenom);
    txtDateNaiss = Champ(cadre, "txtDateNaiss", 30);
    txtRgGem = Champ(cadre, "txtRgGem", 1, RangGemellaire);
    txtRgGem->setAlignment(Qt::AlignCenter);
    txtRgGem->setMaximumWidth(30);
    UpDown1 = new QScrollBar(Qt::Vertical, cadre);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(1, 9);
    // The up arrow increases.
    UpDown1->setInvertedControls(true);
    // A vertical scroll bar normally has its minimum at the top; inverted, it has 9 at the top and
    // 1 at the bottom.
    UpDown1->setInvertedAppearance(true);
    UpDown1->setFixedHeight(txtRgGem->sizeHint().height());
    fpCbQualiteBen = Liste(cadre, "fpCbQualiteBen");
    txtNumSS = Champ(cadre, "txtNumSS", 13, NumeroSS);
    txtCleSS = Champ(cadre, "txtCleSS", 2, Chiffre);
    txtCleSS->setMaximumWidth(40);
    fpCbTypeImmat = Liste(cadre, "fpCbTypeImmat");
    TxtCodeCouv = Champ(cadre, "TxtCodeCouv", 5);
    // Stays disabled for good: the box is in none of the groups that afficher enables again.
    TxtCodeCouv->setEnabled(false);
    TxtCodeCouv->setStyleSheet(QStringLiteral("background-color: palette(button)"));
    TxtCodeCouv->setMaximumWidth(70);
    ChkReferent = Case(cadre, "ChkReferent", QStringLiteral("Option Ré&férent"));
    txtTauxAMO = Champ(cadre, "txtTauxAMO", 3, Chiffre);
    txtTauxAMO->setMaximumWidth(50);
    txtTauxAMO->setToolTip(
        QStringLiteral("Taux AMO par défaut à appliquer (Mode manuel uniquement, inopérant pour les FSE)"));
    ChkAld = Case(cadre, "ChkAld", QStringLiteral("Patient en A&LD"));

    // Five columns: the label, then up to four for the field. Row 2 holds two pairs, the birth
    // date in columns 0 and 1 and the twin rank in columns 2 and 3.
    auto* g = new QGridLayout(cadre);
    Rangee(g, 0, QStringLiteral("&Nom : "), txtNomBen, 4);
    Rangee(g, 1, QStringLiteral("Préno&m :"), txtPnomBen, 4);
    Rangee(g, 2, QStringLiteral("&Date de naissance :"), txtDateNaiss);
    auto* rang = new QHBoxLayout;
    rang->setSpacing(0);
    rang->addWidget(txtRgGem);
    rang->addWidget(UpDown1);
    g->addWidget(Libelle(cadre, QStringLiteral("Rang &gémellaire :"), txtRgGem), 2, 2);
    g->addLayout(rang, 2, 3);
    Rangee(g, 3, QStringLiteral("&Qualité du bénéficiaire :"), fpCbQualiteBen, 4);
    // Number and key share one grid cell; the label's shortcut leads to the number.
    auto* nir = new QHBoxLayout;
    nir->addWidget(txtNumSS);
    nir->addWidget(txtCleSS);
    g->addWidget(Libelle(cadre, QStringLiteral("N° de &Sécurité Sociale :"), txtNumSS), 4, 0);
    g->addLayout(nir, 4, 1);
    Rangee(g, 5, QStringLiteral("&Type de N° Sécurité Sociale :"), fpCbTypeImmat, 4);
    Rangee(g, 6, QStringLiteral("Couverture :"), TxtCodeCouv);
    g->addWidget(ChkAld, 6, 2, 1, 2);
    g->addWidget(ChkReferent, 7, 0);
    g->addWidget(Libelle(cadre, QStringLiteral("Taux AMO (FSP) :"), txtTauxAMO), 7, 2);
    g->addWidget(txtTauxAMO, 7, 3);
    return page;
}

// The insured's names, number and key take the same lengths and filters as the patient's, so that
// btCopierIdentBenef can carry them over without a difference in format.
QWidget* Ident::ongletAssure() {
    const auto [page, cadre] = NouvelOnglet(QStringLiteral("Informations sur l'assuré "));
    txtNomAss = Champ(cadre, "txtNomAss", 60, Nom);
    txtPnomAss = Champ(cadre, "txtPnomAss", 60, Prenom);
    txtDateNaissAss = Champ(cadre, "txtDateNaissAss", 30);
    txtNumSSAss = Champ(cadre, "txtNumSSAss", 13, NumeroSS);
    txtCleSSAss = Champ(cadre, "txtCleSSAss", 2, Chiffre);
    txtCleSSAss->setMaximumWidth(40);
    btCopierIdentBenef = Bouton(cadre, "btCopierIdentBenef", QStringLiteral("&Copier l'identité du patient"));
    btCopierIdentBenef->setToolTip(QStringLiteral(
        "Renseigne les zones avec les données patient (utiliser lorsque le patient est l'assuré)"));
    auto* g = new QGridLayout(cadre);
    Rangee(g, 0, QStringLiteral("&Nom : "), txtNomAss, 2);
    Rangee(g, 1, QStringLiteral("Préno&m :"), txtPnomAss, 2);
    Rangee(g, 2, QStringLiteral("&Date de naissance :"), txtDateNaissAss);
    auto* nir = new QHBoxLayout;
    nir->addWidget(txtNumSSAss);
    nir->addWidget(txtCleSSAss);
    g->addWidget(Libelle(cadre, QStringLiteral("N° de &Sécurité Sociale :"), txtNumSSAss), 3, 0);
    g->addLayout(nir, 3, 1);
    g->addWidget(btCopierIdentBenef, 4, 1, 1, 2, Qt::AlignRight);
    // Row 5 is empty and takes the spare height, keeping the fields at the top when another tab
    // makes the pages taller.
    g->setRowStretch(5, 1);
    return page;
}

// Regime, management and fund each have a code box and a list for the same choice. Leaving the box
// runs a Sortie rule, choosing a row runs a Choix rule, and afficher then shows both from the
// state.
QWidget* Ident::ongletAMO() {
    const auto [page, cadre] = NouvelOnglet(QStringLiteral(" Assurance Maladie Obligatoire "));
    CdeRegime = Champ(cadre, "CdeRegime", 2, Chiffre);
    fpCbRegime = Liste(cadre, "fpCbRegime");
    // The only code of this tab that accepts letters; the other three take Chiffre.
    CdeGestion = Champ(cadre, "CdeGestion", 2, ChiffreOuMajuscule);
    fpCbGestion = Liste(cadre, "fpCbGestion");
    CdeCaisse = Champ(cadre, "CdeCaisse", 3, Chiffre);
    fpCbCaisse = Liste(cadre, "fpCbCaisse");
    CdeCentre = Champ(cadre, "CdeCentre", 4, Chiffre);
    ChkAlsaceMoselle = Case(cadre, "ChkAlsaceMoselle", QStringLiteral("Régime Alsace / &Moselle"));
    for (ChampSaisie* c : {CdeRegime, CdeGestion, CdeCaisse, CdeCentre})
        c->setMaximumWidth(60);
    auto* g = new QGridLayout(cadre);
    Rangee(g, 0, QStringLiteral("&Régime :"), CdeRegime);
    g->addWidget(fpCbRegime, 0, 2);
    Rangee(g, 1, QStringLiteral("&Gestion :"), CdeGestion);
    g->addWidget(fpCbGestion, 1, 2);
    Rangee(g, 2, QStringLiteral("&Caisse :"), CdeCaisse);
    g->addWidget(fpCbCaisse, 2, 2);
    Rangee(g, 3, QStringLiteral("Cen&tre :"), CdeCentre);
    g->addWidget(ChkAlsaceMoselle, 4, 0, 1, 3);
    g->setRowStretch(5, 1);
    return page;
}

QWidget* Ident::ongletAMC() {
    const auto [page, cadre] = NouvelOnglet(QStringLiteral(" Assurance Maladie Complémentaire "));
    NumOrgCmpl = Champ(cadre, "NumOrgCmpl", 8, Chiffre);
    NomOrgCmpl = Champ(cadre, "NomOrgCmpl", 100);
    NumAdher = Champ(cadre, "NumAdher", 8, Chiffre);
    fpCbRegle = Liste(cadre, "fpCbRegle");
    typContrat = Champ(cadre, "typContrat", 2, Chiffre);
    typContrat->setMaximumWidth(40);
    chkDroitsAMC = Case(cadre, "chkDroitsAMC", QStringLiteral("&Droits AMC ouverts"));
    txtGaranties = Champ(cadre, "txtGaranties", 32767);
    txtGaranties->setEnabled(false);
    // Built by hand instead of through Rangee because afficher needs the label itself, to hide it
    // together with the box and the "+" button.
    lblGaranties = Libelle(cadre, QStringLiteral("&Garanties effectives :"), txtGaranties);
    lblGaranties->setObjectName(QStringLiteral("lblGaranties"));
    btPlusInfos = Bouton(cadre, "btPlusInfos", QStringLiteral("+"));
    QFont gras = btPlusInfos->font();
    gras.setBold(true);
    btPlusInfos->setFont(gras);
    btPlusInfos->setToolTip(QStringLiteral("Plus d'informations"));
    btPlusInfos->setMaximumWidth(30);
    auto* g = new QGridLayout(cadre);
    Rangee(g, 0, QStringLiteral("N° organis&me :"), NumOrgCmpl);
    Rangee(g, 1, QStringLiteral("&Nom de l'organisme ou du contrat :"), NomOrgCmpl, 3);
    Rangee(g, 2, QStringLiteral("N° ad&hérent :"), NumAdher);
    Rangee(g, 3, QStringLiteral("&Règle de calcul des droits :"), fpCbRegle, 3);
    Rangee(g, 4, QStringLiteral("&Type contrat :"), typContrat);
    g->addWidget(chkDroitsAMC, 5, 0, 1, 2);
    g->addWidget(lblGaranties, 6, 0);
    g->addWidget(txtGaranties, 6, 1, 1, 2);
    g->addWidget(btPlusInfos, 6, 3);
    return page;
}

// The one path by which a rule touches the window. Reading first is essential: without lire,
// afficher would put the old state back over whatever was typed since the last rule.
void Ident::regle(const std::function<void()>& r) {
    lire();
    r();
    afficher();
}

// Takes the texts as they stand, with no check; checks belong to the rules and to ConfirmerIdent.
void Ident::lire() {
    for (const LienTexte& l : kTextes)
        if (l.relu) m_etat.*l.valeur = (this->*l.boite)->text();
    for (const LienCase& l : kCases)
        m_etat.*l.valeur = (this->*l.boite)->isChecked();
}

// Rewrites the whole window from the state, whatever changed. The flag raised here is lowered on
// the last line, so an early return in between would leave the field and scroll bar handlers mute.
void Ident::afficher() {
    m_affichage = true;
    const EtatIdent& e = m_etat;
    for (const LienTexte& l : kTextes)
        Texte(this->*l.boite, e.*l.valeur);
    for (const LienCase& l : kCases)
        (this->*l.boite)->setChecked(e.*l.valeur);
    for (const LienListe& l : kListes)
        (this->*l.liste)->afficher(e.*l.valeur);
    // Follows the box only for a number from 1 to 9: "3" moves the bar to 3, while "0" or an
    // unreadable text leaves it where it is. Otherwise setValue would clamp 0 to 1 and the two
    // would disagree.
    if (const auto rang = LireEntier(e.txtRgGem); rang && *rang >= 1 && *rang <= 9)
        UpDown1->setValue(static_cast<int>(*rang));
    // Each tab has its own lock in the state. The fields are disabled, not hidden, so a locked tab
    // can still be read.
    const bool patient = !e.verrouille(kVerrouPatient);
    for (QWidget* w : std::initializer_list<QWidget*>{txtNomBen, txtPnomBen, txtDateNaiss, txtRgGem, UpDown1,
                                                      fpCbQualiteBen, txtNumSS, txtCleSS, fpCbTypeImmat,
                                                      ChkReferent, txtTauxAMO})
        w->setEnabled(patient);
    // Needs both conditions: an unlocked patient tab is not enough if the state says this box
    // cannot be modified.
    ChkAld->setEnabled(patient && e.ChkAldModifiable);
    for (QWidget* w : std::initializer_list<QWidget*>{txtNomAss, txtPnomAss, txtDateNaissAss, txtNumSSAss,
                                                      txtCleSSAss, btCopierIdentBenef})
        w->setEnabled(!e.verrouille(kVerrouAssure));
    for (QWidget* w : std::initializer_list<QWidget*>{CdeRegime, fpCbRegime, CdeGestion, fpCbGestion,
                                                      CdeCaisse, fpCbCaisse, CdeCentre, ChkAlsaceMoselle})
        w->setEnabled(!e.verrouille(kVerrouAMO));
    for (QWidget* w : std::initializer_list<QWidget*>{NumOrgCmpl, NomOrgCmpl, NumAdher, fpCbRegle, typContrat,
                                                      chkDroitsAMC})
        w->setEnabled(!e.verrouille(kVerrouAMC));
    // With no guarantees the label, the box and the button vanish together, so btPlusInfos_Click
    // cannot be reached by the button with an empty text.
    const bool garanties = !e.txtGaranties.isEmpty();
    txtGaranties->setVisible(garanties);
    lblGaranties->setVisible(garanties);
    btPlusInfos->setVisible(garanties);
    // Read-only leaves a single button, which is still connected to reject; only its caption
    // changes from cancelling to closing.
    OKButton->setVisible(!e.LectureSeule);
    OKButton->setEnabled(!e.LectureSeule);
    CancelButton->setText(e.LectureSeule ? QStringLiteral("&Fermer") : QStringLiteral("&Annuler"));
    m_affichage = false;
}

// Reads the widgets before ActiverIdent so that the afficher that follows does not undo anything
// entered since the constructor filled them.
void Ident::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    lire();
    const bool focusPatient = ActiverIdent(m_etat);
    afficher();
    if (focusPatient) {
        // The patient's tab must come to the front first: a field on a hidden page cannot take the
        // keyboard focus.
        SSTabIdent->setCurrentIndex(0);
        txtNomBen->setFocus();
    }
}

// The state is shown again whether or not it is confirmed, so a change made by ConfirmerIdent is
// visible if the window stays open. Only a result that tests true closes it; the caller can then
// read the state through etat().
void Ident::OKButton_Click() {
    lire();
    const auto lignes = ConfirmerIdent(m_ctx, m_etat);
    afficher();
    if (lignes) accept();
}

// The child window lives on the stack and is destroyed on return, so it must not be used after
// fenetre comes back. Its text has to be set before that call.
void Ident::btPlusInfos_Click() {
    GarantiesAMC garanties(this);
    garanties.sGaranties = txtGaranties->text();
    m_ctx.ihm().fenetre(garanties);
}
