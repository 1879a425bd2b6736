#pragma once
// "Règlement": who made the payment, chosen among the patient, the paying
// centres and the name typed; "Centres payeurs ..." opens the directory and
// the list is built again, so a centre just added can be chosen at once.
// The choice goes to NomPayeurChoisi of the receipts state.
#include "common/ui/FenetreActivee.h"

class QComboBox;
struct ContexteExecution;

class Attribuer_Pmt : public FenetreActivee {
    Q_OBJECT
public:
    explicit Attribuer_Pmt(ContexteExecution& ctx, QWidget* parent = nullptr);
    void RemplirListeNoms();

    QString sNomEnCours;

protected:
    void premiereActivation() override;

private:
    ContexteExecution& m_ctx;
    QComboBox* m_payeurs;
};
