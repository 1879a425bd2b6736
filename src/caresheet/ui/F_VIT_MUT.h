#pragma once
// "Identification de la Mutuelle": the complementary insurer of the sheet
// and the rule of its share. A thin view over SaisieMutuelle: the fields
// start from the run's sheet, and only a complete "&Ok" writes it back;
// any other way out leaves ModeTiersPayant at -1 for the opener.
#include <QDialog>
#include <memory>

class ChampSaisie;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
struct ContexteExecution;
struct FeuilleSoins;
struct SaisieMutuelle;
struct RechercheMutuelleFeuille;

class F_VIT_MUT : public QDialog {
    Q_OBJECT
public:
    explicit F_VIT_MUT(ContexteExecution& ctx, QWidget* parent = nullptr);
    ~F_VIT_MUT() override;

    QRadioButton *OPT_Mut1, *OPT_Mut2;
    QComboBox* cbTopMut;
    QCheckBox* chk_CMU_CPL_HorsCarte;
    ChampSaisie *Mut_TypCont, *Mut_NoAdh, *Mut_ZL1, *Mut_ZL2;
    QComboBox* Mut_NoOrg; // editable: typed, or one of the CMU numbers and "R"
    QComboBox* Combo_Regles;
    QWidget* cadreCMU;
    QLabel *LabelTypeCMU, *Lab_OkMut;
    QGroupBox* FrameDateAMC;
    QLabel *DateAMCD, *DateAMCF;
    QPushButton *Bouton_Validation, *Bouton_Annulation;

    void done(int r) override;

private:
    void afficher();
    void lire();
    void Mut_NoOrg_LostFocus();
    void Bouton_Validation_Click();

    ContexteExecution& m_ctx;
    FeuilleSoins& m_f;
    std::unique_ptr<SaisieMutuelle> m_saisie;
    SaisieMutuelle& m_s;
    std::unique_ptr<RechercheMutuelleFeuille> m_recherche;
    bool m_affichage = false;
    bool m_valide = false;
};
