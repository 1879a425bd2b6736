#pragma once
// The error box: a message, an optional error number, and a help text with
// proposed solutions shown under the "&Aide   >>" button.
#include <QDialog>

struct ContexteExecution;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class InfoMess : public QDialog {
    Q_OBJECT
public:
    explicit InfoMess(ContexteExecution& ctx, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void montrerAide();

    QLabel* m_message;
    QPlainTextEdit* m_aide;
    QPushButton* m_btAide;
    QPushButton* m_ok;
    int m_hautBoutons = 0;
    int m_hauteurRepliee = 0;
};
