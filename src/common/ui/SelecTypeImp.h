#pragma once
// "Impression": what a list print covers (the selected items, all items,
// or the caller's third choice).
#include <QDialog>
#include <cstdint>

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

// What a list print covers: 0 the selected items, 1 all of them, 2 the
// third choice (shown when `flag` is not 0, disabled when it is 2); -1
// when cancelled. The first choice is preselected from two selected items.
std::int16_t ChoisirTypeImpression(ContexteExecution& ctx, const QString& titre, std::int32_t nbElements,
                                   const QString& premierChoix, std::int16_t flag,
                                   const QString& troisiemeChoix);
