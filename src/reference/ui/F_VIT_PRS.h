#pragma once
// "Gestion des médecins prescripteurs": the prescribers listed, added,
// modified and deleted. Command GPR, and the care sheet's prescriber button.
#include "reference/ui/FenetreListeEtSaisie.h"

class ChampSaisie;
class ListeColonnes;

class F_VIT_PRS : public FenetreListeEtSaisie {
    Q_OBJECT
public:
    F_VIT_PRS(ContexteExecution& ctx, QWidget* parent = nullptr);

    ChampSaisie *NoIdentif, *NomPrescripteur;
    ListeColonnes* fpComboSpe;

    void Remplir_App() override;

private:
    void Bouton_Modif_Click();
    void Bouton_oK_Click();
    void Bouton_Suppr_Click();
};
