#pragma once
// "Gestion de l'appareillage de radiations ionisantes": the practice's
// radiation apparatus listed, added, modified and deleted. Command APP.
#include "reference/ui/FenetreListeEtSaisie.h"

class ChampSaisie;

class F_VIT_APP : public FenetreListeEtSaisie {
    Q_OBJECT
public:
    F_VIT_APP(ContexteExecution& ctx, QWidget* parent = nullptr);

    ChampSaisie *DescriptifApp, *NoAgrement;

    void Remplir_App() override;

private:
    void Bouton_Modif_Click();
    void Bouton_oK_Click();
    void Bouton_Suppr_Click();
};
