// How the care-sheet window is put together: its heading, its right-hand
// block, the patient, the foot of the sheet and their tool tips.
#include "caresheet/PresentationFeuille.h"
#include "caresheet/ui/feuille/ElementsFeuille.h"
#include "caresheet/ui/feuille/FSOINS.h"
#include "common/ui/ListeColonnes.h"
#include "tariff/FeuilleSoins.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace elements;

// Each section method creates its controls, stores them in members and returns one widget to place
// here. Tool tips and connections come last because they go through those members, which are set
// only once every section has been built. Qt's parent links own all the widgets, so nothing is
// deleted by hand.
void FSOINS::construire() {
    Shape2 = Nomme(new QFrame(this), QStringLiteral("Shape2"));
    Shape2->setAutoFillBackground(true);
    // The selector limits the colour to Shape2; a bare declaration would spread to every control
    // inside it.
    Shape2->setStyleSheet(QStringLiteral("#Shape2 { background-color: %1; }").arg(Rgb(kCouleurFeuille)));
    auto* feuille = new QVBoxLayout(Shape2);
    feuille->setContentsMargins(6, 6, 6, 6);
    feuille->setSpacing(4);
    auto* haut = new QHBoxLayout;
    // The heading takes three fifths of the spare width, the right-hand block two.
    haut->addWidget(entete(), 3);
    haut->addWidget(blocDroit(), 2);
    feuille->addLayout(haut);
    feuille->addWidget(patient());
    feuille->addWidget(tableActes());
    feuille->addWidget(basDeFeuille());
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    // The window keeps to the size its contents ask for: it shrinks or grows as controls are
    // hidden or shown, and the user cannot resize it.
    principal->setSizeConstraint(QLayout::SetFixedSize);
    principal->addWidget(Shape2);
    infobulles();

    connect(Bouton_annul, &QPushButton::clicked, this, &FSOINS::Bouton_Annul_Click);
    connect(Validation, &QPushButton::clicked, this, &FSOINS::Validation_Click);
    // This handler and the next store the index as it comes, -1 included. Code that empties or
    // refills either combo must block its signals, as afficher() does, or the sheet loses its
    // selection.
    connect(radio, &QComboBox::currentIndexChanged, this, [this](int i) { m_f.radioSelection = i; });
    connect(fpComboPrescripteurs, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_f.fpComboPrescripteurs.Selection = i; });
    // These two boxes write to the sheet on every change, by the user or by the program;
    // afficher() itself does not set them back from it.
    connect(chkEnvoiDiffere, &QCheckBox::toggled, this, [this](bool b) { m_f.chkEnvoiDiffere = b; });
    connect(chkActesEnSerie, &QCheckBox::toggled, this, [this](bool b) { m_f.chkActesEnSerie = b; });
    connecterDialogues();
    connecterSaisie();
}

// The tool tips the controls carry at design.
void FSOINS::infobulles() {
    // The array copies the pointers as they stand now, and each one is dereferenced in the loop
    // below. A control added here must therefore be created by one of the sections first.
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
    // The tips are plain char literals with accents, so they are decoded as UTF-8.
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
        // The name depends on i, so it is set once the label exists.
        e->setObjectName(QStringLiteral("Ent_feuille%1").arg(i));
        // Each entry keeps to one line, so a long one widens the heading instead of folding.
        e->setWordWrap(false);
        Ent_feuille[static_cast<std::size_t>(i)] = e;
        l->addWidget(e);
    }
    // Written without a selector so that PresentationModeManuel() can append a background to it.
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

// Stacks the radiation block, the sick leave and the prescriber from top to bottom. The first and
// the last have a container of their own, so that each can be shown or hidden in one call.
QWidget* FSOINS::blocDroit() {
    auto* bloc = new QWidget(Shape2);
    auto* l = new QVBoxLayout(bloc);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);

    // PresentationAuxiliaireMedical() hides this widget, which takes the labels, the combo and the
    // line below them away together.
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
    // Lines listed in m_traits are recoloured for a medical auxiliary through their object name,
    // so each one needs a name.
    m_traits << trait;
    r->addWidget(trait);
    l->addWidget(blocRadio);

    Label6 = Etiquette(bloc, "Label6", QStringLiteral("ARRÊT DE TRAVAIL"));
    Label7 = Etiquette(bloc, "Label7", QStringLiteral("prescrit par le médecin"));
    auto* arret = new QHBoxLayout;
    Label9 = Etiquette(bloc, "Label9", QStringLiteral("Nombre de jours"));
    Arret1 = ChampSaisi(bloc, "Arret1");
    // Two characters at most, so 99 days is the longest leave that can be typed.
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
    // The title row is built second but added first, so it stands above the number of days.
    l->addLayout(ligneArret);
    l->addLayout(arret);

    Frame_Prescripteurs = Nomme(new QFrame(bloc), QStringLiteral("Frame_Prescripteurs"));
    auto* p = new QGridLayout(Frame_Prescripteurs);
    p->setContentsMargins(0, 0, 0, 0);
    Label21 = Etiquette(Frame_Prescripteurs, "Label21", QStringLiteral("Identification du PRESCRIPTEUR"));
    fpComboPrescripteurs =
        Nomme(new ListeColonnes(Frame_Prescripteurs), QStringLiteral("fpComboPrescripteurs"));
    // Column order matters outside this method: Bouton_GestionPrescripteurs_Click() finds the
    // chosen prescriber again by the number in column 1, counted from 0.
    fpComboPrescripteurs->definirColonnes(
        {QStringLiteral("Nom du Médecin"), QStringLiteral("N° Identif."), QStringLiteral("Spécialité")}, 0);
    Bouton_GestionPrescripteurs =
        Bouton(Frame_Prescripteurs, "Bouton_GestionPrescripteurs", QStringLiteral("..."));
    chkActesEnSerie = Nomme(new QCheckBox(QStringLiteral("Actes en série"), Frame_Prescripteurs),
                            QStringLiteral("chkActesEnSerie"));
    // This box has its own visibility flag in the sheet, apart from the frame's: it shows only
    // when both are set.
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
    // The boxes start hidden behind the labels of the same cells. afficher() fills both pairs but
    // leaves their visibility alone, so code that shows the boxes has to hide the labels, or they
    // overlap.
    TxtNomPat->hide();
    TxtPrenomPat->hide();
    Label12 = Etiquette(
        bloc, "Label12",
        QStringLiteral("(A remplir par le médecin               selon les indications de l'interessé)"));
    // A copy of the label's font with only the bold removed, so family and size stay as they were.
    QFont petite = Label12->font();
    petite.setBold(false);
    Label12->setFont(petite);
    l->addWidget(Label4, 0, 0);
    l->addWidget(Nom_patient, 0, 1);
    l->addWidget(TxtNomPat, 0, 1);
    l->addWidget(Prenom_patient, 0, 2);
    l->addWidget(TxtPrenomPat, 0, 2);
    l->addWidget(Label12, 0, 3);
    // The last column takes the spare width, which keeps the names next to their label.
    l->setColumnStretch(3, 1);
    return bloc;
}

// Lays out four blocks from left to right: the catalogue of acts, the options of the sheet, the
// payment modes and the command buttons.
QWidget* FSOINS::basDeFeuille() {
    auto* bloc = new QWidget(Shape2);
    auto* l = new QHBoxLayout(bloc);
    l->setContentsMargins(0, 0, 0, 0);

    Frame1 = Nomme(
        new QGroupBox(QStringLiteral("Actes selon Nomenclature Générale des Actes Professionnels"), bloc),
        QStringLiteral("Frame1"));
    auto* c = new QGridLayout(Frame1);
    // Radio buttons with the same parent exclude each other. These two belong to Frame1 and the
    // accident pair to Frame2, so the two choices stay independent.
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
    // Columns count from 0, so Base and Lettre are hidden. They stay in the view's columns, and
    // inserting one before them would shift these indexes.
    fpListe_Actes->setColumnHidden(3, true);
    fpListe_Actes->setColumnHidden(4, true);
    fpListActesComposes = Nomme(
        new ListeFeuilleVue(
            {QStringLiteral("Libellé"), QStringLiteral("Cotation"), QStringLiteral("Dépassement")}, Frame1),
        QStringLiteral("fpListActesComposes"));
    // 1650 twips.
    for (ListeFeuilleVue* v : {fpListe_Actes, fpListActesComposes})
        v->setFixedSize(330, 110);
    // Both lists sit in the same cell and are meant to be seen one at a time. Their equal fixed
    // size keeps the layout still when one replaces the other.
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
    // Only the wording shows; the code remains in hidden column 1. With a single visible column
    // the header is dropped too.
    Liste_reglt->setColumnHidden(1, true);
    Liste_reglt->horizontalHeader()->hide();
    // Only the width is fixed here; afficher() sets the height when the sheet gives one.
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
    // Disabled until afficherBoutonsDialogues() sets it from the sheet, which turns it on while an
    // act is subject to RMO.
    Bouton_RMO->setEnabled(false);
    btPayeur = Bouton(bloc, "btPayeur", QStringLiteral("Payeu&r"));
    // A hidden widget takes no room in a layout, so no gap shows between its neighbours.
    btPayeur->hide();
    bouton_exo = Bouton(bloc, "bouton_exo", QStringLiteral("&Exonérations"));
    Validation = Bouton(bloc, "Validation", QStringLiteral("&Ok"));
    Bouton_annul = Bouton(bloc, "Bouton_annul", QStringLiteral("&Annuler"));
    for (QPushButton* b : {Bouton_tiersPayant, Bouton_RMO, btPayeur, bouton_exo})
        commandes->addWidget(b);
    // The stretch pushes Ok and Annuler to the bottom, away from the buttons that open dialogs.
    commandes->addStretch();
    commandes->addWidget(Validation);
    commandes->addWidget(Bouton_annul);
    l->addLayout(commandes);
    return bloc;
}
