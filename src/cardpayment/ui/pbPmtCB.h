#pragma once
// "Enregistrement du paiement": what to do when the debit of a payment
// entered was not done. `iOption` (0 change the payment mode, 1 record the
// payment anyway) stays readable once the dialog has closed, however it
// was closed.
#include <QDialog>
#include <array>

struct ContexteExecution;
class QRadioButton;

class pbPmtCB : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int iOption READ option WRITE choisir)
public:
    explicit pbPmtCB(ContexteExecution& ctx, QWidget* parent = nullptr);
    int option() const { return iOption; }
    void choisir(int option) { iOption = option; }

    // The result code is the option chosen, however the dialog is closed.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    int iOption = 0;
    std::array<QRadioButton*, 2> m_options{};
};
