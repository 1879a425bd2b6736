#pragma once
// "Modification de paramètres": the port number, the speed and two resource
// names of the reader in GALSS.INI.
#include <QDialog>

struct ContexteExecution;
class QLineEdit;
class QRadioButton;

class Modif_INI : public QDialog {
    Q_OBJECT
public:
    explicit Modif_INI(ContexteExecution& ctx, QWidget* parent = nullptr);

private:
    void modifier();

    ContexteExecution& m_ctx;
    QLineEdit* m_cps;
    QLineEdit* m_logSV;
    QLineEdit* m_numPort;
    QRadioButton* m_19200;
};
