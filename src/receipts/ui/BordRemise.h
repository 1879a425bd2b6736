#pragma once
// "Bordereaux de remise en banque": the payments not yet on a slip for one
// payment type, currency and period, included or excluded row by row, the
// count and total to remit, the destination bank, and the slip printed,
// its payments then marked as remitted. A thin view over
// receipts/Bordereau.h: the list is a model, so that thousands of payments
// load without a widget per row.
#include "common/ui/FenetreActivee.h"
#include "receipts/Banques.h"
#include "receipts/Bordereau.h"
#include "receipts/ui/CadreCriteresPaiements.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QTableView>
#include <optional>

class ChampSaisie;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
struct ContexteExecution;
struct EtatRecettes;

class ModeleOperations : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The rows of the list are the window's; the model shows them.
    void montrer(QList<bordereau::Ligne>* lignes);
    void rafraichir();
    void ligneChangee(int ligne);

private:
    QList<bordereau::Ligne>* m_lignes = nullptr;
};

// The list, whose selected rows a script sets: their numbers from 0,
// separated by ",".
class ListeOperations : public QTableView {
    Q_OBJECT
    Q_PROPERTY(QString lignesChoisies READ lignesChoisies WRITE choisirLignes USER true)
public:
    using QTableView::QTableView;
    QString lignesChoisies() const;
    void choisirLignes(const QString& lignes);
    // The selected rows in the order of the list.
    QList<int> selection() const;
};

class BordRemise : public FenetreActivee {
    Q_OBJECT
public:
    explicit BordRemise(ContexteExecution& ctx, QWidget* parent = nullptr);
    ~BordRemise() override;

    QComboBox* CbPlages;
    ChampSaisie* DateDeb;
    ChampSaisie* DateFin;
    QComboBox* cbTypePaiement;
    QComboBox* cbMonnaie;
    ListeOperations* lstOperations;
    QPushButton* btTous;
    QComboBox* cbTri;
    QComboBox* cbOrdreTri;
    QLabel* lblTotal;
    ChampSaisie* txtTotal;
    QLabel* LabelMonnaie;
    QComboBox* cbBanque;
    QPushButton* btBanques;
    QPushButton* btRechercher;
    QPushButton* btInclure;
    QPushButton* btExclure;
    QPushButton* btImprimer;
    QPushButton* btFermer;
    QMenu* mnu_Imp;
    QAction* mnu_Imp_std;
    QAction* mnu_Imp_SansNom;

    const bordereau::Liste& liste() const { return m_liste; }
    std::int16_t typePaiement() const { return m_criteres.typePaiement; }
    bool chargementEnCours() const { return m_chargement; }
    bool paiementsAMarquer() const { return m_marquer; }

    void RemplirListeOperations();
    void ChangerTri();
    void InclureElement(bool inclure);
    void AfficherTotal();
    void ActualiserBoutons();
    // 1 every selected row included, 0 all excluded, -1 none or mixed; the
    // rows' numbers each followed by ",".
    int EtatSelection(QString& lignes) const;
    void ImprimerBordereau(bool noms);
    bool LireInfosBanque(std::int32_t id);
    bool PositionnerFlagBordereau();
    // Refused while the list loads; the period is kept as the default.
    void reject() override;

protected:
    void premiereActivation() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void periodeChoisie(int index);
    void criterePrincipalChoisi();
    void triChoisi();
    void basculerLigne();
    void banques();
    void imprimer();
    void totalQuitte();
    // The typed cash total as every amount box reads it, above 0 and within
    // the typed amounts' bound; said under the window's caption otherwise.
    std::optional<Montant> totalEspecesLu();
    void remplirBanques();
    void chargerEtat(bool enCours);

    ContexteExecution& m_ctx;
    EtatRecettes& m_recettes;
    ModeleOperations m_modele;
    bordereau::Liste m_liste;
    bordereau::Criteres m_criteres;
    bool m_fenetreActivee = false;
    bool m_chargement = false;
    bool m_arreter = false;
    bool m_marquer = false;
    std::int32_t m_banqueChargee = -1;
    Banque m_banque;
    CadreCriteresPaiements* m_cadre;
    BoutonRecherche m_rechercher;
};
