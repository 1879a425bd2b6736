#pragma once
// "Utilitaires Dure RAVIVA", UT2's window: "Retours NOEMIE RSS" translates
// the RSS return files of the current directory (returns/UtilitaireUT2),
// "Quitter" (Enter or Escape) ends the run.
#include <QDialog>

class QPushButton;
struct ContexteExecution;

class F_VIT_UT2 : public QDialog {
    Q_OBJECT
public:
    explicit F_VIT_UT2(ContexteExecution& ctx, QWidget* parent = nullptr);

    QPushButton* Bouton_NOEMIE;
    QPushButton* bouton_retour;

    void Bouton_NOEMIE_Click();

private:
    ContexteExecution& m_ctx;
};
