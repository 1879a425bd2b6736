#pragma once
// Command IOP's window: the patient, the insured person, the compulsory and
// the complementary insurer in four tabs. A thin view over EtatIdent: it
// shows the state, and on each field left, row chosen or button pressed it
// reads its fields back and runs the rule.
#include "identification/IdentificationPatient.h"

#include <QDialog>
#include <functional>

class ChampSaisie;
class ListeDeroulante;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTabWidget;
struct ContexteExecution;

class Ident : public QDialog {
    Q_OBJECT
public:
    explicit Ident(ContexteExecution& ctx, QWidget* parent = nullptr);

    const EtatIdent& etat() const { return m_etat; }

    QTabWidget* SSTabIdent;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    // The patient.
    ChampSaisie *txtNomBen, *txtPnomBen, *txtDateNaiss, *txtRgGem;
    QScrollBar* UpDown1;
    ListeDeroulante* fpCbQualiteBen;
    ChampSaisie *txtNumSS, *txtCleSS;
    ListeDeroulante* fpCbTypeImmat;
    ChampSaisie* TxtCodeCouv;
    QCheckBox* ChkReferent;
    ChampSaisie* txtTauxAMO;
    QCheckBox* ChkAld;
    // The insured.
    ChampSaisie *txtNomAss, *txtPnomAss, *txtDateNaissAss, *txtNumSSAss, *txtCleSSAss;
    QPushButton* btCopierIdentBenef;
    // The compulsory insurer.
    ChampSaisie* CdeRegime;
    ListeDeroulante* fpCbRegime;
    ChampSaisie* CdeGestion;
    ListeDeroulante* fpCbGestion;
    ChampSaisie* CdeCaisse;
    ListeDeroulante* fpCbCaisse;
    ChampSaisie* CdeCentre;
    QCheckBox* ChkAlsaceMoselle;
    // The complementary insurer.
    ChampSaisie *NumOrgCmpl, *NomOrgCmpl, *NumAdher, *typContrat;
    ListeDeroulante* fpCbRegle;
    QCheckBox* chkDroitsAMC;
    QLabel* lblGaranties;
    ChampSaisie* txtGaranties;
    QPushButton* btPlusInfos;

    void OKButton_Click();
    void btPlusInfos_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* ongletPatient();
    QWidget* ongletAssure();
    QWidget* ongletAMO();
    QWidget* ongletAMC();
    // Widgets to state, the rule, state to widgets.
    void regle(const std::function<void()>& r);
    void lire();
    void afficher();

    ContexteExecution& m_ctx;
    EtatIdent m_etat;
    bool m_affichage = false; // widgets being filled from the state
};
