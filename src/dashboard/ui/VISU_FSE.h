#pragma once
// The FSE dashboard "Tableau de Bord FSE" (commands TAB and UTI): the care
// sheets of a period with their states and their lots' states, three
// counters, the detail of the selected sheet and the menus on a sheet, a lot
// or a host file. A thin view over dashboard/: the list is a model, so
// thousands of rows scroll without a widget each.
#include "common/ui/FenetreActivee.h"
#include "dashboard/ListeFactures.h"
#include "dashboard/TableauDeBord.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QTableView>
#include <functional>

class ChampSaisie;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTextEdit;
struct ContexteExecution;

class ModeleFactures : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void vider();
    void ajouter(QList<tableau::LigneFacture> lignes);
    void trier(int cle, int ordre);
    const QList<tableau::LigneFacture>& lignes() const { return m_lignes; }
    // The row changed in place, then redrawn.
    void modifier(int ligne, const std::function<void(tableau::LigneFacture&)>& changement);
    void retirer(int ligne);

private:
    QList<tableau::LigneFacture> m_lignes;
    int m_cle = 0;
};

// The list, whose selected row a script sets (from 0; -1 none).
class ListeFactures : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int ligneChoisie READ ligneChoisie WRITE choisirLigne USER true)
public:
    using QTableView::QTableView;
    int ligneChoisie() const;
    void choisirLigne(int ligne);
};

class VISU_FSE : public FenetreActivee {
    Q_OBJECT
public:
    explicit VISU_FSE(ContexteExecution& ctx, QWidget* parent = nullptr);
    ~VISU_FSE() override;

    bool bLectureSeule = false;

    QGroupBox* Frame1;
    QComboBox* CbPlages;
    ChampSaisie* DateDeb;
    ChampSaisie* DateFin;
    QPushButton* Bouton_Recherche;
    QComboBox* cbTri;
    QComboBox* cbOrdreTri;
    QTextEdit* InfoRTF;
    ListeFactures* Liste_Facture;
    QLabel* NB_FSE_Visite;
    QLabel* NB_FSE;
    QLabel* NB_FSE_Archive;
    QPushButton* bt_FSE;
    QPushButton* bt_LOT;
    QPushButton* bt_Fichier;
    QPushButton* bt_Impressions;
    QPushButton* bt_quit;
    QMenu* mnu_gen;
    QMenu* mnuFSE;
    QMenu* mnuLot;
    QMenu* mnuFichier;
    QMenu* mnuImprimer;
    QAction* mnuDifferer;
    QAction* mnuSupprimerFSE;
    QAction* mnuVoirGroupes;
    QAction* mnuDeformaterLot;
    QAction* mnuCopierLot;
    QAction* mnuGestionRetours;
    QAction* mnuLocaliser;
    QAction* mnuDeformaterFichier;
    QAction* mnuQuittance;
    QAction* mnuCerfa;
    QAction* mnuInformations;
    QAction* mnuBonExamen;
    QAction* mnuBordereau;
    QAction* mnuListeFactures;
    QAction* mnuBordereauxNoemie;

    ModeleFactures& modele() { return m_modele; }
    const tableau::Compteurs& compteurs() const { return m_compteurs; }
    bool rechercheEnCours() const { return m_recherche; }
    int cleTri() const { return m_cle; }
    int ordreTri() const { return m_ordre; }

    void Bouton_Recherche_Click();
    void MajMenusSelection();
    void AfficherDetailFacture();
    int LigneCourante() const;
    bool VerifierSelectionUnique();
    void LocaliserFichierHote();
    tableau::TypeSelection TestTypeSelection();
    static bool AutorisationMaintenance() { return true; }

    // The actions on the selected sheet.
    void DiffererEnvoiFSE();
    void SupprimerFSE();
    void VoirGroupesFSE();
    // The actions on the selected sheet's lot and host file.
    void DeformaterLot();
    void CopierDonneesLot();
    void GestionRetours();
    void DeformaterFichierHote();
    // The prints.
    void ImprimerSelection(int type);
    void ImprimerBordereauTeletrans();
    void ImprimerListeFactures();
    void EditionBordereauxRSP();
    // Refused while a search runs; stores the period and sort settings.
    void reject() override;

protected:
    void premiereActivation() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void periodeChoisie(int index);
    void triChoisi();
    void dateQuittee(ChampSaisie* champ, const QString& titre);
    void menuContextuel(const QPoint& position);
    void enregistrerReglages();
    // The invoice numbers of the selected rows, in list order.
    QStringList facturesSelectionnees() const;

    ContexteExecution& m_ctx;
    ModeleFactures m_modele;
    tableau::Compteurs m_compteurs;
    bool m_fenetreActivee = false;
    bool m_recherche = false;
    bool m_arret = false;
    bool m_messageMultiSelection = false;
    bool m_reseauATOS = false;
    bool m_reglagesEnregistres = false;
    int m_cle = 1;
    int m_ordre = 1;
    QDate m_debut;
    QDate m_fin;
    QString m_imprimanteBordereaux;
    QString m_imprimanteListes;
};
