#pragma once
// A long read-only text in a resizable window, with a button that prints it
// on the default printer.
#include <QDialog>

struct ContexteExecution;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class AfficheInfos : public QDialog {
    Q_OBJECT
public:
    explicit AfficheInfos(ContexteExecution& ctx, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void imprimer();

    ContexteExecution& m_ctx;
    QLabel* m_label;
    QPlainTextEdit* m_texte;
    QPushButton* m_imprimer;
    QPushButton* m_fermer;
};
