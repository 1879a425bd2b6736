#pragma once
// "Cadre de Remboursement": the sheet's third-party payment mode. A mode on
// the complementary share opens "Identification de la Mutuelle" at once and
// is kept only when that one is validated; every way out but a complete
// "&Ok" puts back the mode the dialog was opened with.
#include <QDialog>
#include <array>
#include <cstdint>

class QPushButton;
class QRadioButton;
struct ContexteExecution;

class F_VIT_TIERS : public QDialog {
    Q_OBJECT
public:
    explicit F_VIT_TIERS(ContexteExecution& ctx, QWidget* parent = nullptr);

    // opt_TP1, opt_TP2, OPT_TP3, OPT_TP4: modes 1 to 4.
    std::array<QRadioButton*, 4> options{};
    QPushButton *Bouton_Validation, *Bouton_Annulation;

    void done(int r) override;

private:
    void afficherMode(std::int16_t mode);
    int optionChoisie() const;
    void Bouton_Validation_Click();

    ContexteExecution& m_ctx;
    std::int16_t m_modeSauve = 0;
    bool m_valide = false;
};
