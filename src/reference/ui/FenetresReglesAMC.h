#pragma once
// The windows of the AMC rules: the pick list SelectionListe, the element
// editor Saisie_element_regle, the rule editor SaisieRegleAMC, the link
// window Lien_Regle_NumAMC and the rules window EditionReglesAMC of command
// MUT. Each is a thin view: its opener
// builds it, sets its public fields, shows it and reads them back.
#include "common/ui/FenetreActivee.h"
#include "reference/ReglesAMCSaisie.h"

#include <QListWidget>

class ChampSaisie;
class QBoxLayout;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QPlainTextEdit;
struct ContexteExecution;

// A list of text lines whose selected line (from 0, -1 none) a script sets.
class ListeLignes : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(int ligneChoisie READ ligneChoisie WRITE choisirLigne USER true)
public:
    using QListWidget::QListWidget;
    int ligneChoisie() const { return selectedItems().isEmpty() ? -1 : currentRow(); }
    void choisirLigne(int ligne);
};

// A window its opener reads back once it was validated: fixed in size,
// "&OK" runs the window's check, "&Annuler" closes it; bValidationOk tells
// the opener that the check accepted it.
class FenetreValidee : public FenetreActivee {
    Q_OBJECT
public:
    bool bValidationOk = false;
    QPushButton *OKButton = nullptr, *CancelButton = nullptr;

protected:
    FenetreValidee(ContexteExecution& ctx, const char* nom, QWidget* parent);
    // "&OK" and "&Annuler" at the foot of the window's column.
    void poserBoutons(QBoxLayout* colonne);
    // "&OK": the fields checked, then `valide` when they are accepted.
    virtual void valider() = 0;
    void valide();

    ContexteExecution& m_ctx;
};

class SelectionListe : public FenetreValidee {
    Q_OBJECT
    Q_PROPERTY(QString sTitreFen MEMBER sTitreFen)
    Q_PROPERTY(QString sTitre MEMBER sTitre)
    Q_PROPERTY(QStringList lignes READ lignes WRITE remplir)
    Q_PROPERTY(int lCodeSelec MEMBER lCodeSelec)
    Q_PROPERTY(bool bValidationOk MEMBER bValidationOk)
public:
    SelectionListe(ContexteExecution& ctx, QWidget* parent = nullptr);
    QString sTitreFen = QStringLiteral("Sélectionner un élément");
    QString sTitre = QStringLiteral("Elément choisi :");
    int lCodeSelec = 0;

    QLabel* lblTitre;
    QComboBox* fpCbListe;

    QStringList lignes() const;
    void remplir(const QStringList& lignes);

protected:
    void premiereActivation() override;
    void showEvent(QShowEvent* e) override;

private:
    void valider() override;
};

class Saisie_element_regle : public FenetreValidee {
    Q_OBJECT
public:
    Saisie_element_regle(ContexteExecution& ctx, QWidget* parent = nullptr);
    QString sTitreFen = QStringLiteral("Nouvel élément de règle de calcul");
    ElementRegle element;

    QComboBox *cbOpe1, *cbOperateur, *cbOpe2;
    ChampSaisie* txtMultiplicateur;
    QRadioButton* optActes[3];
    ChampSaisie* txtActes;

protected:
    void premiereActivation() override;

private:
    void option(int i);
    void valider() override;
};

class SaisieRegleAMC : public FenetreValidee {
    Q_OBJECT
public:
    SaisieRegleAMC(ContexteExecution& ctx, QWidget* parent = nullptr);
    std::int16_t iNumregle = kNouvelleRegle;

    ChampSaisie* NomRegleAMC;
    QRadioButton* optRegimes[3];
    ChampSaisie* txtRegimes;
    QPushButton* btAjoutRegime;
    ChampSaisie *txtSeuil, *txtPlafond, *txtFranchise, *txtForfait;
    ListeLignes* ListSousRegles;
    QPushButton *btNouveau, *btModifier, *btSupprimer;

protected:
    void premiereActivation() override;

private:
    void option(int i);
    void boutonsElements();
    bool editerElement(ElementRegle& e, const QString& titre);
    void nouveau();
    void modifier();
    void supprimer();
    void valider() override;
    int m_option = 0;
};

class Lien_Regle_NumAMC : public FenetreValidee {
    Q_OBJECT
public:
    Lien_Regle_NumAMC(ContexteExecution& ctx, QWidget* parent = nullptr);
    QString sNumOrg;
    std::int16_t iOrdreLien = -1;
    QString sTitreFen;

    ChampSaisie *NumOrgCmpl, *NomOrgCmpl;
    QRadioButton* optSpecialites[3];
    ChampSaisie* txtSpecialites;
    QPushButton* btAjoutSpecialite;
    ChampSaisie* typeContrat;
    QComboBox* CbRegles;
    ChampSaisie* txtDateApplication;
    ChampSaisie* typeContrat2;
    QComboBox* CbRegles2;
    QPlainTextEdit* txtInfosSupp;

protected:
    void premiereActivation() override;

private:
    void option(int i);
    void valider() override;
    int m_option = 0;
};

class EditionReglesAMC : public FenetreActivee {
    Q_OBJECT
public:
    EditionReglesAMC(ContexteExecution& ctx, QWidget* parent = nullptr);

    QLineEdit* txtNumRegle;
    QComboBox* CbRegles;
    QPushButton *btNouvelleRegle, *btEditerRegle, *btSupprimerRegle;
    ChampSaisie* txtNumOrgComp;
    QPushButton* btLireLiens;
    QComboBox* cbLiens;
    QLabel* labelInfos;
    QPushButton *btNouveauLien, *btEditerLien, *btSupprimerLien, *OKButton;

    void MAJ_ListeRegles();
    void MAJ_BoutonsRegles();
    void MAJ_BoutonsLiens();
    void LireLiensExistants(const QString& numero);

protected:
    void premiereActivation() override {}

private:
    void selectionRegle();
    void ouvrirRegle(std::int16_t code);
    void supprimerRegle();
    // The typed number as a link holds it, said with the zone's message.
    bool controlerNumero();
    void quitterNumero();
    void nouveauLien();
    void editerLien();
    void supprimerLien();
    ContexteExecution& m_ctx;
    QString sNumOrgCourant;
    bool bNumeroCMU = false;
};

// Registers the windows by name.
void EnregistrerReglesAMC(ContexteExecution& ctx);
