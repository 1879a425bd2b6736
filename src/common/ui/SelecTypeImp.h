#pragma once
// "Impression": what a list print covers (the selected items, all items,
// or the caller's third choice).
#include <QDialog>

struct ContexteExecution;
class QPushButton;
class QRadioButton;

class SelecTypeImp : public QDialog {
    Q_OBJECT
public:
    explicit SelecTypeImp(ContexteExecution& ctx, QWidget* parent = nullptr);

private:
    void choisir(int index);

    ContexteExecution& m_ctx;
    QRadioButton* m_choix[3];
    QPushButton* m_ok;
};
