#pragma once
// "Ajout d'un régime": the label and destination type of a regime that the
// dictionary lacks. It only collects them; its opener writes the row.
#include "identification/OrganismesPayeurs.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
namespace dialogues {
class Dialogues;
}

class MAJ_Regime : public QDialog {
    Q_OBJECT
public:
    MAJ_Regime(dialogues::Dialogues& ihm, QWidget* parent = nullptr);

    ChampsMAJ_Regime champs; // set by the opener before showing, read after

    QLineEdit* CodeRegime;
    QLineEdit* LibRegime;
    QLineEdit* TypeDestinataire;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // The opener's proposal shown; run when the window first shows.
    void Form_Activate();
    void OKButton_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    dialogues::Dialogues& m_ihm;
    bool m_active = false;
};
