#pragma once
// "Complément de Prestation " of a heavy imaging forfait, and "Choix de
// l'appareillage de Radiation" of a radiology act: thin views over
// SaisieComplement and ChoixAppareillage.
#include "caresheet/SaisieComplement.h"

#include <QDialog>
#include <optional>

class ChampSaisie;
class ListeFeuilleVue;
class QPushButton;
class QRadioButton;
struct ContexteExecution;

class F_VIT_DMT : public QDialog {
    Q_OBJECT
public:
    F_VIT_DMT(ContexteExecution& ctx, ComplementPrestation& valeurs, QWidget* parent = nullptr);

    QRadioButton *opt_ent1, *opt_ent2, *opt_mode;
    ChampSaisie* Date_Agrement;
    ChampSaisie* Num_agrement;
    QPushButton* Validation;
    QPushButton* Bouton_Annulation;

private:
    void afficher();
    void lire();
    void valider();

    ContexteExecution& m_ctx;
    ComplementPrestation& m_valeurs;
    SaisieComplement m_etat;
};

class F_VIT_Z : public QDialog {
    Q_OBJECT
public:
    explicit F_VIT_Z(ContexteExecution& ctx, QWidget* parent = nullptr);

    ListeFeuilleVue* fpListe_App;
    QPushButton* bouton_validation;
    QPushButton* Bouton_Annulation;

    // The approval number chosen; nothing once closed without a choice.
    std::optional<QString> agrement;

private:
    void valider();

    ChoixAppareillage m_etat;
};
