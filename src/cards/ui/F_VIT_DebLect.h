#pragma once
// Commands DVF and DVB: the reference-date window, the choice of the
// beneficiary (DVB) and the wait window shown during the reading.
#include <QDialog>
#include <QTableWidget>
#include <array>
#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
struct ContexteExecution;

class F_VIT_DebLect : public QDialog {
    Q_OBJECT
public:
    explicit F_VIT_DebLect(ContexteExecution& ctx, QWidget* parent = nullptr);

    QLineEdit* dateE1;
    QLineEdit* dateE2;
    QLineEdit* dateE3;
    QScrollBar* asc_de1;
    QScrollBar* asc_de2;
    QScrollBar* asc_de3;
    std::array<QLabel*, 3> labelDateRef{};
    QPushButton* cmdOk;
    QPushButton* cmdAnnuler;

    bool fait() const { return m_fait; }

public slots:
    // The reading and its answer; stays in the window on a refused date.
    void Ok_Click();

    void reject() override;

private:
    ContexteExecution& m_ctx;
    bool m_fait = false;
};

// The beneficiaries in two columns; the user property is the selected row
// (from 0, -1 when none) so that a script can choose one.
class ListeBeneficiaires : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(int ligneChoisie READ ligneChoisie WRITE choisirLigne USER true)
public:
    using QTableWidget::QTableWidget;
    int ligneChoisie() const;
    void choisirLigne(int ligne);
};

class F_VORARA1 : public QDialog {
    Q_OBJECT
public:
    explicit F_VORARA1(ContexteExecution& ctx, QWidget* parent = nullptr);

    QLabel* NoSerieVorara;
    ListeBeneficiaires* Liste_ben;
    QLabel* LabelCMU_CPL;
    QLabel* LabelTypeCMU;
    QPushButton* cmdOk;
    QPushButton* cmdAnnuler;
    // The card-services code of the reading (0 or 0xF001).
    std::int32_t RecupErreurAPI = 0;

    void Ok_Click();
    bool fait() const { return m_fait; }
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void LigneChangee();

    ContexteExecution& m_ctx;
    bool m_active = false;
    bool m_fait = false;
};

// The handler of DVF and DVB, once the dispatcher has set the reference
// date and the option bits: writes the abandon line first (an interrupted
// run never leaves the answer of an earlier one), then shows the date
// window, or with option bit 0 only loads it, its Ok reading at once.
void ExecuterDVF(ContexteExecution& ctx);
