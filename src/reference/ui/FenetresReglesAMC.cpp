/*
 * Lets the user edit complementary insurance rules and the links tying an insurer number to one.
 * EditionReglesAMC is the hub: it opens SaisieRegleAMC for a rule and Lien_Regle_NumAMC for a
 * link, and the rule editor opens Saisie_element_regle for each element. These editors and
 * SelectionListe derive from FenetreValidee. The opener sets public fields before showing the
 * window, premiereActivation loads the boxes from them, and bValidationOk tells afterwards whether
 * the fields hold a result. Controls that name CancelButton have to be set after poserBoutons,
 * which creates it.
 */
#include "reference/ui/FenetresReglesAMC.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/Gestionnaires.h"
#include "common/SaisiesControlees.h"
#include "common/ui/ChampSaisie.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "tariff/ReglesAMC.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <functional>

using dialogues::Boutons;
using dialogues::Icone;
using dialogues::Reponse;

namespace {

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression.
template <class T> T* nomme(T* w, const char* nom) {
    w->setObjectName(QString::fromLatin1(nom));
    return w;
}

QPushButton* bouton(QWidget* parent, const char* nom, const QString& texte, const QString& bulle = {}) {
    auto* b = nomme(new QPushButton(texte, parent), nom);
    b->setToolTip(bulle);
    // Keeps Enter from pressing a side button instead of the window's default one.
    b->setAutoDefault(false);
    return b;
}

// Buttons with their tooltips, made and laid in `rang` in this order.
struct BoutonRangee {
    // A reference to the caller's pointer, so filling the row sets the window's own member. The
    // structure is only meant to live for the length of the call.
    QPushButton*& bouton;
    const char* nom;
    QString texte, bulle;
};

void rangeeBoutons(QWidget* parent, QBoxLayout* rang, std::initializer_list<BoutonRangee> boutons) {
    for (const BoutonRangee& b : boutons) {
        // The assignment goes through the reference to the window's member, which constness of the
        // structure does not prevent. The members are therefore set as soon as rangeeBoutons
        // returns, and can be connected only after that.
        b.bouton = bouton(parent, b.nom, b.texte, b.bulle);
        rang->addWidget(b.bouton);
    }
}

// The buddy is what makes the ampersand shortcut in the label move the focus to boite.
QLabel* etiquette(const QString& texte, QWidget* boite, QWidget* parent) {
    auto* l = new QLabel(texte, parent);
    l->setBuddy(boite);
    return l;
}

void fixe(QDialog* d) {
    d->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                      Qt::WindowCloseButtonHint);
}

// Letters in capitals without accents; every other character passes.
ChampSaisie::Filtre filtreMajuscules() {
    return [](QChar c, const QString&) {
        // FiltreSaisieAlphanumerique is only given codes up to 255; anything beyond is returned
        // untouched before the narrowing cast.
        if (c.unicode() > 255) return c;
        return QChar(
            static_cast<char16_t>(FiltreSaisieAlphanumerique(static_cast<std::int16_t>(c.unicode()), 1, 0)));
    };
}

// Digits, and the separators when allowed.
ChampSaisie::Filtre filtreChiffres(bool separateurs, bool virgule) {
    return [separateurs, virgule](QChar c, const QString&) {
        // The comma is let through before the numeric filter sees it, because lists of codes need
        // it even where separateurs is false.
        if (virgule && c == u',') return c;
        if (c.unicode() > 127) return QChar();
        return QChar(static_cast<char16_t>(
            FiltreSaisieNumerique(static_cast<std::int16_t>(c.unicode()), separateurs ? 1 : 0)));
    };
}

// Three option buttons in a frame, the box of codes beside the last two.
QGroupBox* cadreOptions(QWidget* parent, const QString& titre, const QStringList& textes,
                        QRadioButton** options, const char* nom, QWidget* boite, QWidget* plus) {
    // Fills the caller's array of three buttons and returns the frame. textes must hold three
    // captions, and plus may be null when there is nothing to add beside the box.
    auto* cadre = new QGroupBox(titre, parent);
    auto* g = new QGridLayout(cadre);
    for (int i = 0; i < 3; ++i) {
        options[i] = new QRadioButton(textes.at(i), cadre);
        // The index is appended to the name, giving optActes0, optActes1 and optActes2.
        options[i]->setObjectName(QString::fromLatin1(nom) + QString::number(i));
        g->addWidget(options[i], i, 0);
    }
    auto* h = new QHBoxLayout;
    h->addWidget(boite);
    if (plus) h->addWidget(plus);
    // Placed on rows 1 and 2 of the second column, level with the two options that use the list;
    // option 0 takes everything and needs none.
    g->addLayout(h, 1, 1, 2, 1);
    return cadre;
}

// The pick list over a code table of the dictionary: table, title, label.
struct Selection {
    QString table, titre, etiquette;
};

// The rules of a box of codes (regimes, disciplines): an option chosen
// runs `choisir`; leaving the box writes its numbers again without blanks,
// empty items or leading zeros; "+" adds a code from the pick list once.
void RegleListeCodes(QDialog* fenetre, ContexteExecution& ctx, QRadioButton** options,
                     const std::function<void(int)>& choisir, ChampSaisie* boite, QPushButton* plus,
                     const Selection& selection) {
    for (int i = 0; i < 3; ++i)
        QObject::connect(options[i], &QRadioButton::toggled, fenetre, [choisir, i](bool coche) {
            // Switching options emits toggled twice, once for the button released and once for the
            // one pressed; only the latter carries the new choice.
            if (coche) choisir(i);
        });
    // An empty box is left alone. Otherwise the text goes to the at-sign form and back, and that
    // round trip is what tidies it.
    QObject::connect(boite, &ChampSaisie::sortie, fenetre, [boite] {
        if (boite->text().trimmed().isEmpty()) return;
        boite->setText(ListeArobaseVersVirgules(ListeVirgulesVersArobase(boite->text(), true), true));
    });
    // The box pointer and the selection are copied because this handler outlives the function; the
    // context is held by reference and must outlive the window.
    QObject::connect(plus, &QPushButton::clicked, fenetre, [&ctx, boite, selection] {
        const QString code = SelectionDansTable(ctx, selection.table, selection.titre, selection.etiquette);
        // An empty answer from the pick list leaves the box as it was.
        if (!code.isEmpty()) boite->setText(AjouteElementListe(boite->text(), code));
    });
}

// The link's boxes as the patient's window reads them, so that the number
// and contract type stored are ones it can hand back: an insurer number
// of up to 8 digits ("." standing for any digit), a contract type of up
// to 2 digits. Told with the zone's name; nothing is cut or padded into
// another number.
struct ZoneLien {
    const char* zone;
    bool (*valide)(const QString&);
};
bool numeroLienValide(const QString& texte) {
    static const QRegularExpression numero(QStringLiteral("^[0-9.]{1,8}$"));
    // Judged without surrounding blanks. Empty text passes, so a box can be left unfilled and the
    // caller decides whether a number is required. "12.4" passes, "123456789" is refused for its
    // ninth character.
    const QString t = texte.trimmed();
    return t.isEmpty() || numero.match(t).hasMatch();
}
// Each contract's box told by its own name: a value refused in the second
// contract's box is not taken for one of the first's.
constexpr const char* kZoneTypeContrat = "Type contrat";
constexpr const char* kZoneTypeContrat2 = "Type contrat (2ème contrat)";
bool typeContratValide(const QString& texte) {
    return EntierSaisiValide(texte, 2);
}

// The colours come from the application's palette, not from the box, so enabling it again brings
// back the normal background after any number of changes.
void activerBoite(QWidget* boite, bool actif) {
    boite->setEnabled(actif);
    QPalette p = boite->palette();
    p.setColor(QPalette::Base, actif ? QApplication::palette().color(QPalette::Base)
                                     : QApplication::palette().color(QPalette::Button));
    boite->setPalette(p);
}

} // namespace

// Any row out of range, such as -1, means no selection.
void ListeLignes::choisirLigne(int ligne) {
    if (ligne < 0 || ligne >= count()) {
        clearSelection();
        setCurrentRow(-1);
    } else {
        setCurrentRow(ligne);
    }
    // Emitted by hand because choosing the row that is already current raises nothing in Qt.
    // Listeners can thus be called twice for one change and have to bear it.
    emit itemSelectionChanged();
}

// --- FenetreValidee ------------------------------------------------------------

FenetreValidee::FenetreValidee(ContexteExecution& ctx, const char* nom, QWidget* parent)
    : FenetreActivee(parent), m_ctx(ctx) {
    setObjectName(QString::fromLatin1(nom));
    fixe(this);
}

// The derived window calls this last in its layout, since the row goes at the foot of colonne. The
// connection to valider is virtual, so Ok reaches the derived version.
void FenetreValidee::poserBoutons(QBoxLayout* colonne) {
    OKButton = nomme(new QPushButton(QStringLiteral("&OK"), this), "OKButton");
    OKButton->setDefault(true);
    CancelButton = nomme(new QPushButton(QStringLiteral("&Annuler"), this), "CancelButton");
    CancelButton->setAutoDefault(false);
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(OKButton);
    bas->addWidget(CancelButton);
    colonne->addLayout(bas);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(OKButton, &QPushButton::clicked, this, &FenetreValidee::valider);
}

void FenetreValidee::valide() {
    // Set before accept ends the dialog: the opener reads this flag, and not the dialog's return
    // code, to know whether to use the fields.
    bValidationOk = true;
    accept();
}

// --- SelectionListe -----------------------------------------------------------

SelectionListe::SelectionListe(ContexteExecution& ctx, QWidget* parent)
    : FenetreValidee(ctx, "SelectionListe", parent) {
    setWindowTitle(sTitreFen);
    lblTitre = nomme(new QLabel(QStringLiteral("&Elément choisi :"), this), "lblTitre");
    fpCbListe = nomme(new QComboBox(this), "fpCbListe");
    fpCbListe->setMinimumWidth(360);
    lblTitre->setBuddy(fpCbListe);
    auto* l = new QVBoxLayout(this);
    l->setSizeConstraint(QLayout::SetFixedSize);
    l->addWidget(lblTitre);
    l->addWidget(fpCbListe);
    poserBoutons(l);
}

// Gives back the rows as remplir received them, tab included, and not the text shown: "12\tLabel"
// is displayed as "12 - Label" but returned unchanged.
QStringList SelectionListe::lignes() const {
    QStringList l;
    for (int i = 0; i < fpCbListe->count(); ++i)
        l << fpCbListe->itemData(i).toString();
    return l;
}

// Each row shows its code and label in two columns; a script names the row
// by its whole shown text.
void SelectionListe::remplir(const QStringList& lignes) {
    fpCbListe->clear();
    for (const QString& ligne : lignes)
        fpCbListe->addItem(QString(ligne).replace(u'\t', QStringLiteral(" - ")), ligne);
    // The first row is preselected, so Ok can be pressed at once; an empty list has no choice and
    // valider refuses it.
    fpCbListe->setCurrentIndex(lignes.isEmpty() ? -1 : 0);
}

void SelectionListe::showEvent(QShowEvent* e) {
    // Applied on showing because the opener sets both titles after the constructor has already
    // used their initial values.
    setWindowTitle(sTitreFen);
    lblTitre->setText(sTitre);
    FenetreActivee::showEvent(e);
}

// Nothing to load on first activation: the rows come in through remplir.
void SelectionListe::premiereActivation() {}

void SelectionListe::valider() {
    if (fpCbListe->currentIndex() < 0) {
        m_ctx.ihm().message({QStringLiteral("Auncun élément n'a été sélectionné."), windowTitle(),
                             Icone::Exclamation, Boutons::OK, 0});
        return;
    }
    // The code is the part of the raw row before the first tab, so "12\tLabel" stores 12 in
    // lCodeSelec.
    lCodeSelec = static_cast<int>(ValEntier(fpCbListe->currentData().toString().section(u'\t', 0, 0)));
    valide();
}

// --- Saisie_element_regle ------------------------------------------------------

Saisie_element_regle::Saisie_element_regle(ContexteExecution& ctx, QWidget* parent)
    : FenetreValidee(ctx, "Saisie_element_regle", parent) {
    setWindowTitle(sTitreFen);
    cbOpe1 = nomme(new QComboBox(this), "cbOpe1");
    // This list has no blank row, so row 0 stands for operand 1; the shift by one appears again in
    // premiereActivation and valider.
    cbOpe1->addItems(LibellesOperandes());
    cbOperateur = nomme(new QComboBox(this), "cbOperateur");
    // Positions matter: the current index is what valider passes on and what IndexOperateur is
    // expected to return, from 0 for the blank through 1 for "-" to 4 for "/". Reordering the
    // items would change the meaning of an index.
    cbOperateur->addItems({QStringLiteral(" "), QStringLiteral("-"), QStringLiteral("+"), QStringLiteral("*"),
                           QStringLiteral("/")});
    QFont gras = cbOperateur->font();
    gras.setBold(true);
    gras.setPointSize(gras.pointSize() + 4);
    cbOperateur->setFont(gras);
    cbOpe2 = nomme(new QComboBox(this), "cbOpe2");
    // The leading blank stands for no second operand and puts the others at their own number:
    // operand 3 is row 3 here but row 2 in cbOpe1.
    cbOpe2->addItem(QStringLiteral(" "));
    cbOpe2->addItems(LibellesOperandes());
    txtMultiplicateur = new ChampSaisie(this, "txtMultiplicateur");
    txtMultiplicateur->definirFiltre(filtreChiffres(true, false));
    txtMultiplicateur->setMaximumWidth(70);
    txtActes = new ChampSaisie(this, "txtActes", 255);
    txtActes->setToolTip(QStringLiteral("Actes à inclure / exclure, séparés par des virgules"));
    txtActes->definirFiltre(filtreMajuscules());

    auto* haut = new QGridLayout;
    // The row is laid out as the formula it stands for: the two operands and their operator in
    // brackets, times the multiplier.
    const auto grand = [this, &gras](const char* t) {
        auto* l = new QLabel(QString::fromUtf8(t), this);
        l->setFont(gras);
        return l;
    };
    haut->addWidget(etiquette(QStringLiteral("Opérande &1 :"), cbOpe1, this), 0, 1);
    haut->addWidget(etiquette(QStringLiteral("Opéra&teur :"), cbOperateur, this), 0, 2);
    haut->addWidget(etiquette(QStringLiteral("Opérande &2 :"), cbOpe2, this), 0, 3);
    haut->addWidget(etiquette(QStringLiteral("&Multiplicateur :"), txtMultiplicateur, this), 0, 6);
    haut->addWidget(grand("("), 1, 0);
    haut->addWidget(cbOpe1, 1, 1);
    haut->addWidget(cbOperateur, 1, 2);
    haut->addWidget(cbOpe2, 1, 3);
    haut->addWidget(grand(")"), 1, 4);
    haut->addWidget(grand("*"), 1, 5);
    haut->addWidget(txtMultiplicateur, 1, 6);
    auto* l = new QVBoxLayout(this);
    l->setSizeConstraint(QLayout::SetFixedSize);
    l->addLayout(haut);
    l->addWidget(cadreOptions(this, QStringLiteral("A&ctes concernés par cet élément de règle "),
                              {QStringLiteral("Tous les actes"), QStringLiteral("Tous les actes sauf :"),
                               QStringLiteral("Seulement les actes :")},
                              optActes, "optActes", txtActes, nullptr));
    poserBoutons(l);
    // Set after poserBoutons because CancelButton is passed along.
    txtMultiplicateur->definirControle(
        [this] { return ControlerMultiplicateur(txtMultiplicateur->text(), m_ctx.ihm(), windowTitle()); },
        CancelButton);
    for (int i = 0; i < 3; ++i)
        connect(optActes[i], &QRadioButton::toggled, this, [this, i](bool coche) {
            if (coche) option(i);
        });
    connect(txtMultiplicateur, &ChampSaisie::sortie, this, [this] {
        const QString t = txtMultiplicateur->text().trimmed();
        // An emptied multiplier becomes 1, which leaves the result of the brackets unchanged.
        txtMultiplicateur->setText(t.isEmpty() ? QStringLiteral("1") : NombreSimple(ConvertirEnMontant(t)));
    });
}

void Saisie_element_regle::premiereActivation() {
    setWindowTitle(sTitreFen);
    // Back from operand number to row: an index of 3 selects row 2, and an index of 0 gives -1,
    // which leaves the list without a choice.
    cbOpe1->setCurrentIndex(IndexOperande(element.operande1) - 1);
    cbOperateur->setCurrentIndex(IndexOperateur(element.operateur.trimmed()));
    cbOpe2->setCurrentIndex(IndexOperande(element.operande2));
    txtMultiplicateur->setText(element.multiplicateur);
    // The option indexes a three-button array, so a value outside 0 to 2 is brought back to "all
    // acts" and its list dropped with it.
    if (element.optionActes < 0 || element.optionActes > 2) {
        element.optionActes = 0;
        element.actes.clear();
    }
    optActes[element.optionActes]->setChecked(true);
    // Called directly as well, since checking a button that is already checked emits nothing and
    // the box would keep its earlier state.
    option(element.optionActes);
    txtActes->setText(element.actes);
}

// Only greys the box for option 0; its text is kept, so coming back to another option finds the
// list again.
void Saisie_element_regle::option(int i) {
    element.optionActes = i;
    activerBoite(txtActes, i != 0);
}

void Saisie_element_regle::valider() {
    // The first operand is sent as its number, row plus one; the second goes as it is, 0 being the
    // blank.
    const SaisieElement s{cbOpe1->currentIndex() + 1, cbOperateur->currentIndex(),
                          cbOpe2->currentIndex(),     txtMultiplicateur->text(),
                          txtActes->text(),           element.optionActes};
    // ValiderElement is given element as well as the boxes, and editerElement copies that field
    // once the window has validated. Any answer but Accepte keeps the window open, with the focus
    // moved where the answer names a box.
    switch (ValiderElement(s, element, m_ctx.ihm(), windowTitle())) {
    case ControleElement::Accepte:
        valide();
        break;
    case ControleElement::FocusActes:
        txtActes->setFocus();
        break;
    case ControleElement::FocusMultiplicateur:
        txtMultiplicateur->setFocus();
        break;
    case ControleElement::Refuse:
        break;
    }
}

// --- SaisieRegleAMC -------------------------------------------------------------

SaisieRegleAMC::SaisieRegleAMC(ContexteExecution& ctx, QWidget* parent)
    : FenetreValidee(ctx, "SaisieRegleAMC", parent) {
    setWindowTitle(QStringLiteral("Nouvelle règle de calcul AMC"));
    NomRegleAMC = new ChampSaisie(this, "NomRegleAMC", 50);
    txtRegimes = new ChampSaisie(this, "txtRegimes", 255);
    txtRegimes->setToolTip(
        QStringLiteral("Numéros de régimes à inclure / exclure, séparés par des virgules"));
    txtRegimes->definirFiltre(filtreChiffres(false, true));
    btAjoutRegime = bouton(this, "btAjoutRegime", QStringLiteral("+"),
                           QStringLiteral("Ajouter un régime à inclure / exclure"));
    auto* limites = new QGroupBox(QStringLiteral("Limi&tations "), this);
    auto* gl = new QGridLayout(limites);
    int colonne = 0;
    // The tuples hold the addresses of the members, so one pass creates each box, stores it and
    // places it under its label in its own column.
    for (auto [boite, nom, texte] :
         {std::tuple{&txtSeuil, "txtSeuil", "Seuil :"}, std::tuple{&txtPlafond, "txtPlafond", "Plafond :"},
          std::tuple{&txtFranchise, "txtFranchise", "Franchise :"},
          std::tuple{&txtForfait, "txtForfait", "Forfait :"}}) {
        *boite = new ChampSaisie(limites, nom);
        // A plain pointer is taken for the handler to capture by value; the loop's own variables
        // do not last until the box is left.
        ChampSaisie* b = *boite;
        b->setMaximumWidth(80);
        connect(b, &ChampSaisie::sortie, this,
                [this, b] { b->setText(LimiteAffichee(b->text(), m_ctx.requete)); });
        gl->addWidget(etiquette(QString::fromUtf8(texte), b, limites), 0, colonne);
        gl->addWidget(b, 1, colonne++);
    }
    ListSousRegles = nomme(new ListeLignes(this), "ListSousRegles");
    ListSousRegles->setToolTip(QStringLiteral("Liste des éléments composant la règle de calcul"));
    ListSousRegles->setMinimumSize(420, 120);
    auto* colonneBoutons = new QVBoxLayout;
    rangeeBoutons(this, colonneBoutons,
                  {{btNouveau, "btNouveau", QStringLiteral("Nouveau"),
                    QStringLiteral("Ajouter un élément de règle de calcul")},
                   {btModifier, "btModifier", QStringLiteral("Modifier"),
                    QStringLiteral("Modifier l'élément de règle de calcul sélectionné")},
                   {btSupprimer, "btSupprimer", QStringLiteral("Supprimer"),
                    QStringLiteral("Supprimer l'élément de règle de calcul sélectionné")}});
    colonneBoutons->addStretch();

    auto* l = new QVBoxLayout(this);
    l->setSizeConstraint(QLayout::SetFixedSize);
    l->addWidget(etiquette(QStringLiteral("&Libellé de la règle de calcul AMC :"), NomRegleAMC, this));
    l->addWidget(NomRegleAMC);
    l->addWidget(cadreOptions(this, QStringLiteral("&Régimes concernés par cette règle "),
                              {QStringLiteral("Tous les régimes"), QStringLiteral("Tous les régimes sauf :"),
                               QStringLiteral("Seulement les régimes :")},
                              optRegimes, "optRegimes", txtRegimes, btAjoutRegime));
    l->addWidget(limites);
    l->addWidget(
        etiquette(QStringLiteral("&Eléments de tarification constituant la règle :"), ListSousRegles, this));
    auto* elements = new QHBoxLayout;
    elements->addWidget(ListSousRegles);
    elements->addLayout(colonneBoutons);
    l->addLayout(elements);
    poserBoutons(l);
    // Comes after poserBoutons for the sake of CancelButton, and after the loop above that creates
    // the four boxes.
    for (ChampSaisie* b : {txtSeuil, txtPlafond, txtFranchise, txtForfait})
        ControleMontant(b, ctx, CancelButton);
    txtRegimes->definirControle(
        [this] {
            return ControlerRegimes(txtRegimes->text(), m_ctx.bases.BaseDico, m_ctx.ihm(), windowTitle());
        },
        CancelButton);

    RegleListeCodes(this, ctx, optRegimes, [this](int i) { option(i); }, txtRegimes, btAjoutRegime,
                    {QStringLiteral("Code Régime"), QStringLiteral("Sélection d'un régime"),
                     QStringLiteral("Régime sélectionné :")});
    connect(ListSousRegles, &QListWidget::itemSelectionChanged, this, &SaisieRegleAMC::boutonsElements);
    connect(btNouveau, &QPushButton::clicked, this, &SaisieRegleAMC::nouveau);
    connect(btModifier, &QPushButton::clicked, this, &SaisieRegleAMC::modifier);
    connect(btSupprimer, &QPushButton::clicked, this, &SaisieRegleAMC::supprimer);
    // Starts on "all regimes" with the list greyed; premiereActivation later replaces this with
    // the state of the rule opened.
    option(0);
    optRegimes[0]->setChecked(true);
    boutonsElements();
}

// A negative iNumregle means a new rule: the boxes are then filled from a default RegleAMC.
// Otherwise the rule is read from the base under that number.
void SaisieRegleAMC::premiereActivation() {
    RegleAMC r;
    if (iNumregle >= 0) {
        // Numbers below kPremiereRegleAMCPropre can be looked at but not changed: with Ok
        // disabled, the only ways out do not write.
        if (iNumregle < kPremiereRegleAMCPropre) {
            setWindowTitle(QStringLiteral("Visualisation de la règle de calcul"));
            OKButton->setEnabled(false);
        } else {
            setWindowTitle(QStringLiteral("Edition de la règle de calcul"));
        }
        LireRegleAMC(m_ctx.bases.BaseGroupe, iNumregle, r);
    }
    NomRegleAMC->setText(r.libelle);
    txtSeuil->setText(r.seuil);
    txtPlafond->setText(r.plafond);
    txtFranchise->setText(r.franchise);
    txtForfait->setText(r.forfait);
    ListSousRegles->addItems(r.elements);
    // The option must lie between 0 and 2, since it indexes the buttons. The call to option that
    // follows covers the case where the button was already checked and emitted nothing.
    optRegimes[r.optionRegimes]->setChecked(true);
    option(r.optionRegimes);
    txtRegimes->setText(r.regimes);
    boutonsElements();
}

// m_option is the value valider stores; the list and its "+" button are usable only when the
// option refers to a list.
void SaisieRegleAMC::option(int i) {
    m_option = i;
    activerBoite(txtRegimes, i != 0);
    btAjoutRegime->setEnabled(i != 0);
}

void SaisieRegleAMC::boutonsElements() {
    const bool choisie = ListSousRegles->ligneChoisie() >= 0;
    btModifier->setEnabled(choisie);
    btSupprimer->setEnabled(choisie);
}

// Works on a copy: e changes only when the window was validated, so a cancelled edit leaves the
// caller's element intact. The dialog lives on the stack and is finished with when this returns.
bool SaisieRegleAMC::editerElement(ElementRegle& e, const QString& titre) {
    Saisie_element_regle d(m_ctx, this);
    if (!titre.isEmpty()) d.sTitreFen = titre;
    d.element = e;
    m_ctx.ihm().fenetre(d);
    if (!d.bValidationOk) return false;
    e = d.element;
    return true;
}

// The list's texts are the data: an element is kept as its formatted line, read back by
// AnalyserElementRegle to be edited and collected by valider to be saved. Formatting and parsing
// must therefore stay each other's mirror.
void SaisieRegleAMC::nouveau() {
    ElementRegle e;
    if (editerElement(e, {})) ListSousRegles->addItem(FormaterElementRegle(e));
}

void SaisieRegleAMC::modifier() {
    const int ligne = ListSousRegles->ligneChoisie();
    if (ligne < 0) return;
    const QString ancienne = ListSousRegles->item(ligne)->text();
    ElementRegle e = AnalyserElementRegle(ancienne);
    if (!editerElement(e, QStringLiteral("Modification de l'élément de règle de calcul"))) return;
    const QString nouvelle = FormaterElementRegle(e);
    // An edit that gives the same line changes nothing, so the row and its selection are kept.
    if (nouvelle == ancienne) return;
    // takeItem hands ownership to the caller, hence the delete. The new line goes in at the same
    // position, which keeps the order of the elements.
    delete ListSousRegles->takeItem(ligne);
    ListSousRegles->insertItem(ligne, nouvelle);
    // Replacing a row can move the selection to a neighbour, so it is dropped, and the buttons
    // then follow.
    ListSousRegles->choisirLigne(-1);
    boutonsElements();
}

void SaisieRegleAMC::supprimer() {
    const int ligne = ListSousRegles->ligneChoisie();
    if (ligne < 0) return;
    // The row's own text is quoted in the question; anything other than yes leaves the list as it
    // is.
    if (m_ctx.ihm().message(
            {QStringLiteral("Supprimer l'élément sélectionné : \r\n") + ListSousRegles->item(ligne)->text(),
             windowTitle(), Icone::Question, Boutons::OuiNon, 0}) != Reponse::Oui)
        return;
    delete ListSousRegles->takeItem(ligne);
    ListSousRegles->choisirLigne(-1);
    boutonsElements();
}

// Gathers the boxes into a rule, has it checked, then writes it. The window closes only when both
// succeed.
void SaisieRegleAMC::valider() {
    RegleAMC r;
    r.code = iNumregle;
    r.libelle = NomRegleAMC->text();
    r.optionRegimes = m_option;
    r.regimes = txtRegimes->text();
    r.seuil = txtSeuil->text();
    r.plafond = txtPlafond->text();
    r.franchise = txtFranchise->text();
    r.forfait = txtForfait->text();
    for (int i = 0; i < ListSousRegles->count(); ++i)
        r.elements << ListSousRegles->item(i)->text();
    const ControleRegle c =
        ControlerRegleAMC(r, m_ctx.bases.BaseDico, m_ctx.ihm(), windowTitle(), m_ctx.requete);
    // The boxes are rewritten from r before the verdict is looked at, so that even after a refusal
    // they show the values that were checked.
    txtSeuil->setText(r.seuil);
    txtPlafond->setText(r.plafond);
    txtFranchise->setText(r.franchise);
    txtForfait->setText(r.forfait);
    NomRegleAMC->setText(r.libelle);
    txtRegimes->setText(r.regimes);
    switch (c) {
    case ControleRegle::Libelle:
        NomRegleAMC->setFocus();
        return;
    case ControleRegle::Regimes:
        txtRegimes->setFocus();
        return;
    case ControleRegle::Seuil:
        txtSeuil->setFocus();
        return;
    case ControleRegle::Plafond:
        txtPlafond->setFocus();
        return;
    case ControleRegle::Franchise:
        txtFranchise->setFocus();
        return;
    case ControleRegle::Forfait:
        txtForfait->setFocus();
        return;
    // There is no single box to point at when the elements are at fault, so the window just stays
    // open.
    case ControleRegle::Elements:
        return;
    case ControleRegle::Accepte:
        break;
    }
    // A rule that could not be written keeps the editor open with what was
    // typed: closing it as saved would lose the entry without a word.
    if (!EnregistrerRegleAMC(m_ctx.bases, r, m_ctx.ihm())) return;
    // Read back from r after the write, because ouvrirRegle finds the rule in its refreshed list
    // by this number.
    iNumregle = r.code;
    valide();
}

// --- Lien_Regle_NumAMC -----------------------------------------------------------

Lien_Regle_NumAMC::Lien_Regle_NumAMC(ContexteExecution& ctx, QWidget* parent)
    : FenetreValidee(ctx, "Lien_Regle_NumAMC", parent) {
    setWindowTitle(QStringLiteral("Nouveau lien organisme compl. / règle de calcul"));
    // The default title is remembered here; an opener can replace the field, and
    // premiereActivation applies it when an existing link is edited.
    sTitreFen = windowTitle();
    NumOrgCmpl = new ChampSaisie(this, "NumOrgCmpl", 8);
    NumOrgCmpl->setMaximumWidth(110);
    NumOrgCmpl->definirFiltre(filtreMajuscules());
    NomOrgCmpl = new ChampSaisie(this, "NomOrgCmpl", 100);
    txtSpecialites = new ChampSaisie(this, "txtSpecialites", 255);
    txtSpecialites->setToolTip(
        QStringLiteral("Numéros de spécialités à inclure / exclure, séparés par des virgules"));
    btAjoutSpecialite = bouton(this, "btAjoutSpecialite", QStringLiteral("+"),
                               QStringLiteral("Ajouter une spécialité à inclure / exclure"));
    typeContrat = new ChampSaisie(this, "typeContrat", 2);
    typeContrat->setMaximumWidth(40);
    typeContrat2 = new ChampSaisie(this, "typeContrat2", 2);
    typeContrat2->setMaximumWidth(40);
    CbRegles = nomme(new QComboBox(this), "CbRegles");
    CbRegles2 = nomme(new QComboBox(this), "CbRegles2");
    for (QComboBox* liste : {CbRegles, CbRegles2}) {
        liste->setMinimumWidth(300);
        QList<LigneRegleAMC> regles;
        // Both the dictionary's rules and the practice's own can be linked, unlike the main
        // window's list, which asks for the latter only. Each item carries its rule's code as
        // data, and that code is what a link stores.
        ChargeListeReglesAMC(ctx.bases, ctx.ihm(), regles, -1, kReglesDictionnaire | kReglesPropres, true);
        for (const LigneRegleAMC& r : regles)
            liste->addItem(r.libelle, r.code);
        // A combo box selects its first item as soon as one is added; dropping that choice forces
        // the user to name a rule.
        liste->setCurrentIndex(-1);
    }
    txtDateApplication = new ChampSaisie(this, "txtDateApplication");
    txtDateApplication->setMaximumWidth(100);
    txtInfosSupp = nomme(new QPlainTextEdit(this), "txtInfosSupp");
    txtInfosSupp->setMaximumHeight(70);

    auto* l = new QVBoxLayout(this);
    l->setSizeConstraint(QLayout::SetFixedSize);
    auto* haut = new QGridLayout;
    haut->addWidget(etiquette(QStringLiteral("N° organis&me :"), NumOrgCmpl, this), 0, 0);
    haut->addWidget(NumOrgCmpl, 0, 1);
    haut->addWidget(etiquette(QStringLiteral("&Nom de l'organisme ou du contrat :"), NomOrgCmpl, this), 1, 0);
    haut->addWidget(NomOrgCmpl, 1, 1);
    l->addLayout(haut);
    l->addWidget(nomme(cadreOptions(this, QStringLiteral("&Spécialités concernées par ce lien "),
                                    {QStringLiteral("Toutes les spécialités"),
                                     QStringLiteral("Toutes les spécialités sauf :"),
                                     QStringLiteral("Seulement les spécialités  :")},
                                    optSpecialites, "optSpecialites", txtSpecialites, btAjoutSpecialite),
                       "Frame3"));
    // Lays out one contract's type and rule; used for the first contract directly in the window
    // and for the second inside its dated frame.
    const auto periode = [this](QLayout* dans, ChampSaisie* type, QComboBox* regle, const QString& texteType,
                                const QString& texteRegle) {
        auto* g = new QGridLayout;
        g->addWidget(etiquette(texteType, type, this), 0, 0);
        auto* h = new QHBoxLayout;
        h->addWidget(type);
        h->addWidget(new QLabel(QStringLiteral("( facultatif )"), this));
        h->addStretch();
        g->addLayout(h, 0, 1);
        g->addWidget(etiquette(texteRegle, regle, this), 1, 0);
        g->addWidget(regle, 1, 1);
        // The cast is unchecked, so the layout passed must be a box layout, as the two vertical
        // ones used here are. A grid given here would be undefined behaviour.
        static_cast<QBoxLayout*>(dans)->addLayout(g);
    };
    periode(l, typeContrat, CbRegles, QStringLiteral("&Type contrat :"), QStringLiteral("&Règle calcul :"));
    auto* second = nomme(new QGroupBox(QStringLiteral("A &partir du            "), this), "Frame1");
    auto* ls = new QVBoxLayout(second);
    auto* ligneDate = new QHBoxLayout;
    ligneDate->addWidget(txtDateApplication);
    ligneDate->addStretch();
    ls->addLayout(ligneDate);
    periode(ls, typeContrat2, CbRegles2, QStringLiteral("Type contrat :"), QStringLiteral("Règle calcul :"));
    l->addWidget(second);
    l->addWidget(etiquette(QStringLiteral("&Informations supplémentaires :"), txtInfosSupp, this));
    l->addWidget(txtInfosSupp);
    poserBoutons(l);
    RegleDateLue(txtDateApplication, ctx, CancelButton, QStringLiteral("Date d'application du 2ème contrat"));

    RegleListeCodes(this, ctx, optSpecialites, [this](int i) { option(i); }, txtSpecialites,
                    btAjoutSpecialite,
                    {QStringLiteral("Code Spécialité"), QStringLiteral("Sélection d'une spécialité"),
                     QStringLiteral("Spécialité sélectionnée :")});
    txtSpecialites->definirControle(
        [this] {
            return ControlerSpecialites(txtSpecialites->text(), m_ctx.bases.BaseDico, m_ctx.ihm(),
                                        windowTitle());
        },
        CancelButton);
    for (const auto& [boite, zone] :
         {std::pair{NumOrgCmpl, ZoneLien{"N° organisme", numeroLienValide}},
          std::pair{typeContrat, ZoneLien{kZoneTypeContrat, typeContratValide}},
          std::pair{typeContrat2, ZoneLien{kZoneTypeContrat2, typeContratValide}}}) {
        boite->definirControle(
            [this, b = boite, z = zone] {
                if (z.valide(b->text())) return true;
                RefuserValeurZone(QString::fromUtf8(z.zone), m_ctx.ihm(), windowTitle());
                return false;
            },
            CancelButton);
    }
    // Opens on "all specialities"; the direct call then greys the list whether or not the signal
    // fired.
    optSpecialites[0]->setChecked(true);
    option(0);
}

// Three cases. A number with an order of 0 or more edits that link; a number alone prepares a new
// link for it; no number resets the order to -1 and leaves the number box open for typing.
void Lien_Regle_NumAMC::premiereActivation() {
    LienOrganisme lien;
    if (!sNumOrg.isEmpty()) {
        NumOrgCmpl->setEnabled(false);
        if (iOrdreLien >= 0) {
            setWindowTitle(sTitreFen);
            LireLien(m_ctx.bases.BaseGroupe, sNumOrg, iOrdreLien, lien);
        }
        // When the link gives no name, or is new, the one already known for the insurer is
        // proposed.
        if (lien.libelle.isEmpty()) lien.libelle = LireLibelleOrganisme(m_ctx.bases.BaseGroupe, sNumOrg);
    } else {
        iOrdreLien = -1;
    }
    NumOrgCmpl->setText(sNumOrg);
    NomOrgCmpl->setText(lien.libelle);
    typeContrat->setText(lien.typeContrat);
    // A negative rule means none. A code absent from the list also comes out as -1 from findData,
    // so the list shows no choice and Ok will require one.
    CbRegles->setCurrentIndex(lien.regle >= 0 ? CbRegles->findData(static_cast<int>(lien.regle)) : -1);
    txtDateApplication->setText(lien.date);
    typeContrat2->setText(lien.typeContrat2);
    CbRegles2->setCurrentIndex(lien.regle2 >= 0 ? CbRegles2->findData(static_cast<int>(lien.regle2)) : -1);
    optSpecialites[lien.optionSpecialites]->setChecked(true);
    option(lien.optionSpecialites);
    txtSpecialites->setText(lien.specialites);
    txtInfosSupp->setPlainText(lien.infos);
}

// Mirrors the choice into m_option, which valider reads; the typed list stays in its greyed box
// when option 0 is chosen.
void Lien_Regle_NumAMC::option(int i) {
    m_option = i;
    activerBoite(txtSpecialites, i != 0);
    btAjoutSpecialite->setEnabled(i != 0);
}

// Checks in order the number, the formats, the first rule, the specialities and the date, stopping
// at the first refusal. Nothing is written until all have passed, and each refusal leaves the
// window open.
void Lien_Regle_NumAMC::valider() {
    const auto refus = [this](const QString& texte, QWidget* focus) {
        m_ctx.ihm().message({texte, windowTitle(), Icone::Exclamation, Boutons::OK, 0});
        if (focus) focus->setFocus();
    };
    NumOrgCmpl->setText(NumOrgCmpl->text().trimmed());
    // Tested apart because numeroLienValide accepts an empty text.
    if (NumOrgCmpl->text().isEmpty())
        return refus(QStringLiteral("Le numéro d'organisme complémentaire n'a pas été spécifié."),
                     NumOrgCmpl);
    // The same checks as on leaving a box, repeated here so that the write does not depend on
    // every box having been left.
    for (const auto& [boite, zone] :
         {std::pair{NumOrgCmpl, ZoneLien{"N° organisme", numeroLienValide}},
          std::pair{typeContrat, ZoneLien{kZoneTypeContrat, typeContratValide}},
          std::pair{typeContrat2, ZoneLien{kZoneTypeContrat2, typeContratValide}}}) {
        if (!zone.valide(boite->text())) {
            RefuserValeurZone(QString::fromUtf8(zone.zone), m_ctx.ihm(), windowTitle());
            // The number box is disabled when the opener supplied the number, and a disabled box
            // cannot take the focus.
            if (boite->isEnabled()) boite->setFocus();
            return;
        }
    }
    if (CbRegles->currentIndex() < 0)
        return refus(QStringLiteral("La règle de calcul n'a pas été spécifiée."), nullptr);
    txtSpecialites->setText(txtSpecialites->text().trimmed());
    // An empty list is refused only for the options that refer to it; with option 0 it has no
    // bearing.
    if (txtSpecialites->text().isEmpty() && m_option != 0)
        return refus(QStringLiteral("Aucune spécialité à inclure / exclure n'a été spécifiée."),
                     txtSpecialites);
    // As when the box is left: read, "abc" would be stored as specialty 00.
    if (m_option != 0 &&
        !ControlerSpecialites(txtSpecialites->text(), m_ctx.bases.BaseDico, m_ctx.ihm(), windowTitle())) {
        txtSpecialites->setFocus();
        return;
    }
    LienOrganisme lien;
    lien.libelle = NomOrgCmpl->text();
    lien.optionSpecialites = m_option;
    lien.specialites = txtSpecialites->text();
    lien.typeContrat = typeContrat->text().trimmed();
    lien.regle = static_cast<std::int16_t>(CbRegles->currentData().toInt());
    // Worked on in a local text that the analysis is given, and put back in the box only once
    // accepted. An empty date skips the analysis: the second contract is optional.
    QString date = txtDateApplication->text().trimmed();
    if (!date.isEmpty() && AnalyseSaisieDate(date, QStringLiteral("Date d'application du 2ème contrat"), 0,
                                             m_ctx.dialogues.get(), m_ctx.horloge) != kDateAcceptee) {
        txtDateApplication->setFocus();
        return;
    }
    txtDateApplication->setText(date);
    lien.date = date;
    lien.typeContrat2 = typeContrat2->text().trimmed();
    // With no second rule chosen, -1 is stored, the value premiereActivation reads back as none.
    lien.regle2 = CbRegles2->currentIndex() < 0 ? std::int16_t{-1}
                                                : static_cast<std::int16_t>(CbRegles2->currentData().toInt());
    lien.infos = txtInfosSupp->toPlainText().trimmed();
    // The write works on a copy of the order, so a failure leaves iOrdreLien as it was and a
    // second try starts from the same state. After success nouveauLien uses the order to select
    // the link.
    std::int16_t ordre = iOrdreLien;
    // A link that could not be written keeps the window open with the entry.
    if (!EnregistrerLien(m_ctx.bases, NumOrgCmpl->text(), ordre, lien, m_ctx.ihm())) return;
    iOrdreLien = ordre;
    valide();
}

// --- EditionReglesAMC ----------------------------------------------------------

EditionReglesAMC::EditionReglesAMC(ContexteExecution& ctx, QWidget* parent)
    : FenetreActivee(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("EditionReglesAMC"));
    setWindowTitle(QStringLiteral("Saisie des règles de calcul  Assurances Complémentaires"));
    fixe(this);
    auto* regles =
        nomme(new QGroupBox(QStringLiteral("Règle de calcul Assurance Complémentaire "), this), "Frame2");
    txtNumRegle = nomme(new QLineEdit(regles), "txtNumRegle");
    // For display only: selectionRegle fills it from the rule chosen in the list.
    txtNumRegle->setEnabled(false);
    txtNumRegle->setMaximumWidth(80);
    CbRegles = nomme(new QComboBox(regles), "CbRegles");
    CbRegles->setMinimumWidth(320);
    auto* br = new QHBoxLayout;
    rangeeBoutons(regles, br,
                  {{btNouvelleRegle, "btNouvelleRegle", QStringLiteral("Nouvelle"),
                    QStringLiteral("Ajouter une règle de calcul")},
                   {btEditerRegle, "btEditerRegle", QStringLiteral("Modifier"),
                    QStringLiteral("Modifier la règle de calcul sélectionnée")},
                   {btSupprimerRegle, "btSupprimerRegle", QStringLiteral("Supprimer"),
                    QStringLiteral("Supprimer la règle de calcul sélectionnée")}});
    auto* gr = new QGridLayout(regles);
    gr->addWidget(etiquette(QStringLiteral("Numéro de la règle :"), txtNumRegle, regles), 0, 0);
    gr->addWidget(txtNumRegle, 0, 1, Qt::AlignLeft);
    gr->addWidget(etiquette(QStringLiteral("Libellé de la &règle :"), CbRegles, regles), 1, 0);
    gr->addWidget(CbRegles, 1, 1);
    gr->addLayout(br, 1, 2);

    auto* liens =
        nomme(new QGroupBox(QStringLiteral("Lien N° Organisme / Règle de calcul "), this), "Frame3");
    txtNumOrgComp = new ChampSaisie(liens, "txtNumOrgComp", 8);
    txtNumOrgComp->setMaximumWidth(110);
    txtNumOrgComp->setToolTip(
        QStringLiteral("Saisir un N° organisme complémentaire à relier à une règle.  NB:  le "
                       "point (.) remplaçe n'importe quel chiffre."));
    txtNumOrgComp->definirFiltre(filtreMajuscules());
    btLireLiens = bouton(liens, "btLireLiens", QStringLiteral("..."),
                         QStringLiteral("Lire les liens existants pour le N° organisme indiqué"));
    QFont gras = btLireLiens->font();
    gras.setBold(true);
    btLireLiens->setFont(gras);
    cbLiens = nomme(new QComboBox(liens), "cbLiens");
    cbLiens->setToolTip(QStringLiteral("Liste des liens existants pour le N° organisme indiqué"));
    cbLiens->setMinimumWidth(200);
    labelInfos = nomme(new QLabel(liens), "labelInfos");
    labelInfos->setAlignment(Qt::AlignCenter);
    auto* bl = new QHBoxLayout;
    rangeeBoutons(liens, bl,
                  {{btNouveauLien, "btNouveauLien", QStringLiteral("Nouveau"),
                    QStringLiteral("Ajouter un  nouveau lien pour ce N° organime complémentaire")},
                   {btEditerLien, "btEditerLien", QStringLiteral("Modifier"),
                    QStringLiteral("Modifier le lien sélectionné")},
                   {btSupprimerLien, "btSupprimerLien", QStringLiteral("Supprimer"),
                    QStringLiteral("Supprimer le lien sélectionné")}});
    auto* gl = new QGridLayout(liens);
    gl->addWidget(etiquette(QStringLiteral("N° &Organisme Complémentaire :"), txtNumOrgComp, liens), 0, 0);
    gl->addWidget(txtNumOrgComp, 0, 1);
    gl->addWidget(btLireLiens, 0, 2);
    gl->addWidget(etiquette(QStringLiteral("&Liens existants :"), cbLiens, liens), 1, 0);
    gl->addWidget(cbLiens, 1, 1, 1, 2);
    gl->addLayout(bl, 1, 3);
    gl->addWidget(labelInfos, 2, 0, 1, 4);

    OKButton = nomme(new QPushButton(QStringLiteral("&Fermer"), this), "OKButton");
    OKButton->setAutoDefault(false);
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(OKButton);
    auto* l = new QVBoxLayout(this);
    l->setSizeConstraint(QLayout::SetFixedSize);
    l->addWidget(regles);
    l->addWidget(liens);
    l->addLayout(bas);

    // The signals are connected further down, so the handlers are called by hand here to bring
    // boxes and buttons to their opening state. The first rule is selected after loading, which
    // leaves none chosen.
    MAJ_ListeRegles();
    if (CbRegles->count() > 0) CbRegles->setCurrentIndex(0);
    selectionRegle();
    btLireLiens->setEnabled(false);
    MAJ_BoutonsLiens();

    connect(CbRegles, &QComboBox::currentIndexChanged, this, &EditionReglesAMC::selectionRegle);
    connect(btNouvelleRegle, &QPushButton::clicked, this, [this] { ouvrirRegle(kNouvelleRegle); });
    connect(btEditerRegle, &QPushButton::clicked, this, [this] {
        if (CbRegles->currentIndex() >= 0)
            ouvrirRegle(static_cast<std::int16_t>(CbRegles->currentData().toInt()));
    });
    connect(btSupprimerRegle, &QPushButton::clicked, this, &EditionReglesAMC::supprimerRegle);
    connect(txtNumOrgComp, &QLineEdit::textChanged, this,
            [this](const QString& t) { btLireLiens->setEnabled(!t.trimmed().isEmpty()); });
    // Enter, leaving the box and the "..." button all lead to the same method. One action may set
    // off several of them, which is harmless because a number already current is not read twice.
    connect(txtNumOrgComp, &QLineEdit::returnPressed, this, &EditionReglesAMC::quitterNumero);
    txtNumOrgComp->definirControle([this] { return controlerNumero(); });
    connect(txtNumOrgComp, &ChampSaisie::sortie, this, &EditionReglesAMC::quitterNumero);
    connect(btLireLiens, &QPushButton::clicked, this, &EditionReglesAMC::quitterNumero);
    connect(cbLiens, &QComboBox::currentIndexChanged, this, &EditionReglesAMC::MAJ_BoutonsLiens);
    connect(btNouveauLien, &QPushButton::clicked, this, &EditionReglesAMC::nouveauLien);
    connect(btEditerLien, &QPushButton::clicked, this, &EditionReglesAMC::editerLien);
    connect(btSupprimerLien, &QPushButton::clicked, this, &EditionReglesAMC::supprimerLien);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Leaves the list filled but without a choice and the number box empty. With the signals blocked,
// selectionRegle does not run by itself, so callers select a row and then call it.
void EditionReglesAMC::MAJ_ListeRegles() {
    const QSignalBlocker bloque(CbRegles);
    CbRegles->clear();
    txtNumRegle->clear();
    QList<LigneRegleAMC> regles;
    // Only the practice's own rules are asked for, these being the ones edited from this window.
    ChargeListeReglesAMC(m_ctx.bases, m_ctx.ihm(), regles, -1, kReglesPropres, false);
    for (const LigneRegleAMC& r : regles)
        CbRegles->addItem(r.libelle, r.code);
    // Undoes the automatic choice of the first item.
    CbRegles->setCurrentIndex(-1);
}

void EditionReglesAMC::MAJ_BoutonsRegles() {
    const bool choisie = CbRegles->currentIndex() >= 0;
    btEditerRegle->setEnabled(choisie);
    btSupprimerRegle->setEnabled(choisie);
    btNouvelleRegle->setEnabled(true);
}

void EditionReglesAMC::MAJ_BoutonsLiens() {
    // A new link needs a current number that is not reserved; modifying and deleting depend only
    // on a link being selected.
    btNouveauLien->setEnabled(!sNumOrgCourant.isEmpty() && !bNumeroCMU);
    const bool choisi = cbLiens->currentIndex() >= 0;
    btEditerLien->setEnabled(choisi);
    btSupprimerLien->setEnabled(choisi);
}

void EditionReglesAMC::nouveauLien() {
    if (sNumOrgCourant.isEmpty()) return;
    Lien_Regle_NumAMC lien(m_ctx, this);
    lien.sNumOrg = sNumOrgCourant;
    m_ctx.ihm().fenetre(lien);
    if (!lien.bValidationOk) return;
    // LireLiensExistants appends without clearing, so the old entries have to go first or they
    // would be listed twice.
    cbLiens->clear();
    LireLiensExistants(sNumOrgCourant);
    // Moves from the first link, selected by the reading, to the one just created, found by its
    // order.
    cbLiens->setCurrentIndex(cbLiens->findData(static_cast<int>(lien.iOrdreLien)));
    MAJ_BoutonsLiens();
}

// The list needs no refill afterwards: its entries show only a running number, none of the link's
// contents.
void EditionReglesAMC::editerLien() {
    if (sNumOrgCourant.isEmpty() || cbLiens->currentIndex() < 0) return;
    Lien_Regle_NumAMC lien(m_ctx, this);
    lien.sNumOrg = sNumOrgCourant;
    lien.iOrdreLien = static_cast<std::int16_t>(cbLiens->currentData().toInt());
    lien.sTitreFen = QStringLiteral("Edition du lien N° organisme compl. / règle de calcul");
    m_ctx.ihm().fenetre(lien);
}

// Shows the chosen rule's code, or nothing without a choice, and sets the buttons to match.
void EditionReglesAMC::selectionRegle() {
    txtNumRegle->clear();
    if (CbRegles->currentIndex() >= 0) txtNumRegle->setText(QString::number(CbRegles->currentData().toInt()));
    MAJ_BoutonsRegles();
}

// code is that of the rule to open, or kNouvelleRegle to start one. A cancelled editor leaves the
// list and its choice untouched.
void EditionReglesAMC::ouvrirRegle(std::int16_t code) {
    SaisieRegleAMC editeur(m_ctx, this);
    editeur.iNumregle = code;
    m_ctx.ihm().fenetre(editeur);
    if (!editeur.bValidationOk) return;
    MAJ_ListeRegles();
    // Selected by code and not by position, since the reload can place the rule elsewhere. Signals
    // may already have run the handler; calling it again gives the same result.
    CbRegles->setCurrentIndex(CbRegles->findData(static_cast<int>(editeur.iNumregle)));
    selectionRegle();
}

void EditionReglesAMC::supprimerRegle() {
    const int ligne = CbRegles->currentIndex();
    if (ligne < 0) return;
    if (m_ctx.ihm().message(
            {QStringLiteral("Supprimer définitivement la règle sélectionnée ?\r\n") + CbRegles->currentText(),
             windowTitle(), Icone::Question, Boutons::OuiNon, 0}) != Reponse::Oui)
        return;
    // The item leaves the list only once the deletion has succeeded.
    if (!SupprimeRegleAMC(m_ctx.bases, m_ctx.ihm(),
                          static_cast<std::int16_t>(CbRegles->currentData().toInt())))
        return;
    {
        // Removing the current item makes the combo choose a neighbour; the blocker keeps that
        // passing choice from being shown before it is dropped.
        const QSignalBlocker bloque(CbRegles);
        CbRegles->removeItem(ligne);
        CbRegles->setCurrentIndex(-1);
    }
    // Run by hand because the signals were blocked: with no choice left, it empties the number and
    // disables both buttons.
    selectionRegle();
}

// Serves both as the box's control on leaving and as the gate of quitterNumero, which Enter and
// the button reach without leaving the box.
bool EditionReglesAMC::controlerNumero() {
    if (numeroLienValide(txtNumOrgComp->text())) return true;
    RefuserValeurZone(QStringLiteral("N° organisme"), m_ctx.ihm(), windowTitle());
    return false;
}

void EditionReglesAMC::quitterNumero() {
    // A number the link cannot hold ("123456789" pasted) is not cut into
    // another insurer's: it names none.
    if (!controlerNumero()) return;
    const QString texte = txtNumOrgComp->text().trimmed();
    txtNumOrgComp->setText(texte);
    // Compared after trimming, so adding blanks around the same number does not read the links
    // again.
    if (texte == sNumOrgCourant) return;
    cbLiens->clear();
    sNumOrgCourant = texte;
    if (!texte.isEmpty()) {
        // A reserved number is kept as current but its links are not read. The list stays empty
        // and the flag blocks a new link, so all three link buttons end up disabled.
        bNumeroCMU = EstCMUAutreOrganisme(texte) || EstCMUCaisse(texte);
        if (bNumeroCMU)
            m_ctx.ihm().message({QStringLiteral("Ce numéro est reservé à la CMU complémentaire."),
                                 QStringLiteral("Règle non modifiable"), Icone::Information, Boutons::OK, 0});
        else
            LireLiensExistants(sNumOrgCourant);
    }
    MAJ_BoutonsLiens();
}

// Adds the links of numero to cbLiens, which the caller must have cleared, and selects the first
// if there is one. The message in labelInfos stands only for the time of the reading.
void EditionReglesAMC::LireLiensExistants(const QString& numero) {
    labelInfos->setText(QStringLiteral("Lecture des liens existants pour le N° organisme ") +
                        NoAMCSur10(numero) + QStringLiteral(" ..."));
    const QSignalBlocker bloque(cbLiens);
    const auto ordres = LiensDuNumero(m_ctx.bases.BaseGroupe, numero);
    int k = 0;
    // A reading without a result counts as no links. The user sees a running number while the item
    // keeps the stored order: orders 0 and 3 appear as links 1 and 2, with 0 and 3 as their data.
    for (std::int16_t ordre : ordres.value_or(QList<std::int16_t>{}))
        cbLiens->addItem(QStringLiteral("Lien numéro %1").arg(++k), static_cast<int>(ordre));
    labelInfos->clear();
    cbLiens->setCurrentIndex(cbLiens->count() > 0 ? 0 : -1);
    // Needed here because the blocked signals did not update the buttons.
    MAJ_BoutonsLiens();
}

// Deletes by insurer number and stored order, not by the running number shown in the question.
void EditionReglesAMC::supprimerLien() {
    if (sNumOrgCourant.isEmpty() || cbLiens->currentIndex() < 0) return;
    if (m_ctx.ihm().message({QStringLiteral("Supprimer définitivement le lien sélectionné ?\r\n( ") +
                                 cbLiens->currentText() + QStringLiteral(" )"),
                             windowTitle(), Icone::Question, Boutons::OuiNon, 0}) != Reponse::Oui)
        return;
    SupprimerLien(m_ctx.bases, sNumOrgCourant, static_cast<std::int16_t>(cbLiens->currentData().toInt()));
    // The list is read afresh, so the remaining links are numbered from 1 again and the display
    // follows what the base holds.
    cbLiens->clear();
    LireLiensExistants(sNumOrgCourant);
}

// Registers the two windows opened by name. The rule, element and link editors are not registered,
// as this source creates them directly and sets their fields first.
void EnregistrerReglesAMC(ContexteExecution& ctx) {
    RegistreGestionnaires& r = ctx.gestionnaires;
    r.fenetre(QStringLiteral("EditionReglesAMC"), [](ContexteExecution& c, const AppelGestionnaire&) {
        return std::make_unique<EditionReglesAMC>(c, QApplication::activeModalWidget());
    });
    r.fenetre(QStringLiteral("SelectionListe"), [](ContexteExecution& c, const AppelGestionnaire&) {
        return std::make_unique<SelectionListe>(c, QApplication::activeModalWidget());
    });
}
