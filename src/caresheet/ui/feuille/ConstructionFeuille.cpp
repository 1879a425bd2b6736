#include "caresheet/ui/feuille/FSOINS.h"
#include "validation/ValidationFSE.h"

#include "caresheet/ActivationFeuille.h"
#include "caresheet/ChargementFeuille.h"
#include "caresheet/ListesFeuille.h"
#include "caresheet/PresentationFeuille.h"
#include "caresheet/SaisieActes.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/ui/ListeColonnes.h"
#include "tariff/FeuilleSoins.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString Rgb(std::uint32_t c) {
    return QStringLiteral("#%1").arg(c, 6, 16, QLatin1Char('0'));
}

template <class W> W* Nomme(W* w, const QString& nom) {
    w->setObjectName(nom);
    return w;
}

QLabel* Etiquette(QWidget* parent, const char* nom, const QString& texte) {
    auto* l = Nomme(new QLabel(texte, parent), QString::fromLatin1(nom));
    l->setWordWrap(true);
    return l;
}

QPushButton* Bouton(QWidget* parent, const char* nom, const QString& texte) {
    return Nomme(new QPushButton(texte, parent), QString::fromLatin1(nom));
}

QLineEdit* Champ(QWidget* parent, const char* nom, bool verrouille = false) {
    auto* c = Nomme(new QLineEdit(parent), QString::fromLatin1(nom));
    c->setReadOnly(verrouille);
    return c;
}

ChampFeuille* ChampSaisi(QWidget* parent, const char* nom) {
    return Nomme(new ChampFeuille(parent), QString::fromLatin1(nom));
}

// Entering or leaving a box counts when the user or the program moves the
// focus, not when the window itself is left for a dialog and taken back.
bool ParLUtilisateur(Qt::FocusReason raison) {
    return raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason;
}

QFrame* Trait(QWidget* parent, const QString& nom, bool vertical) {
    auto* t = Nomme(new QFrame(parent), nom);
    t->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    t->setFrameShadow(QFrame::Plain);
    return t;
}

void Texte(QLineEdit* champ, const QString& valeur) {
    if (champ->text() != valeur) champ->setText(valeur);
}

} // namespace

// --- ListeFeuilleVue ---------------------------------------------------------

ListeFeuilleVue::ListeFeuilleVue(const QStringList& titres, QWidget* parent)
    : QTableView(parent), m_modele(new QStandardItemModel(0, static_cast<int>(titres.size()), this)) {
    m_modele->setHorizontalHeaderLabels(titres);
    setModel(m_modele);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setStretchLastSection(true);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_affichage && m_liste) m_liste->Selection = ligneChoisie();
    });
}

void ListeFeuilleVue::lier(ListeFeuille* liste) {
    m_liste = liste;
    afficher();
}

void ListeFeuilleVue::afficher() {
    if (!m_liste) return;
    m_affichage = true;
    const int colonnes = m_modele->columnCount();
    m_modele->removeRows(0, m_modele->rowCount());
    for (const QStringList& cellules : m_liste->Lignes) {
        QList<QStandardItem*> ligne;
        for (int c = 0; c < colonnes; ++c)
            ligne << new QStandardItem(c < cellules.size() ? cellules.at(c) : QString());
        m_modele->appendRow(ligne);
    }
    choisirLigne(m_liste->Selection);
    setVisible(m_liste->Visible);
    m_affichage = false;
}

int ListeFeuilleVue::ligneChoisie() const {
    const QModelIndexList choisies = selectionModel()->selectedRows();
    return choisies.isEmpty() ? -1 : choisies.front().row();
}

void ListeFeuilleVue::choisirLigne(int ligne) {
    if (ligne < 0 || ligne >= m_modele->rowCount())
        clearSelection();
    else
        selectRow(ligne);
}

// --- ChampFeuille --------------------------------------------------------------

void ChampFeuille::saisir(const QString& texte) {
    // A box a person cannot type into (disabled, locked or hidden, as the
    // date box of a secured sheet) takes nothing.
    if (!isEnabled() || isReadOnly() || !isVisibleTo(window())) return;
    emit entre();
    setText(texte);
    emit quitte();
}

void ChampFeuille::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    if (ParLUtilisateur(e->reason())) emit entre();
}

void ChampFeuille::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (ParLUtilisateur(e->reason())) emit quitte();
}

void ChampFeuille::mouseReleaseEvent(QMouseEvent* e) {
    QLineEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton) emit clique();
}

void ChampFeuille::keyPressEvent(QKeyEvent* e) {
    bool traitee = false;
    emit touche(e->key(), e->modifiers(), traitee);
    if (traitee)
        e->accept();
    else
        QLineEdit::keyPressEvent(e);
}

// --- FSOINS ----------------------------------------------------------------

FSOINS::FSOINS(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx), m_f(Feuille(ctx)) {
    setObjectName(QStringLiteral("FSOINS"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont police = font();
    police.setBold(true);
    setFont(police);
    construire();
    ChargerFeuille(m_ctx);
    if (m_ctx.requete.CategoriePS == u"AM") PresentationAuxiliaireMedical();
    if (m_ctx.requete.CodeCommande == u"SFM") {
        PresentationModeManuel();
        Nom_patient->hide();
        Prenom_patient->hide();
        TxtNomPat->show();
        TxtPrenomPat->show();
    }
    fpListe_Actes->lier(&m_f.fpListe_Actes);
    fpListActesComposes->lier(&m_f.fpListActesComposes);
    Liste_reglt->lier(&m_f.Liste_reglt);
    afficher();
}

void FSOINS::construire() {
    Shape2 = Nomme(new QFrame(this), QStringLiteral("Shape2"));
    Shape2->setAutoFillBackground(true);
    Shape2->setStyleSheet(QStringLiteral("#Shape2 { background-color: %1; }").arg(Rgb(kCouleurFeuille)));
    auto* feuille = new QVBoxLayout(Shape2);
    feuille->setContentsMargins(6, 6, 6, 6);
    feuille->setSpacing(4);
    auto* haut = new QHBoxLayout;
    haut->addWidget(entete(), 3);
    haut->addWidget(blocDroit(), 2);
    feuille->addLayout(haut);
    feuille->addWidget(patient());
    feuille->addWidget(tableActes());
    feuille->addWidget(basDeFeuille());
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSizeConstraint(QLayout::SetFixedSize);
    principal->addWidget(Shape2);
    infobulles();

    connect(Bouton_annul, &QPushButton::clicked, this, &FSOINS::Bouton_Annul_Click);
    connect(Validation, &QPushButton::clicked, this, &FSOINS::Validation_Click);
    connect(radio, &QComboBox::currentIndexChanged, this, [this](int i) { m_f.radioSelection = i; });
    connect(fpComboPrescripteurs, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_f.fpComboPrescripteurs.Selection = i; });
    connect(chkEnvoiDiffere, &QCheckBox::toggled, this, [this](bool b) { m_f.chkEnvoiDiffere = b; });
    connect(chkActesEnSerie, &QCheckBox::toggled, this, [this](bool b) { m_f.chkActesEnSerie = b; });
    connecterDialogues();
    connecterSaisie();
}

// The tool tips the controls carry at design.
void FSOINS::infobulles() {
    const std::pair<QWidget*, const char*> bulles[] = {
        {Accident_DC_OUI, "Actes pratiqués dans le cadre d'un accident de droit commun causé par un tiers"},
        {Accident_DC_NON,
         "Actes pratiqués en dehors du cadre d'un accident de droit commun causé par un tiers"},
        {Arret1, "Saisie du Nombre de Jours de l'Arrêt de Travail"},
        {Arret2, "Date de fin de l'arrêt de Travail"},
        {Bouton_ArretTravail,
         "Bouton bascule entre la saisie de l'Arrêt de Travail et l'identification du prescripteur"},
        {Bouton_GestionPrescripteurs, "Gestion de la table des prescripteurs"},
        {Bouton_Date_Elab_FSE, "Modification de la date d'élaboration de la Feuille de Soins"},
        {Code_LIEU, "Si coché : actes médicaux pratiqués chez le professionnel de santé, si non coché : au "
                    "domicile du malade"},
        {Ordonnance, "Double clic pour changer de valeur Oui/Non"},
        {Sortie, "Double clic pour changer de valeur 1 ou 2"},
        {bouton_exo, "Indication d'une exonération de ticket modérateur pour ce bénéficiaire"},
        {Bouton_tiersPayant, "Détermine le mode de Tiers Payant éventuel"},
        {Bouton_IRIS, "Saisie du justificatif d'ouverture des droits"},
        {Bouton_RMO, "Saisie des Références Médicales Opposables"},
        {Bouton_Historique, "Visualisation de l'ensemble des actes pratiqués"},
        {modif_forfait, "Modification du montant et du type de forfait ID"},
        {modif_km[0], "Modification du type et du tarif IK"},
        {modif_km[1], "Modification du type et du tarif IK"},
        {modif_km[2], "Modification du type et du tarif IK"},
        {Liste_reglt, "Mode de règlement de la part payée par l'assuré"},
        {mode_nouveau, "Ajout d'un mouveau mode de réglement"},
        {Mode_supprimer, "Suppression d'un mode de réglement"},
        {btChangeMonnaie, "Paiement en Francs /  Euros"},
    };
    for (const auto& [controle, bulle] : bulles)
        controle->setToolTip(QString::fromUtf8(bulle));
}

QWidget* FSOINS::entete() {
    Shape1 = Nomme(new QFrame(Shape2), QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    auto* l = new QVBoxLayout(Shape1);
    l->setSpacing(1);
    Label1 = Etiquette(Shape1, "Label1", QStringLiteral("PARTIE RESERVEE AU MEDECIN TRAITANT"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFrameShape(QFrame::Box);
    Label1->setAutoFillBackground(true);
    Label2 = Etiquette(Shape1, "Label2", QStringLiteral("IDENTIFICATION DU MEDECIN OU DE L'ETABLISSEMENT"));
    l->addWidget(Label1);
    l->addWidget(Label2);
    for (int i : {0, 1, 2, 3, 4, 7, 5}) {
        auto* e = Etiquette(Shape1, "", QString());
        e->setObjectName(QStringLiteral("Ent_feuille%1").arg(i));
        e->setWordWrap(false);
        Ent_feuille[static_cast<std::size_t>(i)] = e;
        l->addWidget(e);
    }
    Ent_feuille[5]->setStyleSheet(QStringLiteral("color: red;"));
    Lab_MedRef = Etiquette(Shape1, "Lab_MedRef", QStringLiteral("Contrat Médecin Référent"));
    l->addWidget(Lab_MedRef);
    auto* boutons = new QHBoxLayout;
    Bouton_Date_Elab_FSE = Bouton(Shape1, "Bouton_Date_Elab_FSE", QStringLiteral("Date élaboration F.S.E"));
    Bouton_IRIS = Bouton(Shape1, "Bouton_IRIS", QStringLiteral("Justificatif Pièce"));
    boutons->addWidget(Bouton_Date_Elab_FSE);
    boutons->addWidget(Bouton_IRIS);
    boutons->addStretch();
    l->addLayout(boutons);
    l->addStretch();
    return Shape1;
}

QWidget* FSOINS::blocDroit() {
    auto* bloc = new QWidget(Shape2);
    auto* l = new QVBoxLayout(bloc);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);

    blocRadio = new QWidget(bloc);
    auto* r = new QVBoxLayout(blocRadio);
    r->setContentsMargins(0, 0, 0, 0);
    Label3 = Etiquette(blocRadio, "Label3", QStringLiteral("RADIATIONS IONISANTES :"));
    Label8 = Etiquette(
        blocRadio, "Label8",
        QStringLiteral("NUMERO D'AGREMENT des appareils   ou de l'installation effectivement utilisés"));
    radio = Nomme(new QComboBox(blocRadio), QStringLiteral("radio"));
    r->addWidget(Label3);
    r->addWidget(Label8);
    r->addWidget(radio);
    auto* trait = Trait(blocRadio, QStringLiteral("Line2_2"), false);
    m_traits << trait;
    r->addWidget(trait);
    l->addWidget(blocRadio);

    Label6 = Etiquette(bloc, "Label6", QStringLiteral("ARRÊT DE TRAVAIL"));
    Label7 = Etiquette(bloc, "Label7", QStringLiteral("prescrit par le médecin"));
    auto* arret = new QHBoxLayout;
    Label9 = Etiquette(bloc, "Label9", QStringLiteral("Nombre de jours"));
    Arret1 = ChampSaisi(bloc, "Arret1");
    Arret1->setMaxLength(2);
    Arret1->setMaximumWidth(36);
    Label10 = Etiquette(bloc, "Label10", QStringLiteral("jusqu'au"));
    Arret2 = ChampSaisi(bloc, "Arret2");
    Arret2->setMaximumWidth(90);
    Label11 = Etiquette(bloc, "Label11", QStringLiteral("inclus"));
    for (QWidget* w : std::initializer_list<QWidget*>{Label9, Arret1, Label10, Arret2, Label11})
        arret->addWidget(w);
    arret->addStretch();
    auto* ligneArret = new QHBoxLayout;
    ligneArret->addWidget(Label6);
    ligneArret->addWidget(Label7);
    ligneArret->addStretch();
    Bouton_ArretTravail = Bouton(bloc, "Bouton_ArretTravail", QStringLiteral("Arrêt de travail"));
    ligneArret->addWidget(Bouton_ArretTravail);
    l->addLayout(ligneArret);
    l->addLayout(arret);

    Frame_Prescripteurs = Nomme(new QFrame(bloc), QStringLiteral("Frame_Prescripteurs"));
    auto* p = new QGridLayout(Frame_Prescripteurs);
    p->setContentsMargins(0, 0, 0, 0);
    Label21 = Etiquette(Frame_Prescripteurs, "Label21", QStringLiteral("Identification du PRESCRIPTEUR"));
    fpComboPrescripteurs =
        Nomme(new ListeColonnes(Frame_Prescripteurs), QStringLiteral("fpComboPrescripteurs"));
    fpComboPrescripteurs->definirColonnes(
        {QStringLiteral("Nom du Médecin"), QStringLiteral("N° Identif."), QStringLiteral("Spécialité")}, 0);
    Bouton_GestionPrescripteurs =
        Bouton(Frame_Prescripteurs, "Bouton_GestionPrescripteurs", QStringLiteral("..."));
    chkActesEnSerie = Nomme(new QCheckBox(QStringLiteral("Actes en série"), Frame_Prescripteurs),
                            QStringLiteral("chkActesEnSerie"));
    ChkPrescripteurSalarie = Nomme(new QCheckBox(QStringLiteral("Prescripteur salarié"), Frame_Prescripteurs),
                                   QStringLiteral("ChkPrescripteurSalarie"));
    p->addWidget(Label21, 0, 0, 1, 2);
    p->addWidget(fpComboPrescripteurs, 1, 0);
    p->addWidget(Bouton_GestionPrescripteurs, 1, 1);
    p->addWidget(chkActesEnSerie, 2, 0);
    p->addWidget(ChkPrescripteurSalarie, 3, 0);
    l->addWidget(Frame_Prescripteurs);
    l->addStretch();
    return bloc;
}

QWidget* FSOINS::patient() {
    auto* bloc = new QWidget(Shape2);
    auto* l = new QGridLayout(bloc);
    l->setContentsMargins(0, 2, 0, 2);
    Label4 = Etiquette(bloc, "Label4", QStringLiteral("Nom et Prénom du malade  :"));
    Nom_patient = Etiquette(bloc, "Nom_patient", QString());
    Prenom_patient = Etiquette(bloc, "Prenom_patient", QString());
    TxtNomPat = Champ(bloc, "TxtNomPat");
    TxtNomPat->setMaxLength(30);
    TxtPrenomPat = Champ(bloc, "TxtPrenomPat");
    TxtPrenomPat->setMaxLength(30);
    TxtNomPat->hide();
    TxtPrenomPat->hide();
    Label12 = Etiquette(
        bloc, "Label12",
        QStringLiteral("(A remplir par le médecin               selon les indications de l'interessé)"));
    QFont petite = Label12->font();
    petite.setBold(false);
    Label12->setFont(petite);
    l->addWidget(Label4, 0, 0);
    l->addWidget(Nom_patient, 0, 1);
    l->addWidget(TxtNomPat, 0, 1);
    l->addWidget(Prenom_patient, 0, 2);
    l->addWidget(TxtPrenomPat, 0, 2);
    l->addWidget(Label12, 0, 3);
    l->setColumnStretch(3, 1);
    return bloc;
}

QWidget* FSOINS::tableActes() {
    auto* bloc = Nomme(new QFrame(Shape2), QStringLiteral("Line1"));
    bloc->setFrameShape(QFrame::Box);
    m_traits << bloc;
    auto* g = new QGridLayout(bloc);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    // Columns of the form: 0 date, 2 designation, 4 prescription, 6 room or
    // outing, 8 fees, 10 excess, 12 travel, 14-15 kilometres, 17 total; the
    // odd columns hold the lines between them.
    Label5 = Etiquette(bloc, "Label5", QStringLiteral("PRESTATIONS DES ACTES"));
    Label13 = Etiquette(bloc, "Label13", QStringLiteral("PAIEMENT DES ACTES"));
    Label5->setAlignment(Qt::AlignCenter);
    Label13->setAlignment(Qt::AlignCenter);
    g->addWidget(Label5, 0, 0, 1, 7);
    g->addWidget(Label13, 0, 8, 1, 10);
    Label14 = Etiquette(bloc, "Label14", QStringLiteral("Date des actes médicaux"));
    Label15 = Etiquette(bloc, "Label15", QStringLiteral("Désignation des actes suivant nomenclature"));
    Label16 = Etiquette(bloc, "Label16", QStringLiteral("Délivrance ordonnance"));
    Label17 = Etiquette(bloc, "Label17",
                        QStringLiteral("Prescription   1- Chambre     2- Sortie              autorisée"));
    Label18 = Etiquette(bloc, "Label18", QStringLiteral("Montant (en francs) des honoraires"));
    Label19 = Etiquette(bloc, "Label19", QStringLiteral("Dépass."));
    Label20 = Etiquette(bloc, "Label20", QStringLiteral("Frais de déplacement perçus"));
    Label22 = Etiquette(bloc, "Label22", QStringLiteral("Indemnités Kilométriques"));
    Label23 = Etiquette(bloc, "Label23", QStringLiteral("Nombre"));
    Label24 = Etiquette(bloc, "Label24", QStringLiteral("Montant"));
    Label25 = Etiquette(bloc, "Label25", QStringLiteral("TOTAL DÛ (6 + 8 + 10)"));
    QFont petite = Label15->font();
    petite.setBold(false);
    for (QLabel* e : {Label14, Label15, Label16, Label17, Label18, Label19, Label20, Label22, Label23,
                      Label24, Label25}) {
        e->setFont(petite);
        e->setAlignment(Qt::AlignCenter);
    }
    g->addWidget(Label14, 1, 0, 2, 1);
    g->addWidget(Label15, 1, 2, 2, 1);
    g->addWidget(Label16, 1, 4, 2, 1);
    g->addWidget(Label17, 1, 6, 2, 1);
    g->addWidget(Label18, 1, 8, 2, 1);
    g->addWidget(Label19, 1, 10, 2, 1);
    g->addWidget(Label20, 1, 12, 2, 1);
    g->addWidget(Label22, 1, 14, 1, 3);
    g->addWidget(Label23, 2, 14, 1, 2);
    g->addWidget(Label24, 2, 16);
    g->addWidget(Label25, 1, 17, 2, 1);
    const std::array<const char*, 10> numeros = {"1", "2", "3", "4", "6", "7", "8", "9", "10", "11"};
    const std::array<int, 10> colonnes = {0, 2, 4, 6, 8, 10, 12, 14, 16, 17};
    for (std::size_t i = 0; i < numeros.size(); ++i) {
        auto* n = Etiquette(bloc, "", QString::fromLatin1(numeros[i]));
        n->setObjectName(QStringLiteral("Label%1").arg(26 + static_cast<int>(i)));
        n->setAlignment(Qt::AlignCenter);
        numerosColonnes[i] = n;
        g->addWidget(n, 3, colonnes[i], 1, colonnes[i] == 14 ? 2 : 1);
    }
    // The lines between the columns (Line3 to Line10); Line4 and Line5
    // border the prescription and room columns.
    for (int i = 0; i < 8; ++i) {
        auto* t = Trait(bloc, QStringLiteral("Line%1").arg(3 + i), true);
        m_traits << t;
        g->addWidget(t, 1, 1 + 2 * i, 7, 1);
    }

    Date = ChampSaisi(bloc, "Date");
    Date->setMaximumWidth(90);
    fpDate = Nomme(new QComboBox(bloc), QStringLiteral("fpDate"));
    fpDate->hide();
    Bouton_Historique = Bouton(bloc, "Bouton_Historique", QStringLiteral("Toutes séances"));
    Bouton_Historique->hide();
    Bouton_Date_Origine_Prescription =
        Bouton(bloc, "Bouton_Date_Origine_Prescription", QStringLiteral("Date de prescription"));
    auto* dates = new QVBoxLayout;
    dates->addWidget(Date);
    dates->addWidget(fpDate);
    dates->addWidget(Bouton_Historique);
    dates->addWidget(Bouton_Date_Origine_Prescription);
    dates->addStretch();
    g->addLayout(dates, 4, 0, 3, 1);
    Cotation = Etiquette(bloc, "Cotation", QString());
    Cotation->setMinimumWidth(180);
    Cotation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    g->addWidget(Cotation, 4, 2, 3, 1);
    Ordonnance = ChampSaisi(bloc, "Ordonnance");
    Sortie = ChampSaisi(bloc, "Sortie");
    for (QLineEdit* c : {Ordonnance, Sortie}) {
        c->setAlignment(Qt::AlignCenter);
        c->setMaximumWidth(48);
    }
    g->addWidget(Ordonnance, 4, 4);
    g->addWidget(Sortie, 4, 6);
    Montant_reglement_Date = Champ(bloc, "Montant_reglement_Date", true);
    Montant_reglement = Champ(bloc, "Montant_reglement", true);
    Montant_reglement->hide();
    g->addWidget(Montant_reglement_Date, 4, 8);
    g->addWidget(Montant_reglement, 5, 8);
    txtDepassement = Etiquette(bloc, "txtDépassement", QString());
    g->addWidget(txtDepassement, 4, 10);
    rappel_ID = Champ(bloc, "rappel_ID");
    rappel_ID->setMaximumWidth(60);
    modif_forfait = Bouton(bloc, "modif_forfait", QStringLiteral("I.D"));
    Forfait = Nomme(new QCheckBox(bloc), QStringLiteral("Forfait"));
    auto* deplacement = new QHBoxLayout;
    deplacement->addWidget(modif_forfait);
    deplacement->addWidget(Forfait);
    deplacement->addWidget(rappel_ID);
    g->addLayout(deplacement, 4, 12);
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        KM[k] = ChampSaisi(bloc, "");
        KM[k]->setObjectName(QStringLiteral("KM%1").arg(i + 1));
        KM[k]->setAlignment(Qt::AlignRight);
        KM[k]->setMaximumWidth(50);
        modif_km[k] = Bouton(bloc, "", QStringLiteral("IK"));
        modif_km[k]->setObjectName(QStringLiteral("modif_km%1").arg(i));
        Total_km[k] = Champ(bloc, "", true);
        Total_km[k]->setObjectName(QStringLiteral("Total_km%1").arg(i + 1));
        Total_km[k]->setMaximumWidth(70);
        g->addWidget(modif_km[k], 4 + i, 14);
        g->addWidget(KM[k], 4 + i, 15);
        g->addWidget(Total_km[k], 4 + i, 16);
    }
    DU_Date = Champ(bloc, "DU_Date", true);
    DU = Champ(bloc, "DU", true);
    DU->hide();
    LabelMonnaie = Etiquette(bloc, "LabelMonnaie", QStringLiteral("Euros"));
    btChangeMonnaie = Bouton(bloc, "btChangeMonnaie", QStringLiteral("€/F"));
    auto* total = new QVBoxLayout;
    total->addWidget(DU_Date);
    total->addWidget(DU);
    auto* monnaie = new QHBoxLayout;
    monnaie->addWidget(LabelMonnaie);
    monnaie->addWidget(btChangeMonnaie);
    total->addLayout(monnaie);
    g->addLayout(total, 4, 17, 3, 1);
    for (const char* nom : {"Trait1", "Trait2"}) {
        auto* t = Trait(bloc, QString::fromLatin1(nom), false);
        t->hide();
        m_traits << t;
    }
    g->setColumnStretch(2, 1);
    return bloc;
}

QWidget* FSOINS::basDeFeuille() {
    auto* bloc = new QWidget(Shape2);
    auto* l = new QHBoxLayout(bloc);
    l->setContentsMargins(0, 0, 0, 0);

    Frame1 = Nomme(
        new QGroupBox(QStringLiteral("Actes selon Nomenclature Générale des Actes Professionnels"), bloc),
        QStringLiteral("Frame1"));
    auto* c = new QGridLayout(Frame1);
    OptChoixListe[0] =
        Nomme(new QRadioButton(QStringLiteral("Actes "), Frame1), QStringLiteral("OptChoixListe0"));
    OptChoixListe[1] =
        Nomme(new QRadioButton(QStringLiteral("Actes composés"), Frame1), QStringLiteral("OptChoixListe1"));
    auto* choix = new QHBoxLayout;
    choix->addWidget(OptChoixListe[0]);
    choix->addWidget(OptChoixListe[1]);
    choix->addStretch();
    c->addLayout(choix, 0, 0);
    fpListe_Actes = Nomme(
        new ListeFeuilleVue({QStringLiteral("Libellé"), QStringLiteral("Acte"), QStringLiteral("Montant "),
                             QStringLiteral("Base"), QStringLiteral("Lettre")},
                            Frame1),
        QStringLiteral("fpListe_Actes"));
    fpListe_Actes->setColumnHidden(3, true);
    fpListe_Actes->setColumnHidden(4, true);
    fpListActesComposes = Nomme(
        new ListeFeuilleVue(
            {QStringLiteral("Libellé"), QStringLiteral("Cotation"), QStringLiteral("Dépassement")}, Frame1),
        QStringLiteral("fpListActesComposes"));
    // 1650 twips.
    for (ListeFeuilleVue* v : {fpListe_Actes, fpListActesComposes})
        v->setFixedSize(330, 110);
    c->addWidget(fpListe_Actes, 1, 0);
    c->addWidget(fpListActesComposes, 1, 0);
    auto* catalogue = new QGridLayout;
    acte_nouveau = Bouton(Frame1, "acte_nouveau", QStringLiteral("Nouveau"));
    acte_modifier = Bouton(Frame1, "acte_modifier", QStringLiteral("Modifier"));
    acte_supprimer = Bouton(Frame1, "acte_supprimer", QStringLiteral("Supprimer"));
    acte_ajout = Bouton(Frame1, "acte_ajout", QStringLiteral("Ajout sur F.soins"));
    acte_moins = Bouton(Frame1, "acte_moins", QStringLiteral("Supp. sur F.soins"));
    btRAZ_Cotation = Bouton(Frame1, "btRAZ_Cotation", QStringLiteral("R.A.Z."));
    catalogue->addWidget(acte_nouveau, 0, 0);
    catalogue->addWidget(acte_modifier, 1, 0);
    catalogue->addWidget(acte_supprimer, 2, 0);
    catalogue->addWidget(acte_ajout, 0, 1);
    catalogue->addWidget(acte_moins, 1, 1);
    catalogue->addWidget(btRAZ_Cotation, 2, 1);
    c->addLayout(catalogue, 1, 1);
    l->addWidget(Frame1);

    Frame2 = Nomme(new QGroupBox(bloc), QStringLiteral("Frame2"));
    auto* o = new QGridLayout(Frame2);
    Label_ACC_DC = Etiquette(Frame2, "Label_ACC_DC", QStringLiteral("Accident dr. commun"));
    Accident_DC_OUI =
        Nomme(new QRadioButton(QStringLiteral("O&ui"), Frame2), QStringLiteral("Accident_DC_OUI"));
    Accident_DC_NON =
        Nomme(new QRadioButton(QStringLiteral("&Non"), Frame2), QStringLiteral("Accident_DC_NON"));
    Code_LIEU = Nomme(new QCheckBox(QStringLiteral("Acte sur place"), Frame2), QStringLiteral("Code_LIEU"));
    CarnetMedical =
        Nomme(new QCheckBox(QStringLiteral("Prés. carnet méd."), Frame2), QStringLiteral("CarnetMedical"));
    chkEnvoiDiffere =
        Nomme(new QCheckBox(QStringLiteral("Envoi différé"), Frame2), QStringLiteral("chkEnvoiDiffere"));
    o->addWidget(Label_ACC_DC, 0, 0, 1, 2);
    o->addWidget(Accident_DC_OUI, 1, 0);
    o->addWidget(Accident_DC_NON, 1, 1);
    o->addWidget(Code_LIEU, 2, 0, 1, 2);
    o->addWidget(CarnetMedical, 3, 0, 1, 2);
    o->addWidget(chkEnvoiDiffere, 4, 0, 1, 2);
    l->addWidget(Frame2);

    Frame_reglt =
        Nomme(new QGroupBox(QStringLiteral("Mode de règlement"), bloc), QStringLiteral("Frame_reglt"));
    auto* r = new QGridLayout(Frame_reglt);
    Liste_reglt = Nomme(new ListeFeuilleVue({QStringLiteral("Libellé"), QStringLiteral("Code")}, Frame_reglt),
                        QStringLiteral("Liste_reglt"));
    Liste_reglt->setColumnHidden(1, true);
    Liste_reglt->horizontalHeader()->hide();
    Liste_reglt->setFixedWidth(170);
    mode_nouveau = Bouton(Frame_reglt, "mode_nouveau", QStringLiteral("Nouveau"));
    Mode_supprimer = Bouton(Frame_reglt, "Mode_supprimer", QStringLiteral("Supprimer"));
    r->addWidget(Liste_reglt, 0, 0, 1, 2);
    r->addWidget(mode_nouveau, 1, 0);
    r->addWidget(Mode_supprimer, 1, 1);
    l->addWidget(Frame_reglt);

    auto* commandes = new QVBoxLayout;
    Bouton_tiersPayant = Bouton(bloc, "Bouton_tiersPayant", QStringLiteral("&Tiers Payant"));
    Bouton_RMO = Bouton(bloc, "Bouton_RMO", QStringLiteral("&R.M.O"));
    Bouton_RMO->setEnabled(false);
    btPayeur = Bouton(bloc, "btPayeur", QStringLiteral("Payeu&r"));
    btPayeur->hide();
    bouton_exo = Bouton(bloc, "bouton_exo", QStringLiteral("&Exonérations"));
    Validation = Bouton(bloc, "Validation", QStringLiteral("&Ok"));
    Bouton_annul = Bouton(bloc, "Bouton_annul", QStringLiteral("&Annuler"));
    for (QPushButton* b : {Bouton_tiersPayant, Bouton_RMO, btPayeur, bouton_exo})
        commandes->addWidget(b);
    commandes->addStretch();
    commandes->addWidget(Validation);
    commandes->addWidget(Bouton_annul);
    l->addLayout(commandes);
    return bloc;
}

void FSOINS::afficher() {
    const FeuilleSoins& f = m_f;
    setWindowTitle(f.Caption);
    for (std::size_t i = 0; i < Ent_feuille.size(); ++i)
        if (Ent_feuille[i]) Ent_feuille[i]->setText(f.Ent_feuille[i]);
    Lab_MedRef->setVisible(f.Lab_MedRefVisible);
    Bouton_IRIS->setVisible(f.Bouton_IRISVisible);
    afficherBoutonsDialogues();
    if (m_ctx.requete.CategoriePS != u"AM") Bouton_ArretTravail->setVisible(f.Bouton_ArretTravailVisible);
    Frame_Prescripteurs->setVisible(f.Frame_PrescripteursVisible);
    ChkPrescripteurSalarie->setVisible(f.ChkPrescripteurSalarieVisible);
    {
        const QSignalBlocker b1(fpComboPrescripteurs);
        fpComboPrescripteurs->vider();
        for (const QStringList& l : f.fpComboPrescripteurs.Lignes)
            fpComboPrescripteurs->ajouterLigne(l.join(u'\t'));
        fpComboPrescripteurs->setCurrentIndex(f.fpComboPrescripteurs.Selection);
        const QSignalBlocker b2(radio);
        radio->clear();
        radio->addItems(f.radio);
        radio->setCurrentIndex(f.radioSelection);
    }
    if (m_ctx.requete.CategoriePS != u"AM") radio->setVisible(f.radioVisible);
    Nom_patient->setText(f.NomPatient);
    Prenom_patient->setText(f.PrenomPatient);
    Texte(TxtNomPat, f.NomPatient);
    Texte(TxtPrenomPat, f.PrenomPatient);

    Texte(Date, f.Date);
    Date->setEnabled(f.DateActive);
    Date->setVisible(f.DateVisible);
    {
        // The dates of the acts once there are several: filled as the sheet
        // holds them, the selection set without the selection handler.
        const QSignalBlocker b(fpDate);
        QStringList lignes;
        for (int i = 0; i < fpDate->count(); ++i)
            lignes << fpDate->itemText(i);
        if (lignes != f.fpDate) {
            fpDate->clear();
            fpDate->addItems(f.fpDate);
        }
        fpDate->setCurrentIndex(f.fpDateSelection < fpDate->count() ? f.fpDateSelection : -1);
    }
    fpDate->setVisible(f.fpDateVisible);
    // With several dates the sheet's totals show beside those of the date.
    Montant_reglement->setVisible(f.fpDateVisible);
    DU->setVisible(f.fpDateVisible);
    for (QFrame* t : m_traits)
        if (t->objectName() == u"Trait1" || t->objectName() == u"Trait2") t->setVisible(f.fpDateVisible);
    Bouton_Date_Origine_Prescription->setVisible(f.Bouton_Date_Origine_PrescriptionVisible);
    Bouton_Date_Origine_Prescription->setToolTip(f.Bouton_Date_Origine_PrescriptionInfo);
    Cotation->setText(f.Cotation);
    txtDepassement->setText(f.txtDepassement);
    Texte(Ordonnance, f.Ordonnance);
    Texte(Sortie, f.Sortie);
    Texte(Arret1, f.Arret1);
    Texte(Arret2, f.Arret2);
    Bouton_ArretTravail->setText(f.Bouton_ArretTravail);
    Texte(Montant_reglement_Date, f.Montant_reglement_Date);
    Texte(Montant_reglement, f.Montant_reglement);
    Texte(rappel_ID, f.rappel_ID);
    Texte(DU_Date, f.DU_Date);
    Texte(DU, f.DU);
    // The kinds of the travel allowances are those of the templates.
    modif_forfait->setText(f.LigneID.at(0).Code);
    {
        const QSignalBlocker b(Forfait);
        Forfait->setChecked(f.Forfait != 0);
    }
    const std::array<const std::vector<IndemniteKilometrique>*, 3> genres = {&f.LigneIK1, &f.LigneIK2,
                                                                             &f.LigneIK3};
    const std::array<const QString*, 3> km = {&f.KM1, &f.KM2, &f.KM3};
    const std::array<const QString*, 3> totaux = {&f.Total_km1, &f.Total_km2, &f.Total_km3};
    for (std::size_t k = 0; k < 3; ++k) {
        modif_km[k]->setText(genres[k]->empty() ? QString() : genres[k]->front().Code);
        Texte(KM[k], *km[k]);
        Texte(Total_km[k], *totaux[k]);
    }
    Label18->setText(f.Label18);
    LabelMonnaie->setText(f.MonnaieFSE != 0 ? QStringLiteral("Euros") : QStringLiteral("Francs"));
    btChangeMonnaie->setVisible(f.btChangeMonnaieVisible);
    btChangeMonnaie->setEnabled(f.btChangeMonnaieActif);
    Bouton_tiersPayant->setEnabled(f.Bouton_tiersPayantActif);

    {
        const QSignalBlocker b1(OptChoixListe[0]);
        const QSignalBlocker b2(OptChoixListe[1]);
        OptChoixListe[f.ChoixListeActes == 1 ? 1 : 0]->setChecked(true);
    }
    afficherBoutonsCatalogue();
    fpListe_Actes->afficher();
    fpListActesComposes->afficher();
    Liste_reglt->afficher();
    if (f.Liste_regltHauteur > 0) Liste_reglt->setFixedHeight(f.Liste_regltHauteur / 15);
    Frame_reglt->setEnabled(f.Frame_regltActif);
    mode_nouveau->setVisible(f.mode_nouveauVisible);
    Mode_supprimer->setVisible(f.Mode_supprimerVisible);

    const QSignalBlocker b3(Code_LIEU);
    Code_LIEU->setChecked(f.Code_LIEU);
    {
        const QSignalBlocker b4(Accident_DC_OUI);
        const QSignalBlocker b5(Accident_DC_NON);
        Accident_DC_OUI->setChecked(f.Accident_DC_OUI);
        Accident_DC_NON->setChecked(f.Accident_DC_NON);
    }
}

void FSOINS::PresentationAuxiliaireMedical() {
    const int profondeur = screen() ? screen()->depth() : 0;
    blocRadio->hide();
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label16, Ordonnance, Label17, Sortie, numerosColonnes[2],
                                         numerosColonnes[3], numerosColonnes[9], Bouton_ArretTravail})
        w->hide();
    for (const char* nom : {"Line4", "Line5"})
        if (auto* t = findChild<QFrame*>(QString::fromLatin1(nom))) t->hide();
    for (const LibelleAuxiliaire& l : kLibellesAuxiliaire)
        if (auto* e = findChild<QLabel*>(QString::fromLatin1(l.controle)))
            e->setText(QString::fromUtf8(l.auxiliaire));
    Label1->setStyleSheet(QStringLiteral("background-color: %1;").arg(Rgb(kOrange)));
    if (TraitsOrangeAuxiliaire(profondeur)) {
        const QString orange = QStringLiteral("color: %1;").arg(Rgb(kOrange));
        for (QLabel* e : {Label2, Label3, Label4, Label5, Label6, Label13, Label21})
            e->setStyleSheet(orange);
        for (QLabel* n : numerosColonnes)
            n->setStyleSheet(orange);
        Shape1->setStyleSheet(QStringLiteral("#Shape1 { border: 1px solid %1; }").arg(Rgb(kOrange)));
        for (QFrame* t : m_traits)
            t->setStyleSheet(QStringLiteral("#%1 { color: %2; border: 1px solid %2; }")
                                 .arg(t->objectName(), Rgb(kOrange)));
    }
    Label12->setMinimumHeight(48); // 720 twips
}

void FSOINS::PresentationModeManuel() {
    const int profondeur = screen() ? screen()->depth() : 0;
    const QString couleur = Rgb(CouleurModeManuel(profondeur));
    Shape2->setStyleSheet(
        QStringLiteral("#Shape2 { background-color: %1; border: 1px solid %1; }").arg(couleur));
    // Every control drawn on the sheet's colour takes the paper sheet's.
    QList<QWidget*> controles = {Lab_MedRef,
                                 Bouton_IRIS,
                                 Bouton_Date_Elab_FSE,
                                 Bouton_Date_Origine_Prescription,
                                 Bouton_ArretTravail,
                                 Bouton_Historique,
                                 Bouton_GestionPrescripteurs,
                                 modif_forfait,
                                 btChangeMonnaie,
                                 ChkPrescripteurSalarie,
                                 chkActesEnSerie,
                                 Frame_Prescripteurs,
                                 rappel_ID,
                                 Montant_reglement_Date,
                                 Montant_reglement,
                                 DU_Date,
                                 DU,
                                 LabelMonnaie};
    for (QLabel* e : Ent_feuille)
        if (e) controles << e;
    for (QPushButton* b : modif_km)
        controles << b;
    for (QLineEdit* t : Total_km)
        controles << t;
    for (QLabel* e : findChildren<QLabel*>()) {
        const QString nom = e->objectName();
        if (nom.startsWith(QStringLiteral("Label")) && nom != u"Label1" && nom != u"Label2" &&
            nom != u"LabelMonnaie")
            controles << e;
    }
    for (QWidget* w : controles) {
        w->setAutoFillBackground(true);
        w->setStyleSheet(w->styleSheet() + QStringLiteral(" background-color: %1;").arg(couleur));
    }
}

void FSOINS::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Form_Activate();
}

bool FSOINS::Controler() {
    if (!m_controle) m_controle = ControleActivation(m_ctx);
    return *m_controle;
}

void FSOINS::Form_Activate() {
    if (m_activee) return;
    m_activee = true;
    const bool ouverte = Controler();
    // The host's pre-coded cotation becomes act lines once the coverage
    // questions are answered.
    if (ouverte) {
        SuiteActivation(m_ctx);
        InterpreterCotationPrecodee(m_ctx);
    }
    afficher();
    if (!ouverte) {
        // Closed once the showing is over: a dialog cannot end before its
        // modal loop has started.
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
        return;
    }
    if (m_f.fpListe_Actes.Lignes.isEmpty()) acte_nouveau->setFocus();
}

void FSOINS::closeEvent(QCloseEvent* e) {
    if (!FermetureFeuille(m_ctx)) {
        e->ignore();
        return;
    }
    e->accept();
    done(QDialog::Rejected);
}

void FSOINS::Bouton_Annul_Click() {
    AnnulationFeuille(m_ctx);
    done(QDialog::Rejected);
}

void FSOINS::reject() {
    if (m_f.FermetureSansQuestion) {
        done(QDialog::Rejected);
        return;
    }
    Bouton_Annul_Click();
}

void FSOINS::Validation_Click() {
    ServicesValidation services;
    services.MajLabelBoutonTP = [this] { MajLabelBoutonTP(); };
    switch (ValidationFeuille(m_ctx, m_f, services)) {
    case IssueValidation::DejaEnCours:
        QApplication::beep();
        return;
    case IssueValidation::Terminee:
    case IssueValidation::FormatageEchoue:
        // Answered: the window closes without the abandon question.
        m_f.FermetureSansQuestion = true;
        done(QDialog::Accepted);
        return;
    case IssueValidation::Refusee:
    case IssueValidation::NonEnregistree:
        afficher();
        return;
    }
}
