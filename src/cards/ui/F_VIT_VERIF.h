#pragma once
// The rights check by act date of a care sheet: the caller sets the public
// variables, shows the window modally and reads the results; the window
// does its readings when it first shows and then closes itself.
#include "cards/VerificationDroits.h"
#include "common/ui/FenetreActivee.h"

class QLabel;
class QPushButton;
struct ContexteExecution;

class F_VIT_VERIF : public FenetreActivee {
    Q_OBJECT
public:
    explicit F_VIT_VERIF(ContexteExecution& ctx, QWidget* parent = nullptr);

    VerificationDroits verification; // iMode, dates, beneficiary; results
    QLabel* Lab_Lect;
    QPushButton* btArreter;

protected:
    void premiereActivation() override;

private:
    void Verifier();

    ContexteExecution& m_ctx;
    bool m_arret = false;
};
