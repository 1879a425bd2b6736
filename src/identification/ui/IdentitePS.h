#pragma once
// "Identification du Professionnel de Santé sans CPS": the window of MED
// without option. It pre-fills its fields from B_VIT.PAR and records the
// professional on OK; the command then becomes PAR, whose settings the
// dispatcher opens once this window has closed.
#include "identification/SaisieIdentitePS.h"

#include <QDialog>

class ListeColonnes;
class QComboBox;
class QLineEdit;
class QPushButton;

class IdentitePS : public QDialog {
    Q_OBJECT
public:
    explicit IdentitePS(ContexteExecution& ctx, QWidget* parent = nullptr);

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
    ListesIdentitePS m_listes;
    std::int32_t m_specialiteRetenue = -1;
};
