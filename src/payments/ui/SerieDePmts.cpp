/*
 * Builds the payment entry window at fixed positions and ties its boxes to rules kept elsewhere.
 * The state is m_e: an event copies the boxes in with versZone(), calls a rule on m_e, then shows
 * the result with depuisZone(), RemplirListePmts() or MettreAJourBoutons(). Filling boxes and rows
 * from code raises the same Qt signals as a user's action, so m_affichage and m_selectionEnCours
 * mute the handlers meanwhile. Validating and cancelling both close the window only if
 * FermerSerieDePmts() agrees.
 */
#include "payments/ui/SerieDePmts.h"

#include "common/ContexteExecution.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/FenetresCommunes.h"
#include "common/ui/Listes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/ServicesRecettes.h"
#include "receipts/TextePaiement.h"
#include "tariff/ServicesTarification.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Positions and sizes are given in twips and converted one by one. The widget comes back with its
// own type, so it can be created and placed in one expression.
template <typename T> T* place(T* w, int x, int y, int l, int h = 315) {
    w->setGeometry(twips(x), twips(y), twips(l), twips(h));
    return w;
}

// The buddy gives the "&" letter of a label its effect: Alt and that letter move the focus to the
// companion. The companion must therefore be created before its label.
QLabel* etiquette(QWidget* parent, const QString& texte, QWidget* compagnon, int x, int y, int l) {
    auto* e = place(new QLabel(texte, parent), x, y, l);
    e->setBuddy(compagnon);
    return e;
}

ChampSaisie* champ(QWidget* parent, const char* nom, int longueur, int x, int y, int l) {
    return place(new ChampSaisie(parent, nom, longueur), x, y, l);
}

QCheckBox* caseACocher(QWidget* parent, const char* nom, const QString& texte, int x, int y, int l) {
    auto* c = place(new QCheckBox(texte, parent), x, y, l, 255);
    c->setObjectName(QString::fromLatin1(nom));
    return c;
}

// Qt makes the push buttons of a dialog auto-default, so Enter would press whichever has the
// focus. With that off, Enter goes to the button the constructor marks with setDefault().
QPushButton* bouton(QWidget* parent, const char* nom, const QString& texte, const QString& bulle, int x,
                    int y, int l) {
    auto* b = place(new QPushButton(texte, parent), x, y, l, 375);
    b->setObjectName(QString::fromLatin1(nom));
    b->setToolTip(bulle);
    b->setAutoDefault(false);
    return b;
}

constexpr int kHauteurFrame3 = 5460;
// In transfer mode the frame stops at 3540, just below the mode and cheque frames, which end at
// 1920 + 1560 = 3480. The list starts at 3840, so it falls outside the frame and is not drawn.
// Moving any of these controls means checking both heights.
constexpr int kHauteurFrame3Virement = 3540;
constexpr int kLargeurFenetre = 8535;
constexpr int kHauteurFenetre = 5820;
constexpr int kHauteurFenetreVirement = 4125;

} // namespace

// setEditable(true) has to come first: until then a QComboBox has no line edit and lineEdit()
// returns null.
ComboSaisie::ComboSaisie(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    connect(lineEdit(), &QLineEdit::editingFinished, this, &ComboSaisie::sortie);
}

// setEditText() does not raise editingFinished, so the signal is sent by hand; the value then goes
// through the same cotation rule as a typed one.
void ComboSaisie::saisir(const QString& texte) {
    setEditText(texte);
    emit sortie();
}

QString ListePmtsSaisis::lignes() const {
    return LignesChoisies(*this);
}

void ListePmtsSaisis::choisirLignes(const QString& lignes) {
    ChoisirLignes(*this, lignes);
}

// The order matters: the controls are built, the state is opened, the lists and boxes are filled
// from it, and the field rules are connected last, so that the first fill runs none of them. The
// mode options are connected as they are created; m_affichage covers them during that fill.
SerieDePmts::SerieDePmts(ContexteExecution& ctx, QWidget* parent) : FenetreActivee(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("SerieDePmts"));
    setWindowTitle(QStringLiteral("Saisie de paiements"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* Frame3 = place(new QGroupBox(this), 120, 60, 6900, kHauteurFrame3);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    txtDate = champ(Frame3, "txtDate", 10, 720, 240, 1200);
    etiquette(Frame3, QStringLiteral("&Date :"), txtDate, 120, 240, 600);
    txtDossier = champ(Frame3, "txtDossier", 5, 2880, 240, 800);
    etiquette(Frame3, QStringLiteral("Dossier :"), txtDossier, 2100, 240, 780);
    chkConvention =
        caseACocher(Frame3, "chkConvention", QStringLiteral("Recette hors convention"), 3900, 270, 2880);
    txtLibelle = champ(Frame3, "txtLibelle", 60, 4140, 660, 2640);
    etiquette(Frame3, QStringLiteral("&Libellé du paiement ou Nom du patient :"), txtLibelle, 120, 660, 4020);
    fpcbCotation = place(new ComboSaisie(Frame3), 1020, 1080, 1500);
    fpcbCotation->setObjectName(QStringLiteral("fpcbCotation"));
    etiquette(Frame3, QStringLiteral("&Cotation :"), fpcbCotation, 120, 1080, 900);
    txtMontant = champ(Frame3, "txtMontant", 16, 3480, 1080, 1000);
    txtMontant->setAlignment(Qt::AlignRight);
    etiquette(Frame3, QStringLiteral("&Montant :"), txtMontant, 2640, 1080, 840);
    cbMonnaie = place(new QComboBox(Frame3), 5460, 1080, 1320);
    cbMonnaie->setObjectName(QStringLiteral("cbMonnaie"));
    etiquette(Frame3, QStringLiteral("M&onnaie :"), cbMonnaie, 4620, 1080, 840);
    fpCbPayeurs = place(new QComboBox(Frame3), 2020, 1500, 4760);
    fpCbPayeurs->setObjectName(QStringLiteral("fpCbPayeurs"));
    fpCbPayeurs->setEditable(true);
    fpCbPayeurs->lineEdit()->setMaxLength(100);
    Label6 = etiquette(Frame3, QStringLiteral("Nom du pa&yeur :"), fpCbPayeurs, 120, 1500, 1900);
    Label6->setObjectName(QStringLiteral("Label6"));

    auto* cadreModes =
        place(new QGroupBox(QStringLiteral("Mode de pa&iement "), Frame3), 120, 1920, 2000, 1560);
    // The ids 0 to 4 are the payment mode numbers: optionCliquee() passes them to the rule and
    // depuisZone() compares them with ModeReglEnCours. Reordering the captions would change the
    // mode each one selects.
    auto* groupe = new QButtonGroup(this);
    const char* const options[5] = {"Chèque", "Carte bancaire", "Espèces", "Tiers Payant", "Impayé"};
    for (int i = 0; i < 5; ++i) {
        auto* o =
            place(new QRadioButton(QString::fromUtf8(options[i]), cadreModes), 120, 260 + i * 250, 1800, 240);
        o->setObjectName(QStringLiteral("OptModeRegl_%1").arg(i));
        groupe->addButton(o, i);
        // One click toggles two options, the one released and the one ticked. Testing coche keeps
        // the second, so the rule runs once per choice.
        connect(o, &QRadioButton::toggled, this, [this, i](bool coche) {
            if (coche && !m_affichage) optionCliquee(i);
        });
        OptModeRegl[static_cast<std::size_t>(i)] = o;
    }

    Frame1 = place(new QGroupBox(QStringLiteral("Paiement par chèque"), Frame3), 2220, 1920, 4560, 1560);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtNumCheque = champ(Frame1, "txtNumCheque", 50, 1320, 300, 2000);
    etiquette(Frame1, QStringLiteral("N° de chèque :"), txtNumCheque, 120, 300, 1200);
    ChkCCP = caseACocher(Frame1, "ChkCCP", QStringLiteral("CC&P"), 3480, 330, 900);
    ChkHorsPlace = caseACocher(Frame1, "ChkHorsPlace", QStringLiteral("&Hors Place"), 120, 720, 1800);
    txtDateDifferee = champ(Frame1, "txtDateDifferee", 10, 3180, 1110, 1200);
    etiquette(Frame1, QStringLiteral("&Encaissement différé jusqu'au :"), txtDateDifferee, 120, 1110, 3060);

    fpListePmts = place(new ListePmtsSaisis(0, 4, Frame3), 120, 3840, 4800, 1200);
    fpListePmts->setObjectName(QStringLiteral("fpListePmts"));
    fpListePmts->setToolTip(QStringLiteral("Liste des paiements saisis"));
    fpListePmts->setHorizontalHeaderLabels({QStringLiteral("Libellé"), QStringLiteral("Date"),
                                            QStringLiteral("Montant"), QStringLiteral("Ind")});
    PresenterTableDeLignes(*fpListePmts);
    // The label column takes what the three fixed ones leave, at most 4800 - 1300 - 1000 - 450 =
    // 2050 twips. The last column must not stretch as well, or it would share that space.
    fpListePmts->horizontalHeader()->setStretchLastSection(false);
    fpListePmts->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    fpListePmts->setColumnWidth(1, twips(1300));
    fpListePmts->setColumnWidth(2, twips(1000));
    fpListePmts->setColumnWidth(3, twips(450));
    Label9 = etiquette(Frame3, QStringLiteral("Paiements saisis :"), fpListePmts, 120, 3600, 2000);
    Label9->setObjectName(QStringLiteral("Label9"));
    btNouveau =
        bouton(Frame3, "btNouveau", QStringLiteral("A&jouter"),
               QStringLiteral("Ajoute / Mets à jour le paiement en cours de saisie et permet la saisie "
                              "d'un nouveau paiement"),
               5040, 3840, 1740);
    btSupprimer =
        bouton(Frame3, "btSupprimer", QStringLiteral("&Supprimer"),
               QStringLiteral("Supprime le paiement dont les données sont affichées, ou en cours de "
                              "saisie"),
               5040, 4290, 1740);
    chkConserver = caseACocher(Frame3, "chkConserver",
                               QStringLiteral("Conserver la cotation et le montant dans la nouvelle saisie"),
                               120, 5130, 6600);
    chkConserver->setToolTip(
        QStringLiteral("Si coché, les dernières valeurs saisies dans Cotation et Montant "
                       "sont dupliquées dans les nouveaux paiements"));

    btValider = bouton(this, "btValider", QStringLiteral("&Valider"),
                       QStringLiteral("Terminer en enregistrant les informations saisies"), 7140, 180, 1260);
    btAnnuler =
        bouton(this, "btAnnuler", QStringLiteral("&Annuler"),
               QStringLiteral("Terminer en annulant toutes les informations saisies"), 7140, 660, 1260);

    // The opening.
    // The table has room beyond its acts: only the acts go to the list.
    std::size_t nombreActes = 0;
    // The act table is loaded from inside the opening, through this callback. It writes to a local
    // variable by reference, so it is valid only during the call. A zero or negative count is kept
    // as 0, which leaves the cotation list empty.
    OuvrirSerieDePmts(m_e, services(), [this, &nombreActes](std::vector<ActeAutorise>& actes) {
        const std::int16_t n =
            ChargeTableActesAutorises(ServicesTarificationDe(m_ctx), m_ctx.requete.SpecialitePS, actes);
        nombreActes = n > 0 ? static_cast<std::size_t>(n) : 0;
    });
    // Acts are read from index 1: with a count of 3, entries 1, 2 and 3 are added. The size test
    // ends the loop early if the table is shorter than the count.
    for (std::size_t i = 1; i <= nombreActes && i < m_e.actes.size(); ++i)
        fpcbCotation->addItem(m_e.actes[i].CodeActe);
    // The order is part of the data: the zone holds 0 for Franc and 1 for Euro, and depuisZone()
    // uses that number as the index here.
    cbMonnaie->addItems({QStringLiteral("Franc"), QStringLiteral("Euro")});
    cbMonnaie->setEnabled(m_e.monnaieModifiable);
    fpCbPayeurs->addItems(m_e.centresPayeurs);
    // Must be set before MettreAJourBoutons() runs: its versZone() copies this box into
    // m_e.chkConserver and would replace the opened value with an unticked box.
    chkConserver->setChecked(m_e.chkConserver);
    chkConvention->setChecked(false);
    // Adding items to an empty combo box makes the first one current. The zone is shown after the
    // lists are filled, so its own texts replace that first act and payer.
    depuisZone();
    MettreAJourBoutons();
    RemplirListePmts();
    SelectionnerPmt(m_e.PmtEnCours);

    int hauteur = kHauteurFenetre;
    if (m_e.virement) {
        Label9->hide();
        btSupprimer->setEnabled(false);
        btNouveau->setEnabled(false);
        Frame3->setFixedHeight(twips(kHauteurFrame3Virement));
        hauteur = kHauteurFenetreVirement;
        OptModeRegl[option_serie::Impaye]->setEnabled(false);
        OptModeRegl[option_serie::Impaye]->hide();
        // Only the caption changes. The option keeps its id, so the rules receive the TiersPayant
        // number for a transfer.
        OptModeRegl[option_serie::TiersPayant]->setText(QStringLiteral("Virement"));
        for (QRadioButton* o : OptModeRegl)
            o->move(o->x(), o->y() + twips(80));
    }
    // Enter ends the entry in transfer mode, where there is one payment, and adds the payment to
    // the list in series mode.
    btValider->setDefault(m_e.virement);
    btNouveau->setDefault(!m_e.virement);
    setFixedSize(twips(kLargeurFenetre), twips(hauteur));

    // The field rules.
    txtDossier->definirFiltre([](QChar c, const QString&) { return c.isDigit() ? c : QChar(); });
    // Leaving the file number, label or amount follows the same steps: boxes to zone, rule, zone
    // to boxes. The whole zone is shown again, so a rule may change other fields than the one
    // left.
    connect(txtDossier, &ChampSaisie::sortie, this, [this] {
        versZone();
        DossierQuitte(m_e);
        depuisZone();
    });
    RegleDateLue(txtDate, m_ctx, btAnnuler, QStringLiteral("Date du paiement"));
    // The zone is not shown again here. MettreAJourBoutons() starts by copying the boxes over it,
    // so the date as it stands in the box is what stays.
    connect(txtDate, &ChampSaisie::sortie, this, [this] {
        versZone();
        DateQuittee(m_e);
        MettreAJourBoutons();
    });
    RegleDateLue(txtDateDifferee, m_ctx, btAnnuler, QStringLiteral("Date d'encaissement différé"));
    connect(txtLibelle, &ChampSaisie::sortie, this, [this] {
        versZone();
        LibelleQuitte(m_e);
        depuisZone();
    });
    ControleMontant(txtMontant, m_ctx, btAnnuler);
    connect(txtMontant, &ChampSaisie::sortie, this, [this] {
        versZone();
        MontantQuitte(m_e);
        depuisZone();
    });
    // The button follows each keystroke, but not while depuisZone() fills the boxes. Without the
    // guard, setting the label would call versZone() while the amount box still held its old text,
    // and the new amount in the zone would be lost before it was shown.
    for (ChampSaisie* c : {txtLibelle, txtMontant})
        connect(c, &QLineEdit::textChanged, this, [this] {
            if (!m_affichage) MettreAJourBoutons();
        });
    connect(fpcbCotation, &ComboSaisie::sortie, this, [this] {
        if (m_affichage) return;
        versZone();
        CotationQuittee(m_e, m_ctx.horloge);
        depuisZone();
        MettreAJourBoutons();
    });
    connect(fpListePmts->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SerieDePmts::ligneChoisie);
    connect(btNouveau, &QPushButton::clicked, this, &SerieDePmts::ajouter);
    connect(btSupprimer, &QPushButton::clicked, this, &SerieDePmts::supprimer);
    connect(btValider, &QPushButton::clicked, this, &SerieDePmts::valider);
    connect(btAnnuler, &QPushButton::clicked, this, &SerieDePmts::reject);
}

// The bundle is made afresh for each rule call from the context; its values are given by position,
// so their order must follow ServicesRecettes.
ServicesRecettes SerieDePmts::services() const {
    return ServicesRecettes{Recettes(m_ctx), m_ctx.bases, m_ctx.requete,
                            m_ctx.horloge,   m_ctx.ihm(), m_ctx.communs};
}

void SerieDePmts::premiereActivation() {
    txtLibelle->setFocus();
}

// The payment mode is not read here: it lives in m_e.ModeReglEnCours and changes through the
// rules. Disabled cheque boxes are read like the others, so their content stays in the zone when
// another mode is chosen.
void SerieDePmts::versZone() {
    ZoneSaisiePmt& z = m_e.zone;
    z.txtDossier = txtDossier->text();
    z.txtDate = txtDate->text();
    z.txtLibelle = txtLibelle->text();
    z.fpcbCotation = fpcbCotation->currentText();
    z.txtMontant = txtMontant->text();
    // The currency is told by its text, so anything but "Euro", an empty combo included, gives 0.
    z.cbMonnaie = static_cast<std::int16_t>(cbMonnaie->currentText() == u"Euro" ? 1 : 0);
    z.fpCbPayeurs = fpCbPayeurs->currentText();
    z.txtNumCheque = txtNumCheque->text();
    z.txtDateDifferee = txtDateDifferee->text();
    z.ChkCCP = ChkCCP->isChecked();
    z.ChkHorsPlace = ChkHorsPlace->isChecked();
    z.chkConvention = chkConvention->isChecked();
    m_e.chkConserver = chkConserver->isChecked();
}

// The reverse of versZone(), except for chkConserver, which is not rewritten: the user's tick
// outlives the change of entry. m_affichage stays true until the options are set, because both
// setText() and setChecked() raise signals that lead back to the rules.
void SerieDePmts::depuisZone() {
    m_affichage = true;
    const ZoneSaisiePmt& z = m_e.zone;
    txtDossier->setText(z.txtDossier);
    txtDate->setText(z.txtDate);
    txtLibelle->setText(z.txtLibelle);
    fpcbCotation->setEditText(z.fpcbCotation);
    txtMontant->setText(z.txtMontant);
    cbMonnaie->setCurrentIndex(z.cbMonnaie);
    fpCbPayeurs->setEditText(z.fpCbPayeurs);
    txtNumCheque->setText(z.txtNumCheque);
    txtDateDifferee->setText(z.txtDateDifferee);
    ChkCCP->setChecked(z.ChkCCP);
    ChkHorsPlace->setChecked(z.ChkHorsPlace);
    chkConvention->setChecked(z.chkConvention);
    // The options all cleared, then the entry's ticked.
    for (QRadioButton* o : OptModeRegl)
        o->setAutoExclusive(false);
    for (std::size_t i = 0; i < OptModeRegl.size(); ++i)
        OptModeRegl[i]->setChecked(static_cast<std::int16_t>(i) == m_e.ModeReglEnCours);
    for (QRadioButton* o : OptModeRegl)
        o->setAutoExclusive(true);
    m_affichage = false;
    // The cheque details can be typed for a cheque only. This runs at each display, so the boxes
    // follow the mode whether it came from a click or from another entry.
    const bool cheque = m_e.ModeReglEnCours == option_serie::Cheque;
    for (QWidget* w : std::initializer_list<QWidget*>{txtNumCheque, ChkCCP, ChkHorsPlace, txtDateDifferee})
        w->setEnabled(cheque);
    // Both captions keep "y" as their Alt letter, so the shortcut to the payer box does not change
    // with the mode.
    Label6->setText(m_e.ModeReglEnCours == option_serie::Impaye ? QStringLiteral("Nom du futur pa&yeur :")
                                                                : QStringLiteral("Nom du pa&yeur :"));
    txtDate->selectAll();
}

// Begins with versZone() so that the caption and the state of the button are judged on what is on
// screen. In return, a rule's change to the zone must be shown with depuisZone() before this call,
// or the old boxes overwrite it.
void SerieDePmts::MettreAJourBoutons() {
    versZone();
    btNouveau->setText(LibelleBoutonNouveau(m_e));
    btNouveau->setEnabled(BoutonNouveauActif(m_e, m_ctx.horloge));
}

// Rebuilds the rows from the state; the table owns the cells and deletes those it replaces. The
// flag is needed because clearing the selection would call ligneChoisie(), which calls this method
// again. The selection is lost, so callers follow with SelectionnerPmt().
void SerieDePmts::RemplirListePmts() {
    m_selectionEnCours = true;
    fpListePmts->clearSelection();
    const QList<QStringList> lignes = LignesListePmts(m_e);
    fpListePmts->setRowCount(static_cast<int>(lignes.size()));
    for (int r = 0; r < lignes.size(); ++r)
        for (int c = 0; c < lignes[r].size(); ++c) {
            auto* cellule = new QTableWidgetItem(lignes[r][c]);
            if (c >= 2) cellule->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            fpListePmts->setItem(r, c, cellule);
        }
    m_selectionEnCours = false;
}

// Finds the row by the number in its "Ind" column, not by its position, and returns that row, or a
// negative value after clearing the selection when the number is not listed. The flag stops
// ligneChoisie() from taking this for a user's choice.
int SerieDePmts::SelectionnerPmt(int iNum) {
    m_selectionEnCours = true;
    const int ligne = RechercherDansListe(*fpListePmts->model(), kColonneInd, QString::number(iNum));
    if (ligne >= 0)
        fpListePmts->selectRow(ligne);
    else
        fpListePmts->clearSelection();
    m_selectionEnCours = false;
    return ligne;
}

// The boxes are saved first: the rule works on the zone and depuisZone() rewrites the boxes, so
// text typed but not yet copied would vanish.
void SerieDePmts::optionCliquee(int option) {
    versZone();
    OptionChoisie(m_e, static_cast<std::int16_t>(option));
    depuisZone();
    MettreAJourBoutons();
}

// The number is taken from the cell before RemplirListePmts() destroys it. The selection then goes
// to m_e.PmtEnCours, which is the rule's answer and need not be the row clicked. When ChoisirPmt()
// returns false the boxes are left alone, so the typing in progress stays.
void SerieDePmts::ligneChoisie() {
    if (m_selectionEnCours) return;
    const int ligne = LigneChoisie(*fpListePmts);
    if (ligne < 0 || !fpListePmts->item(ligne, kColonneInd)) return;
    const int ind = fpListePmts->item(ligne, kColonneInd)->text().toInt();
    versZone();
    const bool change = ChoisirPmt(m_e, services(), ind);
    RemplirListePmts();
    SelectionnerPmt(m_e.PmtEnCours);
    if (change) depuisZone();
    MettreAJourBoutons();
}

// When the rule refuses, the method leaves at once: the boxes, the list and the focus stay as they
// were for the user to correct. Otherwise the zone left by the rule is shown and the focus returns
// to the label for the next payment.
void SerieDePmts::ajouter() {
    versZone();
    if (!AjouterPmt(m_e, services())) return;
    depuisZone();
    MettreAJourBoutons();
    RemplirListePmts();
    SelectionnerPmt(m_e.PmtEnCours);
    txtLibelle->setFocus();
}

// The rule's outcome is not tested; the window is redrawn from m_e in either case, which is
// harmless if nothing changed.
void SerieDePmts::supprimer() {
    versZone();
    SupprimerPmt(m_e, services());
    RemplirListePmts();
    SelectionnerPmt(m_e.PmtEnCours);
    depuisZone();
    MettreAJourBoutons();
}

// The window is redrawn before any closing, so that if the storing fails or FermerSerieDePmts()
// refuses, the user sees the state the rule left.
void SerieDePmts::valider() {
    versZone();
    const bool stocke = ValiderSerieDePmts(m_e, services());
    RemplirListePmts();
    SelectionnerPmt(m_e.PmtEnCours);
    depuisZone();
    MettreAJourBoutons();
    if (stocke && FermerSerieDePmts(m_e, services())) QDialog::accept();
    // An uncertain outcome, told by a text in issueIncertaine, closes the window as rejected.
    // QDialog::reject() is named in full because this class's own reject() would ask
    // FermerSerieDePmts() a second time.
    if (!m_e.issueIncertaine.isEmpty() && FermerSerieDePmts(m_e, services())) QDialog::reject();
}

// The boxes are copied first so that the closing rule judges the entry as it stands on screen. If
// it returns false the window stays open.
void SerieDePmts::reject() {
    versZone();
    if (FermerSerieDePmts(m_e, services())) QDialog::reject();
}
