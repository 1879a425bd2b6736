// What the care-sheet window shows of the sheet, and how it looks for a
// medical auxiliary or a sheet entered by hand.
#include "caresheet/ListesFeuille.h"
#include "caresheet/PresentationFeuille.h"
#include "caresheet/ui/feuille/ElementsFeuille.h"
#include "caresheet/ui/feuille/FSOINS.h"
#include "common/ContexteExecution.h"
#include "common/ui/ListeColonnes.h"
#include "tariff/FeuilleSoins.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>

using namespace elements;

// Copies the sheet to the controls, in that direction only; handlers change m_f first and then
// call this. f is m_f itself, not a copy, so a control signal that writes to m_f during the
// refresh would change the values still to be read. This is why the controls with such handlers
// are filled under a QSignalBlocker.
void FSOINS::afficher() {
    const FeuilleSoins& f = m_f;
    setWindowTitle(f.Caption);
    // entete() creates no label for index 6, hence the null test.
    for (std::size_t i = 0; i < Ent_feuille.size(); ++i)
        if (Ent_feuille[i]) Ent_feuille[i]->setText(f.Ent_feuille[i]);
    Lab_MedRef->setVisible(f.Lab_MedRefVisible);
    Bouton_IRIS->setVisible(f.Bouton_IRISVisible);
    afficherBoutonsDialogues();
    // PresentationAuxiliaireMedical() hides this button for good; setting its visibility here for
    // "AM" would bring it back at the next refresh. The same holds for radio below.
    if (m_ctx.requete.CategoriePS != u"AM") Bouton_ArretTravail->setVisible(f.Bouton_ArretTravailVisible);
    Frame_Prescripteurs->setVisible(f.Frame_PrescripteursVisible);
    ChkPrescripteurSalarie->setVisible(f.ChkPrescripteurSalarieVisible);
    {
        // Without the blocker, emptying the combo would send index -1 to the handler set in
        // construire(), which stores it in m_f.fpComboPrescripteurs.Selection, and the selection
        // read further down would be lost.
        const QSignalBlocker b1(fpComboPrescripteurs);
        fpComboPrescripteurs->vider();
        for (const QStringList& l : f.fpComboPrescripteurs.Lignes)
            fpComboPrescripteurs->ajouterLigne(l.join(u'\t'));
        fpComboPrescripteurs->setCurrentIndex(f.fpComboPrescripteurs.Selection);
        // Same trap as above: clear() would overwrite radioSelection with -1, and addItems would
        // then make it 0.
        const QSignalBlocker b2(radio);
        radio->clear();
        radio->addItems(f.radio);
        radio->setCurrentIndex(f.radioSelection);
    }
    if (m_ctx.requete.CategoriePS != u"AM") radio->setVisible(f.radioVisible);
    // The name goes both to the labels and to the entry boxes, which share the same grid cells, so
    // whichever pair is visible is up to date.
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
        // An unchanged list is left alone; only a real difference costs a rebuild.
        if (lignes != f.fpDate) {
            fpDate->clear();
            fpDate->addItems(f.fpDate);
        }
        // An index past the end becomes -1, no selection: with two dates, 1 is kept and 2 gives
        // -1.
        fpDate->setCurrentIndex(f.fpDateSelection < fpDate->count() ? f.fpDateSelection : -1);
    }
    fpDate->setVisible(f.fpDateVisible);
    // With several dates the sheet's totals show beside those of the date.
    Montant_reglement->setVisible(f.fpDateVisible);
    DU->setVisible(f.fpDateVisible);
    // Only these two lines go with the totals; m_traits also holds others, such as Line2_2, which
    // must stay as they are.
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
    // The three arrays run in step with modif_km, KM and Total_km: index 0 is IK1, index 2 is IK3.
    // They hold pointers, so nothing is copied from the sheet.
    const std::array<const std::vector<IndemniteKilometrique>*, 3> genres = {&f.LigneIK1, &f.LigneIK2,
                                                                             &f.LigneIK3};
    const std::array<const QString*, 3> km = {&f.KM1, &f.KM2, &f.KM3};
    const std::array<const QString*, 3> totaux = {&f.Total_km1, &f.Total_km2, &f.Total_km3};
    for (std::size_t k = 0; k < 3; ++k) {
        // A kind without any entry gets an empty caption, since front() on an empty vector is
        // undefined.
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
        // Checking one radio button unchecks the other and both emit, so both are blocked.
        const QSignalBlocker b1(OptChoixListe[0]);
        const QSignalBlocker b2(OptChoixListe[1]);
        // Only the value 1 selects the composed acts; 0 or any other value falls back to the plain
        // list.
        OptChoixListe[f.ChoixListeActes == 1 ? 1 : 0]->setChecked(true);
    }
    afficherBoutonsCatalogue();
    fpListe_Actes->afficher();
    fpListActesComposes->afficher();
    Liste_reglt->afficher();
    // The sheet keeps this height in twips, 15 to the pixel: 1650 gives 110. Zero or less leaves
    // the present height.
    if (f.Liste_regltHauteur > 0) Liste_reglt->setFixedHeight(f.Liste_regltHauteur / 15);
    Frame_reglt->setEnabled(f.Frame_regltActif);
    mode_nouveau->setVisible(f.mode_nouveauVisible);
    Mode_supprimer->setVisible(f.Mode_supprimerVisible);

    const QSignalBlocker b3(Code_LIEU);
    Code_LIEU->setChecked(f.Code_LIEU);
    {
        const QSignalBlocker b4(Accident_DC_OUI);
        const QSignalBlocker b5(Accident_DC_NON);
        // Qt ignores unchecking the checked button of an exclusive pair. Going from yes to no,
        // this line changes nothing and it is checking Accident_DC_NON that clears it.
        Accident_DC_OUI->setChecked(f.Accident_DC_OUI);
        Accident_DC_NON->setChecked(f.Accident_DC_NON);
    }
}

// Hides and recolours controls already built, so it must come after construire(). It has no way
// back: nothing here shows the hidden controls again.
void FSOINS::PresentationAuxiliaireMedical() {
    // Without a screen the depth counts as 0.
    const int profondeur = screen() ? screen()->depth() : 0;
    blocRadio->hide();
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label16, Ordonnance, Label17, Sortie, numerosColonnes[2],
                                         numerosColonnes[3], numerosColonnes[9], Bouton_ArretTravail})
        w->hide();
    for (const char* nom : {"Line4", "Line5"})
        if (auto* t = findChild<QFrame*>(QString::fromLatin1(nom))) t->hide();
    // The table finds its labels by object name, so renaming a label in the construction code
    // silently leaves it with its first text.
    for (const LibelleAuxiliaire& l : kLibellesAuxiliaire)
        if (auto* e = findChild<QLabel*>(QString::fromLatin1(l.controle)))
            e->setText(QString::fromUtf8(l.auxiliaire));
    Label1->setStyleSheet(QStringLiteral("background-color: %1;").arg(Rgb(kOrange)));
    if (TraitsOrangeAuxiliaire(profondeur)) {
        const QString orange = QStringLiteral("color: %1;").arg(Rgb(kOrange));
        // setStyleSheet replaces what a label had. Run after PresentationModeManuel(), this would
        // wipe the background given there to labels such as Label3; that function appends, so it
        // has to come second.
        for (QLabel* e : {Label2, Label3, Label4, Label5, Label6, Label13, Label21})
            e->setStyleSheet(orange);
        for (QLabel* n : numerosColonnes)
            n->setStyleSheet(orange);
        Shape1->setStyleSheet(QStringLiteral("#Shape1 { border: 1px solid %1; }").arg(Rgb(kOrange)));
        // The selector on the object name keeps the border on the line itself.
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
    // Names are compared whole, so Label12 is taken while Label1 and Label2 keep their own look.
    // LabelMonnaie is left out because the list above already has it.
    for (QLabel* e : findChildren<QLabel*>()) {
        const QString nom = e->objectName();
        if (nom.startsWith(QStringLiteral("Label")) && nom != u"Label1" && nom != u"Label2" &&
            nom != u"LabelMonnaie")
            controles << e;
    }
    for (QWidget* w : controles) {
        w->setAutoFillBackground(true);
        // Appending keeps earlier rules, such as the red of Ent_feuille[5]. It works only on
        // sheets made of bare declarations; after a "#name { }" block the added text would not
        // parse. Bare declarations also reach child widgets, so Frame_Prescripteurs passes the
        // colour on to its contents.
        w->setStyleSheet(w->styleSheet() + QStringLiteral(" background-color: %1;").arg(couleur));
    }
}
