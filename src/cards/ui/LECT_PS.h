#pragma once
// The wait windows of the CPS readings (LECT_PS for LPS, LECT_CPS for
// LPN), shown while the card is read, and the handlers that run the
// readings with them.
#include <QDialog>

struct ContexteExecution;

class LECT_PS : public QDialog {
    Q_OBJECT
public:
    LECT_PS(const QString& nom, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// Command LPS: the reading with its wait window, the group viewer and the
// situation choice.
void ExecuterLectureCPS(ContexteExecution& ctx);
// Command LPN.
void ExecuterLectureCPS_LPN(ContexteExecution& ctx);
