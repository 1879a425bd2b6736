#pragma once
// "Propriétés de la Télétransmission": whether the lots are re-routed to
// the test centre, and the mail networks' settings, edited and saved
// (logic in transmission/ProprietesTransmission).
#include "transmission/ParametresReseau.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
struct ContexteExecution;

class FrmVisuProprieteTeletrans : public QDialog {
    Q_OBJECT
public:
    // `actuels`: the transmission window's settings (its remembered
    // connection is saved with the fields).
    FrmVisuProprieteTeletrans(ContexteExecution& ctx, std::int32_t type, const ParametresReseau& actuels,
                              QWidget* parent = nullptr);

    QLabel* message;
    QWidget* Picture1;
    QLineEdit* ServeurMail;
    QLineEdit* ServeurPOP3;
    QLineEdit* LoginPOP3;
    QLineEdit* MPassePOP3;
    QLineEdit* EMail;
    QPushButton* button_ok;
    QPushButton* button_annuler;

    void button_ok_Click();
    // The SanteSurf mailer stores its settings by the professional's
    // billing identification.
    void setIdentificationPS(const QString& identification) { m_identification = identification; }

private:
    ContexteExecution& m_ctx;
    std::int32_t m_type;
    QString m_connexion;
    QString m_identification;
};
