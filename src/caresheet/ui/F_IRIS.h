#pragma once
// "Identification de la pièce justicative des droits": what proved the
// patient's rights on a sheet not secured by a card reading. A thin view
// over SaisiePieceJustificative; only "&Ok" writes the run's sheet.
#include "caresheet/PieceJustificative.h"

#include <QDialog>
#include <array>

class ChampSaisie;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct ContexteExecution;
struct FeuilleSoins;

class F_IRIS : public QDialog {
    Q_OBJECT
public:
    explicit F_IRIS(ContexteExecution& ctx, QWidget* parent = nullptr);

    std::array<QRadioButton*, 4> OptionPJ{}; // "OptionPJ0" to "OptionPJ3"
    QCheckBox* IndicAM;
    ChampSaisie* Date_Valid;
    QLineEdit* Origine;
    QPushButton *Bouton_Validation, *Bouton_Annulation;

private:
    void OptionPJ_Click(int index);
    void Bouton_Validation_Click();

    ContexteExecution& m_ctx;
    FeuilleSoins& m_f;
    SaisiePieceJustificative m_s;
};
