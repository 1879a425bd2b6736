#pragma once
// "Identification du Professionnel de Santé sans CPS": the window of MED
// without option. It pre-fills its fields from B_VIT.PAR, records the
// professional on OK and then opens the settings.
#include "identification/SaisieIdentitePS.h"

#include <QDialog>
#include <functional>

class ListeColonnes;
class QComboBox;
class QLineEdit;
class QPushButton;

class IdentitePS : public QDialog {
    Q_OBJECT
public:
    // `ouvrirParametres` shows the settings window once the professional
    // is recorded.
    IdentitePS(ContexteExecution& ctx, std::function<void()> ouvrirParametres, QWidget* parent = nullptr);

    bool bValidationOk = false;

    QComboBox* fpCbCivilite;
    QLineEdit* txtNom;
    QLineEdit* txtPrenom;
    QLineEdit* txtRaisonSociale;
    QLineEdit* txtIdNat;
    ListeColonnes* fpCbSpecialite;
    ListeColonnes* fpCbConvention;
    ListeColonnes* fpCbZoneTar;
    ListeColonnes* fpCbIK;
    ListeColonnes* fpCbAgrementRadio;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void OKButton_Click();
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void specialiteChoisie(int ligne);
    void conventionChoisie(int ligne);
    void afficherParametres();
    SaisieIdentitePS saisie() const;

    ContexteExecution& m_ctx;
    std::function<void()> m_ouvrirParametres;
    ListesIdentitePS m_listes;
    std::int32_t m_specialiteRetenue = -1;
};
