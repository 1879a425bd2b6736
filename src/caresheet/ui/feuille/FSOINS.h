#pragma once
// The care-sheet window of SFC, SFI and SFV, drawn like the practitioner's
// part of the paper care sheet. A thin view over the run's sheet
// (FeuilleSoins): the loading fills the sheet before the window is shown, the
// first showing runs the activation, and the controls show the sheet's
// values. Control names are those the rest of the program and the scripts
// use; a control array's element n is named with n appended
// ("Ent_feuille4", "modif_km0").
#include "caresheet/ui/feuille/ChampFeuille.h"
#include "caresheet/ui/feuille/ListeFeuilleVue.h"

#include <QDialog>
#include <array>
#include <optional>

class ListeColonnes;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
struct ContexteExecution;
struct FeuilleSoins;

class FSOINS : public QDialog {
    Q_OBJECT
public:
    // Loads the run's sheet (the loading never answers the host but for the
    // failure answer it writes first).
    explicit FSOINS(ContexteExecution& ctx, QWidget* parent = nullptr);
    // The refusals of the first activation, once: false when the sheet was
    // refused (its box shown, its answer written); it is then never shown.
    bool Controler();

    // Heading.
    QFrame* Shape1;
    QFrame* Shape2;
    QLabel *Label1, *Label2;
    std::array<QLabel*, 8> Ent_feuille{}; // 6 unused
    QLabel* Lab_MedRef;
    QPushButton *Bouton_Date_Elab_FSE, *Bouton_IRIS;
    // Radiation, work stoppage and prescriber.
    QWidget* blocRadio;
    QLabel *Label3, *Label8;
    QComboBox* radio;
    QLabel *Label6, *Label7, *Label9, *Label10, *Label11;
    ChampFeuille *Arret1, *Arret2;
    QPushButton* Bouton_ArretTravail;
    QFrame* Frame_Prescripteurs;
    QLabel* Label21;
    ListeColonnes* fpComboPrescripteurs;
    QCheckBox *chkActesEnSerie, *ChkPrescripteurSalarie;
    QPushButton* Bouton_GestionPrescripteurs;
    // Patient.
    QLabel *Label4, *Label12, *Nom_patient, *Prenom_patient;
    QLineEdit *TxtNomPat, *TxtPrenomPat;
    // Act table.
    QLabel *Label5, *Label13, *Label14, *Label15, *Label16, *Label17, *Label18, *Label19, *Label20, *Label22,
        *Label23, *Label24, *Label25;
    std::array<QLabel*, 10> numerosColonnes{}; // Label26 to Label35
    ChampFeuille* Date;
    QComboBox* fpDate;
    QPushButton* Bouton_Historique;
    QPushButton* Bouton_Date_Origine_Prescription;
    QLabel* Cotation;
    ChampFeuille *Ordonnance, *Sortie;
    QLineEdit *Montant_reglement_Date, *Montant_reglement;
    QLabel* txtDepassement;
    QLineEdit* rappel_ID;
    QPushButton* modif_forfait;
    QCheckBox* Forfait;
    std::array<ChampFeuille*, 3> KM{};
    std::array<QPushButton*, 3> modif_km{};
    std::array<QLineEdit*, 3> Total_km{};
    QLineEdit *DU_Date, *DU;
    QLabel* LabelMonnaie;
    QPushButton* btChangeMonnaie;
    // Catalogue.
    QGroupBox* Frame1;
    std::array<QRadioButton*, 2> OptChoixListe{};
    ListeFeuilleVue *fpListe_Actes, *fpListActesComposes;
    QPushButton *acte_nouveau, *acte_modifier, *acte_supprimer, *acte_ajout, *acte_moins, *btRAZ_Cotation;
    // Options.
    QGroupBox* Frame2;
    QLabel* Label_ACC_DC;
    QRadioButton *Accident_DC_OUI, *Accident_DC_NON;
    QCheckBox *Code_LIEU, *CarnetMedical, *chkEnvoiDiffere;
    // Payment and commands.
    QGroupBox* Frame_reglt;
    ListeFeuilleVue* Liste_reglt;
    QPushButton *mode_nouveau, *Mode_supprimer;
    QPushButton *Bouton_tiersPayant, *Bouton_RMO, *btPayeur, *bouton_exo, *Validation, *Bouton_annul;

    // The controls show the sheet's values.
    void afficher();
    void Bouton_Annul_Click();
    void Validation_Click();
    // Escape: as the cancel button.
    void reject() override;
    // The third-party button's caption and colour for the sheet's mode.
    void MajLabelBoutonTP();
    void Bouton_tiersPayant_Click();
    void bouton_exo_Click();
    // "ID" for the travel flat fee, "IK1" to "IK3" for the kilometre lines.
    void modif_IDK_Click(const QString& selection);
    // A button whose window is not built yet says so.
    void Bouton_GestionPrescripteurs_Click();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void construire(); // ConstructionFeuille.cpp
    void infobulles();
    void connecterDialogues();       // BoutonsDialogues.cpp
    void connecterSaisie();          // EvenementsSaisie.cpp
    void afficherBoutonsCatalogue(); // EvenementsSaisie.cpp
    void afficherBoutonsDialogues(); // BoutonsDialogues.cpp
    QWidget* entete();
    QWidget* blocDroit();
    QWidget* patient();
    QWidget* tableActes(); // GrilleActes.cpp
    QWidget* basDeFeuille();
    void PresentationAuxiliaireMedical(); // AffichageFeuille.cpp
    void PresentationModeManuel();
    void Form_Activate();

    ContexteExecution& m_ctx;
    FeuilleSoins& m_f;
    QList<QFrame*> m_traits;        // the lines of the form
    std::optional<bool> m_controle; // what Controler answered
    bool m_activee = false;         // the first activation is done
};
