#pragma once
// "Journal des recettes": the payments received in a period, for one kind
// of payment and one currency, with the receipt's patient and its mark
// "hors convention", the two totals, and the journal printed with or
// without the patients' names. A thin view over receipts/ListeJournal.h.
#include "common/ui/FenetreActivee.h"
#include "common/ui/ModeleCellules.h"
#include "receipts/ListeJournal.h"
#include "receipts/ui/CadreCriteresPaiements.h"

class ChampSaisie;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
struct ContexteExecution;
struct EtatRecettes;

class jnlRecettes : public FenetreActivee {
    Q_OBJECT
public:
    explicit jnlRecettes(ContexteExecution& ctx, QWidget* parent = nullptr);
    ~jnlRecettes() override;

    QComboBox* CbPlages;
    ChampSaisie* DateDeb;
    ChampSaisie* DateFin;
    QComboBox* cbTypePaiement;
    QComboBox* cbMonnaie;
    QTableView* lstOperations;
    QLabel* lblTotal;
    QLabel* Label9;
    QLabel* lblTotalHorsConv;
    QLabel* Label10;
    QPushButton* btRechercher;
    QPushButton* btImprimer;
    QPushButton* btFermer;
    QMenu* mnu_Imp;
    QAction* mnu_Imp_std;
    QAction* mnu_Imp_SansNom;

    const journal::Liste& liste() const { return m_liste; }
    const journal::Criteres& criteres() const { return m_criteres; }
    bool chargementEnCours() const { return m_chargement; }
    // The width of the name column, in the list's units.
    double largeurNom() const { return m_largeurNomCourante; }
    // Called at each pause of a load, after the window's events ran (a
    // test's stop request).
    std::function<void(int lignes)> pendantChargement;

    void RemplirListeJournal();
    void AfficherTotaux();
    void MajBoutonImprimer();
    void ImprimerJournal(bool noms);
    // Refused while the list loads; the period is kept as the default.
    void reject() override;

protected:
    void premiereActivation() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void periodeChoisie(int index);
    void critereChoisi();
    void imprimer();
    void chargerEtat(bool enCours);

    ContexteExecution& m_ctx;
    EtatRecettes& m_recettes;
    ModeleCellules m_modele;
    journal::Liste m_liste;
    journal::Criteres m_criteres;
    bool m_fenetreActivee = false;
    bool m_chargement = false;
    bool m_arreter = false;
    bool m_listeChargee = false;
    double m_largeurNomCourante = 0;
    CadreCriteresPaiements* m_cadre;
    BoutonRecherche m_rechercher;
};
