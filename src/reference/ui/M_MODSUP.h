#pragma once
// "Gestion des dépassements": the two tariffs of one overrun code added or
// rewritten. A thin view over the boxes its opener set (TablesActes).
#include "common/ui/FenetreActivee.h"

class ChampSaisie;
class QGroupBox;
class QPushButton;
struct ContexteExecution;
struct EtatTablesActes;

class M_MODSUP : public FenetreActivee {
    Q_OBJECT
public:
    M_MODSUP(ContexteExecution& ctx, QWidget* parent = nullptr);

    ChampSaisie *saisie_code, *saisie_libelle, *saisie_montant, *saisie_base, *DateApplication,
        *saisie_montant2, *saisie_base2;
    QGroupBox *Frame1, *Frame2, *Frame3;
    QPushButton *Bouton_Validation, *bouton_retour;

protected:
    void premiereActivation() override;

private:
    void afficher();
    void lire();
    void valider();

    ContexteExecution& m_ctx;
    EtatTablesActes& m_etat;
    bool m_affichage = false;
};
