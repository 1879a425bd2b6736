#pragma once
// "Saisie de date": one date, optionally within bounds that carry their own
// messages; handed back as DD/MM/YYYY.
#include <QDialog>

struct ContexteExecution;
class QLineEdit;
class QPushButton;

class saisie_date : public QDialog {
    Q_OBJECT
public:
    explicit saisie_date(ContexteExecution& ctx, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void valider();
    void aide();
    void quitteChamp();

    ContexteExecution& m_ctx;
    QLineEdit* m_date;
    QPushButton* m_ok;
    QPushButton* m_annuler;
};
