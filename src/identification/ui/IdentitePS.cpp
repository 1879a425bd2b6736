/*
 * Lets a health professional's identity be entered and hands it over for checking and saving. The
 * constructor connects the lists, then loads their rows; choosing a speciality refills the
 * conventional codes, and choosing one of those refills the tariff zones. Showing the window puts
 * the loaded parameters into the fields in that same order. An abandon is written at the start and
 * again at any closing without validation, so only a successful OK replaces it.
 */
#include "identification/ui/IdentitePS.h"

#include "cards/NombresCarte.h"
#include "common/ContexteExecution.h"
#include "common/ZonesTarifaires.h"
#include "common/ui/ListeColonnes.h"
#include "common/ui/Listes.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The code goes in column 0 and its label in column 1; Choix and the two choice handlers read the
// cells by these positions.
ListeColonnes* Liste(QWidget* parent, const char* nom, const QString& titreLibelle) {
    auto* l = new ListeColonnes(parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->definirColonnes({QStringLiteral("Code"), titreLibelle}, 1);
    l->setMinimumContentsLength(40);
    return l;
}

// With no row chosen, choisi is false and both texts stay empty, so the check can tell a missing
// choice from a chosen row.
ChoixCode Choix(const ListeColonnes& l) {
    ChoixCode c;
    c.choisi = l.currentIndex() >= 0;
    if (c.choisi) {
        c.code = l.cellule(l.currentIndex(), 0);
        c.libelle = l.cellule(l.currentIndex(), 1);
    }
    return c;
}

// A typed character as the key filters see it: its Windows-1252 code when
// it has one below 256.
std::int16_t CodeTouche(QChar c) {
    // -1 cannot be confused with a real code, which lies between 0 and 255; eventFilter tests for
    // a negative value. '€', U+20AC, gives -1.
    return c.unicode() < 256 ? static_cast<std::int16_t>(c.unicode()) : std::int16_t(-1);
}

} // namespace

IdentitePS::IdentitePS(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("IdentitePS"));
    setWindowTitle(kTitreIdentitePS);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    fpCbCivilite = new QComboBox(this);
    fpCbCivilite->setObjectName(QStringLiteral("fpCbCivilite"));
    txtNom = new QLineEdit(this);
    txtNom->setObjectName(QStringLiteral("txtNom"));
    txtNom->setMaxLength(25);
    txtPrenom = new QLineEdit(this);
    txtPrenom->setObjectName(QStringLiteral("txtPrenom"));
    txtPrenom->setMaxLength(15);
    txtRaisonSociale = new QLineEdit(this);
    txtRaisonSociale->setObjectName(QStringLiteral("txtRaisonSociale"));
    txtRaisonSociale->setMaxLength(25);
    txtIdNat = new QLineEdit(this);
    txtIdNat->setObjectName(QStringLiteral("txtIdNat"));
    txtIdNat->setMaxLength(9);
    fpCbSpecialite = Liste(this, "fpCbSpecialite", QStringLiteral("Spécialité"));
    fpCbConvention = Liste(this, "fpCbConvention", QStringLiteral("Libellé"));
    fpCbZoneTar = Liste(this, "fpCbZoneTar", QStringLiteral("Zone tarifaire"));
    fpCbIK = Liste(this, "fpCbIK", QStringLiteral("Libellé"));
    fpCbAgrementRadio = Liste(this, "fpCbAgrementRadio", QStringLiteral("Libellé"));
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Annuler"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto* grille = new QGridLayout;
    // The order here is the order on screen. The literals are plain char strings with accents,
    // hence fromUtf8 below.
    const std::pair<const char*, QWidget*> lignes[] = {
        {"&Civilité :", fpCbCivilite},
        {"&Nom :", txtNom},
        {"&Prénom :", txtPrenom},
        {"&Raison sociale ( facultatif ) :", txtRaisonSociale},
        {"N° &identifiant national + clé :", txtIdNat},
        {"Code &spécialité :", fpCbSpecialite},
        {"Code con&ventionnel :", fpCbConvention},
        {"Code zone &tarifaire :", fpCbZoneTar},
        {"Code zone I&K :", fpCbIK},
        {"Code agré&ment radio :", fpCbAgrementRadio},
    };
    int rang = 0;
    for (const auto& [libelle, champ] : lignes) {
        auto* etiquette = new QLabel(QString::fromUtf8(libelle), this);
        etiquette->setBuddy(champ);
        grille->addWidget(etiquette, rang, 0);
        grille->addWidget(champ, rang, 1);
        ++rang;
    }
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(OKButton);
    boutons->addWidget(CancelButton);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(grille);
    principal->addLayout(boutons);

    // Only line edits may be added here: eventFilter casts the watched object to QLineEdit without
    // testing it. The company name is left out and takes keys as typed.
    for (QLineEdit* champ : {txtNom, txtPrenom, txtIdNat})
        champ->installEventFilter(this);
    connect(OKButton, &QPushButton::clicked, this, &IdentitePS::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Connected before any list is filled, so a row that becomes current during loading already
    // sets off the refilling of the lists that depend on it.
    connect(fpCbSpecialite, &QComboBox::currentIndexChanged, this, &IdentitePS::specialiteChoisie);
    connect(fpCbConvention, &QComboBox::currentIndexChanged, this, &IdentitePS::conventionChoisie);

    // Until the entry is answered, an interrupted run leaves the abandon.
    EcrireAbandonIdentitePS(ctx);
    // Must precede the filling of the lists, because the handlers read m_listes.centreSante.
    m_listes = ChargerIdentitePS(ctx);
    for (const ElementListe& c : m_listes.civilites)
        fpCbCivilite->addItem(c.texte, c.donnee);
    // A starting choice only: afficherParametres replaces it when the parameters hold a civility
    // code.
    fpCbCivilite->setCurrentIndex(IndexListeParItemData(*fpCbCivilite, 13));
    fpCbSpecialite->ajouterLignes(m_listes.specialites);
    fpCbIK->ajouterLignes(m_listes.zonesIK);
    fpCbAgrementRadio->ajouterLignes(m_listes.agrementsRadio);
    setFixedSize(sizeHint());
}

void IdentitePS::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    afficherParametres();
}

// The values of B_VIT.PAR, shown in the order that fills each list before
// its value is sought.
void IdentitePS::afficherParametres() {
    // An empty code keeps the civility already selected, whereas the four texts below are
    // overwritten even when empty.
    const ParamsVIT& p = m_listes.params;
    if (!p.CodeCivilite.isEmpty())
        fpCbCivilite->setCurrentIndex(IndexListeParItemData(
            *fpCbCivilite, static_cast<std::int32_t>(NombreEnTete(p.CodeCivilite).partieEntiere())));
    txtNom->setText(p.Nom);
    txtPrenom->setText(p.Prenom);
    txtRaisonSociale->setText(p.RaisonSociale);
    txtIdNat->setText(p.NumeroIdentification);
    // Each entry holds the saved code, its list and the width given to FormatZeros before the
    // search. Selecting the speciality refills the conventional codes, and selecting one of those
    // refills the zones; in another order, a code would be sought in a list about to be emptied.
    const std::pair<const QString*, std::pair<ListeColonnes*, int>> codes[] = {
        {&p.CodeSpecialite, {fpCbSpecialite, 2}},       {&p.CodeConventionnel, {fpCbConvention, 1}},
        {&p.CodeZoneTarifaire, {fpCbZoneTar, 2}},       {&p.CodeZoneIK, {fpCbIK, 2}},
        {&p.CodeAgrementRadio, {fpCbAgrementRadio, 1}},
    };
    // For an empty code no search is made and the list keeps its current row, such as the first
    // conventional code selected by specialiteChoisie.
    for (const auto& [valeur, liste] : codes)
        if (!valeur->isEmpty()) liste.first->choisirCode(FormatZeros(*valeur, liste.second));
}

// Runs on each change of row; -1 means that no row is current, and nothing is refilled.
void IdentitePS::specialiteChoisie(int ligne) {
    if (ligne < 0) return;
    const auto specialite =
        static_cast<std::int32_t>(NombreEnTete(fpCbSpecialite->cellule(ligne, 0)).partieEntiere());
    SpecialiteChoisieIdentitePS(m_ctx, specialite);
    // Another discipline of the same family keeps the conventional codes
    // and the one chosen.
    if (m_specialiteRetenue != -1 && FamillePS(m_specialiteRetenue) == FamillePS(specialite)) return;
    // Has to be set before the list is refilled: selecting row 0 below runs conventionChoisie,
    // which reads it to find the zones.
    m_specialiteRetenue = specialite;
    fpCbConvention->vider();
    fpCbConvention->ajouterLignes(CodesConventionnelsIdentitePS(specialite, m_listes.centreSante));
    if (fpCbConvention->count() > 0) fpCbConvention->setCurrentIndex(0);
}

// Emptying the conventional codes can bring -1 here; the early return then leaves the zones until
// a real row is chosen.
void IdentitePS::conventionChoisie(int ligne) {
    if (ligne < 0) return;
    fpCbZoneTar->vider();
    fpCbZoneTar->ajouterLignes(ZonesTarifairesIdentitePS(m_ctx, fpCbConvention->cellule(ligne, 0),
                                                         m_specialiteRetenue, m_listes.centreSante));
}

// One snapshot of all the fields, so that OKButton_Click checks and saves exactly the same values.
SaisieIdentitePS IdentitePS::saisie() const {
    SaisieIdentitePS s;
    s.civiliteChoisie = fpCbCivilite->currentIndex() >= 0;
    if (s.civiliteChoisie) {
        s.civilite = fpCbCivilite->currentData().toInt();
        s.libelleCivilite = fpCbCivilite->currentText();
    }
    s.nom = txtNom->text();
    s.prenom = txtPrenom->text();
    s.raisonSociale = txtRaisonSociale->text();
    s.idNat = txtIdNat->text();
    s.specialite = Choix(*fpCbSpecialite);
    s.convention = Choix(*fpCbConvention);
    s.zoneTarifaire = Choix(*fpCbZoneTar);
    s.zoneIK = Choix(*fpCbIK);
    s.agrementRadio = Choix(*fpCbAgrementRadio);
    return s;
}

void IdentitePS::OKButton_Click() {
    const SaisieIdentitePS s = saisie();
    ChampIdentitePS focus = ChampIdentitePS::Aucun;
    // On refusal the check names the field to correct through focus; Aucun moves nothing. The
    // window stays open and bValidationOk keeps its value.
    if (!ControleIdentitePS(m_ctx, s, focus)) {
        if (focus == ChampIdentitePS::Nom) txtNom->setFocus();
        if (focus == ChampIdentitePS::Prenom) txtPrenom->setFocus();
        if (focus == ChampIdentitePS::IdNat) txtIdNat->setFocus();
        return;
    }
    // Must be set before accept(), which goes through done: otherwise the abandon would be written
    // over the answer just saved.
    bValidationOk = true;
    ValiderIdentitePS(m_ctx, s, m_listes.params);
    accept();
}

// OK, cancel and the title bar's close button all end here, which makes it the one place to record
// an abandon.
void IdentitePS::done(int r) {
    if (!bValidationOk) EcrireAbandonIdentitePS(m_ctx);
    QDialog::done(r);
}

// Returning true swallows the event; false lets the field handle it as usual.
bool IdentitePS::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut && o == txtIdNat && !txtIdNat->text().isEmpty()) {
        // The number is checked as the field is left; the focus is not held.
        VerifNumeroIdentificationPS(m_ctx, txtIdNat->text());
        return false;
    }
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* touche = static_cast<QKeyEvent*>(e);
    const QString texte = touche->text();
    // Arrows, Backspace and shortcuts such as Ctrl+C carry no single printable character, so they
    // pass without filtering.
    if (texte.size() != 1 || !texte.at(0).isPrint()) return QDialog::eventFilter(o, e);
    const std::int16_t code = CodeTouche(texte.at(0));
    auto* champ = static_cast<QLineEdit*>(o);
    // Here a character above 255 is swallowed, while in the name fields it is let through.
    if (o == txtIdNat) return code < 0 || FiltreSaisieNumerique(code, 0) == 0;
    // The name in capitals without accents; the first name only for its
    // first letter.
    if (o == txtNom || (o == txtPrenom && champ->text().isEmpty())) {
        if (code < 0) return false;
        const std::int16_t filtre = FiltreSaisieAlphanumerique(code, 1, 0);
        if (filtre == 0) return true;
        // The field must not also receive the original key, so the replacement is inserted and the
        // event swallowed: 'a' (97) becomes 'A' (65). A code the filter leaves as it is goes on to
        // the normal handling and is typed once.
        if (filtre != code) {
            champ->insert(QString(QChar(static_cast<char16_t>(filtre))));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
