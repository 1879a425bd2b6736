#pragma once
// "Saisie d'un mode de règlement": a payment mode added or rewritten, and
// the care sheet's list of modes brought up to date (a new mode appended
// and selected, so it is the sheet's mode once the window closes).
#include <QDialog>

class ChampSaisie;
class QCheckBox;
class QPushButton;
struct ContexteExecution;

class REGLT : public QDialog {
    Q_OBJECT
public:
    REGLT(ContexteExecution& ctx, QWidget* parent = nullptr);

    ChampSaisie* Code;
    ChampSaisie* Libelle; // "Libellé"
    QCheckBox* EditionQ;
    QPushButton *Validation, *retour;

private:
    void Validation_Click();

    ContexteExecution& m_ctx;
};
