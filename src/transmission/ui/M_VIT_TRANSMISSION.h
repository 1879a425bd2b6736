#pragma once
// The window of XMD, "Transferts par le Réseau Santé Social" and its
// network variants: it shows what the transmission run says and passes its
// events on (logic in transmission/SessionTransmission).
#include "transmission/SessionTransmission.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;
struct ContexteExecution;

class M_VIT_TRANSMISSION : public QDialog {
    Q_OBJECT
public:
    M_VIT_TRANSMISSION(ContexteExecution& ctx, FabriqueTransport transports, AnalyseFichierRetour analyse,
                       QWidget* parent = nullptr);
    ~M_VIT_TRANSMISSION() override;

    SessionTransmission& session() { return *m_session; }

    QLabel* LabEmetteur;
    QLabel* MESSAGE;
    QLabel* LabelTempo;
    QLabel* Label_Choix_ConnexDistante;
    QComboBox* ComboListeEntree;
    QLabel* MemoConnexionDistante;
    QLineEdit* ServeurMail;
    QLineEdit* ServeurPOP3;
    QLineEdit* LoginPOP3;
    QLineEdit* MPassePOP3;
    QLineEdit* EMail;
    QListWidget* Trace;
    QLabel* Panel_Rapport;
    QPlainTextEdit* Rapport;
    QPushButton* Button_ok;
    QPushButton* button_annuler;
    QPushButton* Bouton_Info;
    QTimer* TimerTempo;

    void Button_ok_Click();
    void Bouton_Info_Click();
    void TimerTempo_Timer();
    void afficher();
    // The window closed: each lot the non-delivery notices sent to paper is
    // shown in turn in the manual-processing window.
    void Form_Unload();

private:
    ContexteExecution& m_ctx;
    std::unique_ptr<SessionTransmission> m_session;
};

// Handler of XMD: loads the window (pessimistic answer), reads the settings
// and lists the files, then shows it modally unless it closed already.
std::int32_t CommandeTransmission(ContexteExecution& ctx, FabriqueTransport transports,
                                  AnalyseFichierRetour analyse, TraitementRetourART art = {});
