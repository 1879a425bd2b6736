#pragma once
// The kit lots never acknowledged by the concentrator, offered for
// re-emission (logic in returns/LotsSansART): "&Ok" re-emits every listed
// lot, "&Annuler" changes nothing.
#include "returns/LotsSansART.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
struct ContexteExecution;

class F_VIT_NOART : public QDialog {
    Q_OBJECT
public:
    F_VIT_NOART(ContexteExecution& ctx, const QList<retours::LotSansART>& lots, QWidget* parent = nullptr);

    QLabel* Label1;
    QTableWidget* fpRetrait;
    QPushButton* Validation;
    QPushButton* Bouton_Annulation;

    void Validation_Click();

private:
    ContexteExecution& m_ctx;
    QList<std::int32_t> m_lots;
};

// The search after a reception by the partners' kit; the window when a lot
// qualifies.
void AbsenceART(ContexteExecution& ctx, QWidget* parent = nullptr);
