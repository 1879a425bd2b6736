#pragma once
// "Paramétrage de l'impression des imprimés Cerfa": the three print margins
// of the paper care-sheet form and whether the professional's zone is
// printed. It writes nothing: its opener (the settings window) sets the
// fields before showing it and takes them back when bValidationOk is set.
#include "common/ui/FenetreActivee.h"

class ChampSaisie;
class QCheckBox;
class QPushButton;

class ParamsCerfa : public FenetreActivee {
    Q_OBJECT
public:
    explicit ParamsCerfa(QWidget* parent = nullptr);

    double dMargeGauche = 0;
    double dMargeHaute = 0;
    double dMargeBasse = 0;
    bool bImpIDPS = false;
    bool bValidationOk = false;

    ChampSaisie *txtMargeGauche, *txtMargeHaute, *txtMargeBasse;
    QCheckBox* chkImpIdPS;
    QPushButton *OKButton, *CancelButton;

protected:
    void premiereActivation() override;

private:
    void OKButton_Click();
};
