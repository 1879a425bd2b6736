#pragma once
// The window of CFL and CHN, "Préparation des Lots à la Télétransmission":
// it shows what the formatting run says and passes its events on
// (logic in lots/ExecutionFormatage).
#include "lots/ExecutionFormatage.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
struct ContexteExecution;

class M_VIT_CL : public QDialog {
    Q_OBJECT
public:
    M_VIT_CL(ContexteExecution& ctx, const VersionLogiciel& version, QWidget* parent = nullptr);
    ~M_VIT_CL() override;

    ExecutionFormatage& logique() { return *m_logique; }

    QLabel* IdentifTrans;
    QLabel* Identif0;
    QLabel* Identif1;
    QLabel* Identif2;
    QLabel* MessageLOT;
    QLabel* Avancement;
    QProgressBar* Progression;
    QPushButton* BoutonVoirLOTS;
    QCheckBox* SaisieMessageFichier;
    QCheckBox* EditionRapport;
    QPushButton* button_ok;
    QPushButton* button_annuler;

    void Button_ok_Click();
    void BoutonVoirLOTS_Click();
    // Escape and the cancel button.
    void reject() override;
    void afficher();

private:
    ContexteExecution& m_ctx;
    std::unique_ptr<ExecutionFormatage> m_logique;
};

// Handler of CFL and CHN: reads the settings and counts what waits, then
// shows the window modally unless the run already ended. The number of
// files ready for the transmission.
std::int32_t CommandeFormatageLots(ContexteExecution& ctx, const VersionLogiciel& version);
