#pragma once
// "Entente préalable": the prior agreement of an act. A thin view over
// SaisieEntente; the engine's values change only on a complete OK.
#include "caresheet/SaisieEntente.h"
#include "common/ui/FenetreActivee.h"

#include <array>

class ChampSaisie;
class QPushButton;
class QRadioButton;
struct ContexteExecution;

class F_VIT_ENT : public FenetreActivee {
    Q_OBJECT
public:
    F_VIT_ENT(ContexteExecution& ctx, EntentePrealable& valeurs, const QString& sActeConcerne,
              QWidget* parent = nullptr);

    std::array<QRadioButton*, 4> opt_ent{}; // "opt_ent0" to "opt_ent3"
    ChampSaisie* Date_ent;
    ChampSaisie* Id_Ent;
    QPushButton* Validation;
    QPushButton* Bouton_Annulation;

protected:
    void premiereActivation() override;

private:
    void afficher();
    void lire();
    void valider();

    ContexteExecution& m_ctx;
    EntentePrealable& m_valeurs;
    SaisieEntente m_etat;
};
