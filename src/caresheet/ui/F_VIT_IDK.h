#pragma once
// "Sélection de l'Indemnité de Déplacement" / "Sélection des Indemnités
// Kilométriques": the kind and the two tariffs of one allowance line of the
// run's sheet (the line named by SelectionIK). A thin view over
// SaisieIndemnite.
#include "caresheet/SaisieIndemnite.h"

#include <QDialog>
#include <array>

class ChampSaisie;
class QGroupBox;
class QPushButton;
class QRadioButton;
struct ContexteExecution;
struct FeuilleSoins;

class F_VIT_IDK : public QDialog {
    Q_OBJECT
public:
    F_VIT_IDK(ContexteExecution& ctx, const QString& SelectionIK, QWidget* parent = nullptr);

    std::array<QRadioButton*, 3> Opt_TP{}; // "Opt_TP0" to "Opt_TP2"
    QGroupBox *Frame1, *Frame3;
    ChampSaisie *Mnt1, *Mnt2, *Mnt12, *Mnt22;
    ChampSaisie* DateApplication;
    QPushButton *Bouton_Validation, *Bouton_Annulation;

    void done(int r) override;

private:
    void lire();
    void afficher();
    void Bouton_Validation_Click();

    ContexteExecution& m_ctx;
    FeuilleSoins& m_f;
    SaisieIndemnite m_s;
    bool m_affichage = false;
    bool m_valide = false;
};
