#pragma once
// "Identification de recette": the identification of one receipt (patient
// file, date, label, cotation, fees, currency, off-convention flag) shown
// from the run's shared record and written back into it on "&Valider". The
// opener stores the record; the window only checks and fills it.
#include "common/ui/FenetreActivee.h"
#include "tariff/ActesAutorises.h"

#include <vector>

class ChampSaisie;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
struct ContexteExecution;

class EditFac : public FenetreActivee {
    Q_OBJECT
    Q_PROPERTY(int lFlag MEMBER lFlag)
    Q_PROPERTY(bool bValidationOk MEMBER bValidationOk)
public:
    explicit EditFac(ContexteExecution& ctx, QWidget* parent = nullptr);

    // Lock bits (date 1, amount 2, currency 4), set by the opener before
    // showing; reset by the loading.
    int lFlag = 0;
    bool bValidationOk = false;

    ChampSaisie* txtDossier;
    ChampSaisie* txtDate;
    ChampSaisie* txtLibelle;
    QComboBox* fpcbCotation;
    ChampSaisie* txtMontant;
    QComboBox* cbMonnaie;
    QLabel* Label6;
    QComboBox* fpCbPayeurs;
    QCheckBox* chkConvention;
    QPushButton* btValider;
    QPushButton* btAnnuler;

    void btValider_Click();

protected:
    void premiereActivation() override;

private:
    void AfficherRecette();
    void MemoriserRecette();
    void montantQuitte();
    void cotationQuittee();

    ContexteExecution& m_ctx;
    bool m_controleDate = true;
    bool m_controleMontant = true;
    std::vector<ActeAutorise> m_actes;
};
