#pragma once
// "Visualisation des Montants de la FSE": the sheet's four amounts and its
// number, shown just before the formatting, with "&Continuer" or
// "&Annuler". It computes nothing: the opener writes the texts (see
// ConfirmeMontants) and reads retourValidation once it is closed.
#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

class frmConfirmeMontant : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString InitMontantTotal READ InitMontantTotal WRITE setInitMontantTotal)
    Q_PROPERTY(QString InitMontantAMO READ InitMontantAMO WRITE setInitMontantAMO)
    Q_PROPERTY(QString InitMontantAMC READ InitMontantAMC WRITE setInitMontantAMC)
    Q_PROPERTY(QString InitMontantAssure READ InitMontantAssure WRITE setInitMontantAssure)
    Q_PROPERTY(QString InitNoFSE READ InitNoFSE WRITE setInitNoFSE)
    Q_PROPERTY(bool retourValidation READ retourValidation)
public:
    explicit frmConfirmeMontant(QWidget* parent = nullptr);

    QLineEdit *txtTotal, *TxtAMO, *TXTAmc, *TXTAssure;
    QLabel* LabFSE;
    std::array<QPushButton*, 2> cmdOK{}; // "cmdOK0" "&Continuer", "cmdOK1" "&Annuler"

    void setInitMontantTotal(const QString& t);
    void setInitMontantAMO(const QString& t);
    void setInitMontantAMC(const QString& t);
    void setInitMontantAssure(const QString& t);
    void setInitNoFSE(const QString& t);
    bool retourValidation() const { return m_retour; }
    QString InitMontantTotal() const;
    QString InitMontantAMO() const;
    QString InitMontantAMC() const;
    QString InitMontantAssure() const;
    QString InitNoFSE() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void cmdOK_Click(int index);

    bool m_retour = false;
};
