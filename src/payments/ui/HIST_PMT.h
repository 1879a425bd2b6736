#pragma once
// "Historique des feuilles de soins et paiements": the receipts of a
// period with their payments (payments/HistoriquePaiements.h), their
// totals, and the corrections (payments/CorrectionsHistorique.h): delete,
// edit, receipt identification, settlement of third-party payments; and
// the list's print. A thin view: the criteria block runs the searches.
#include "common/ui/FenetreActivee.h"
#include "payments/HistoriquePaiements.h"

#include <array>

class BlocCriteres;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
struct ContexteExecution;
struct ServicesRecettes;
namespace historique {
class ModeleHistorique;
}

// What a whole run's script selects in the list: the rows of these payment
// ids ("107,108"), or with "#" the row indexes ("#0,#3").
class SelectionPaiements : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString lignes READ lignes WRITE choisir USER true)
public:
    SelectionPaiements(QTableView* liste, QObject* parent);
    QString lignes() const { return m_lignes; }
    void choisir(const QString& lignes);

private:
    QTableView* m_liste;
    QString m_lignes;
};

class HIST_PMT : public FenetreActivee {
    Q_OBJECT
public:
    explicit HIST_PMT(ContexteExecution& ctx, QWidget* parent = nullptr);
    ~HIST_PMT() override;

    // Read-only: no edit, deletion or settlement, whatever reaches the list.
    bool bLectureSeule = false;

    BlocCriteres* bloc;
    QComboBox* cbTypePaiement;
    QComboBox* cbMonnaie;
    QComboBox* cbTypeFS;
    QCheckBox* chkFSsansPmt;
    QComboBox* cbTri;
    QComboBox* cbOrdreTri;
    QTableView* Liste_Facture;
    QPushButton* btSupprimer;
    QPushButton* btModifier;
    QPushButton* btModifModeRgl;
    QPushButton* btImprimer;
    std::array<QLabel*, 12> lblTotal{};
    QMenu* mnu_Edit;
    QAction* mnu_Edit_Fac;
    QAction* mnu_Edit_Pmt;

    historique::ModeleHistorique& modele() { return *m_modele; }
    const historique::TotauxHistorique& totaux() const { return m_totaux; }

    void ChangerTri();
    void ActualiserBoutonsHistorique();
    // The one selected row, -1 when none or several.
    int LigneSelectionnee() const;
    QList<int> lignesChoisies() const;

    void btSupprimer_Click();
    void btModifier_Click();
    void mnu_Edit_Fac_Click();
    void EditerPaiement();
    void btModifModeRgl_Click();
    void btImprimer_Click();

    // Reads B_HPT.PAR: patient file, start and end dates (exchanged when
    // reversed); the arguments stay as they were for what it does not give.
    static void LireParamsHPT(const QString& chemin, QString& sNumdos, QDate& dDate1, QDate& dDate2);

protected:
    void premiereActivation() override;
    void reject() override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    ServicesRecettes services() const;
    std::int32_t RemplirListeHistorique(const criteres::Criteres& c);
    void apresRecherche();
    void filtreChoisi(QComboBox* liste, std::int16_t& filtre, bool rechercher = true);
    void afficherTotaux();
    // The merged cells of the natural order drawn as one cell each.
    void appliquerFusions();
    void apresCorrection(int issue);
    void fermerSurDoute();
    void selectionner(int ligne);

    ContexteExecution& m_ctx;
    historique::ModeleHistorique* m_modele;
    historique::TotauxHistorique m_totaux;
    std::int16_t m_filtreMode = -1;
    std::int16_t m_filtreMonnaie = 0;
    std::int16_t m_filtreTypeFS = 0;
    std::int16_t m_cleTri = 0;
    std::int16_t m_ordreTri = 0;
    bool m_remplissage = false;
    QString m_titre;
};
