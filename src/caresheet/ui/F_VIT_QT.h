#pragma once
// "Tarification": the act being entered completed before it joins the
// sheet. A thin view over SaisieLigneActe; OK prices the act and adds its
// line, and only then closes.
#include "common/ui/FenetreActivee.h"

#include <array>
#include <memory>

class ChampSaisie;
class ListeColonnes;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
struct ContexteExecution;
struct EtatTarification;
struct FeuilleSoins;
struct SaisieLigneActe;

class F_VIT_QT : public FenetreActivee {
    Q_OBJECT
public:
    // The act being entered of that sheet.
    F_VIT_QT(ContexteExecution& ctx, FeuilleSoins& feuille, QWidget* parent = nullptr);
    ~F_VIT_QT() override;

    QGroupBox* Frame_Acte;
    ChampSaisie *dateE, *TxtDateFinTT, *Lettre_Acte, *tarif_qte, *tarif_coef;
    QLabel* lblDateFinTT;
    QPushButton* btChangeActe;
    // Lists addressed by their code: the complement ("0", "1", "2"), the
    // qualifier ("-", "D", "E"…), the exemption ("-1", "3"…).
    ListeColonnes *fpCbMajoration, *fpCbQualifDep, *fpCbExoActe;
    QGroupBox* Frame_Qualif;
    QLabel *LblCodeQualif, *Sel_Dep, *lblDepass, *lblTotal;
    ChampSaisie *TxtDepass, *txtTotalDepense;
    QPushButton *btBascule, *MAJ_MntDepass;
    QGroupBox *Frame_Exo, *Frame_Radio, *Frame_Dent, *Frame_Divers;
    std::array<QCheckBox*, 3> Maj_Radio{}; // "Maj_Radio1" to "Maj_Radio3"
    ChampSaisie* txtNumDent;
    QCheckBox *chkEntente, *ChkSousTraitant;
    QPushButton *Bouton_Validation, *Bouton_Annulation;

protected:
    void premiereActivation() override;

private:
    void afficher();
    void lire();
    void valider();

    ContexteExecution& m_ctx;
    FeuilleSoins& m_f;
    EtatTarification& m_etat;
    // Held apart: the sheet's model is more than the window's header needs.
    std::unique_ptr<SaisieLigneActe> m_s;
    SaisieLigneActe& m_saisie;
    bool m_affichage = false;
};
