#pragma once
// PMT's window: the third-party payments of a period of accounting dates
// (logic in returns/PaiementsTiers), with its print. Under receipts
// management it filters on the payments' state and draws the assigned ones
// in blue.
#include "common/ui/FenetreActivee.h"
#include "returns/PaiementsTiers.h"

class ChampSaisie;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
struct ContexteExecution;

class M_VIT_TP : public FenetreActivee {
    Q_OBJECT
public:
    // `gestionRecettes`: the receipts-management switch of the run (0: the viewer).
    M_VIT_TP(ContexteExecution& ctx, int gestionRecettes, QWidget* parent = nullptr);

    QComboBox* CbPlages;
    ChampSaisie* txtDebut;
    ChampSaisie* txtFin;
    QLabel* Label13;
    QComboBox* cbEtat;
    QPushButton* btRechercher;
    QTableWidget* Liste_Paiement;
    QPushButton* btAffecter;
    QPushButton* btImprimer;
    QPushButton* btQuit;

    bool chargementEnCours() const { return m_chargement; }

    void btRechercher_Click();
    void btImprimer_Click();
    void MajBoutonsPaiement();
    // Normalises the two boxes and gives the search they say.
    retours::RecherchePaiements ConstruireRequetePaiements();

protected:
    void premiereActivation() override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void periodeChoisie(int index);

    ContexteExecution& m_ctx;
    bool m_gestion = false;
    bool m_dejaActive = false;
    bool m_chargement = false;
    bool m_arretDemande = false;
    bool m_avantBoucle = false; // the first search, run as the window shows

    QString m_titre;
};
