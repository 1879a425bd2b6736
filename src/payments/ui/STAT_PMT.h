#pragma once
// "Statistiques": the acts of the receipts base over a period, for every
// patient file or one, one line per act (detailed display) or per receipt
// (classic display), with the counts of consultations, visits and other
// acts; the act details and the chart; the list of care printed. A thin
// view over payments/Statistiques.h.
#include "common/ui/FenetreActivee.h"
#include "common/ui/ModeleCellules.h"
#include "payments/CriteresRecherche.h"
#include "payments/Statistiques.h"

class BlocCriteres;
class ChampSaisie;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
struct ContexteExecution;
struct EtatRecettes;

class STAT_PMT : public FenetreActivee {
    Q_OBJECT
public:
    // bAfficherBouton: the opener's choice to offer the classic display.
    STAT_PMT(ContexteExecution& ctx, bool bAfficherBouton, QWidget* parent = nullptr);
    ~STAT_PMT() override;

    // The criteria block and its controls.
    BlocCriteres* Frame1;
    QComboBox* CbPlages;
    ChampSaisie* DateDeb;
    ChampSaisie* DateFin;
    ChampSaisie* txtNumDossier;
    QPushButton* Bouton_Recherche;
    QTableView* Liste_Facture;
    QLabel* lblConsult;
    QLabel* lblVisites;
    QLabel* lblAutres;
    QPushButton* btDetails;
    QPushButton* btGraph;
    QPushButton* cmdModeAffichage;
    QPushButton* btImprimeListe;
    QPushButton* bt_quit;

    const bool bAfficherBouton;
    const statistiques::Liste& liste() const { return m_liste; }
    const statistiques::Compteurs& compteurs() const { return m_compteurs; }
    std::int32_t modeAffichage() const { return m_criteres.mode; }
    std::int32_t modeListe() const { return m_criteresListe.mode; }
    bool chargementEnCours() const;
    // Called at each pause of a load, after the window's events ran.
    std::function<void(int lignes)> pendantChargement;

    void Rechercher();
    void ActualiserBoutons();
    // The fill of a search: the lines and the act table of the criteria.
    void RemplirListeActes(const criteres::Criteres& c);
    void AfficherDetails();
    void AfficherGraphique();
    void ImprimerListe();
    void reject() override;

protected:
    void premiereActivation() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void changerAffichage();
    void apresRecherche();
    void definirColonnes();

    ContexteExecution& m_ctx;
    EtatRecettes& m_recettes;
    ModeleCellules m_modele;
    statistiques::Liste m_liste;
    statistiques::Criteres m_criteres;
    statistiques::Criteres m_criteresListe; // those of the lines shown, their mode too
    statistiques::Compteurs m_compteurs;
    std::int32_t m_lignesChargees = 0;
};
