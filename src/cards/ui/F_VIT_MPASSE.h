#pragma once
// Entry of the CPS holder code. The code goes to the run's CodePorteurCPS
// and nowhere else; closing the window without a valid code empties it.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
struct ContexteExecution;

class F_VIT_MPASSE : public QDialog {
    Q_OBJECT
public:
    explicit F_VIT_MPASSE(ContexteExecution& ctx, QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* Mpasse;
    QPushButton* Bouton_Validation;

    void Bouton_Validation_Click();
    void done(int resultat) override;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void showEvent(QShowEvent* e) override;

private:
    ContexteExecution& m_ctx;
    bool m_accepte = false;
};
