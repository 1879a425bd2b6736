#pragma once
// "Gestion des dépassements": the two tariffs of one overrun code added or
// rewritten. A thin view over the boxes its opener set (TablesActes).
#include "reference/ui/EditeurTarifs.h"

class M_MODSUP : public EditeurTarifs {
    Q_OBJECT
public:
    M_MODSUP(ContexteExecution& ctx, QWidget* parent = nullptr);

    ChampSaisie *saisie_code, *saisie_libelle;
    QGroupBox* Frame1;
    QPushButton* Bouton_Validation;

protected:
    void premiereActivation() override;

private:
    void afficher();
    void lire();
    void valider() override;
};
