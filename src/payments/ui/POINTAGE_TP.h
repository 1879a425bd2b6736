#pragma once
// "Visualisation des Tiers Payants non réglés": the third-party payments
// still held on the receipts of a period, narrowed by patient file,
// social-security number and paying body, sorted on one of ten columns,
// totalled per currency and printed. B_VIR.PAR of the exchange directory
// presets the criteria. A thin view over payments/SuiviTiersPayant.h.
#include "common/ui/FenetreActivee.h"
#include "common/ui/ModeleCellules.h"
#include "payments/CriteresRecherche.h"
#include "payments/SuiviTiersPayant.h"

class BlocCriteres;
class ChampSaisie;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
struct ContexteExecution;
struct EtatRecettes;

class POINTAGE_TP : public FenetreActivee {
    Q_OBJECT
public:
    explicit POINTAGE_TP(ContexteExecution& ctx, QWidget* parent = nullptr);
    ~POINTAGE_TP() override;

    // The criteria block and its controls.
    BlocCriteres* Frame1;
    QComboBox* CbPlages;
    ChampSaisie* DateDeb;
    ChampSaisie* DateFin;
    ChampSaisie* txtNumDossier;
    QPushButton* Bouton_Recherche;
    QComboBox* fpCbRegime;
    QComboBox* fpCbCaisse;
    QComboBox* fpCbCentre;
    QComboBox* fpCbMutuelle;
    QComboBox* fpCbNumSS;
    QComboBox* cbTri;
    QComboBox* cbOrdreTri;
    QTableView* Liste_Facture;
    QLabel* LabelTotaux0;
    QLabel* LabelTotaux1;
    QPushButton* btImprimer;
    QPushButton* bt_quit;

    const QList<suivi_tp::Ligne>& lignes() const { return m_lignes; }
    const suivi_tp::Criteres& criteres() const { return m_criteres; }
    const suivi_tp::Totaux& totaux() const { return m_totaux; }
    int codeTri() const { return m_codeTri; }
    bool chargementEnCours() const;
    // The cell as shown, blank where merged with the row above.
    QString celluleAffichee(int ligne, int colonne) const;
    // Called at each pause of a load, after the window's events ran.
    std::function<void(int lignes)> pendantChargement;

    void Rechercher();
    // The fill of a search: the rows of the criteria.
    void RemplirListeTP(const criteres::Criteres& c);
    void ChangerTri();
    void Imprimer();
    void reject() override;

protected:
    void premiereActivation() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void apresRecherche();
    void afficherTotaux();

    ContexteExecution& m_ctx;
    EtatRecettes& m_recettes;
    ModeleCellules m_modele;
    QList<suivi_tp::Ligne> m_lignes;
    suivi_tp::Criteres m_criteres;
    suivi_tp::Totaux m_totaux;
    int m_codeTri = 0;
    int m_ordreTri = 0;
};
