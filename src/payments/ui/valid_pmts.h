#pragma once
// "Validation de paiement": how the patient paid for the care sheet just
// entered, and the unpaid items settled with it or alone (CTA mode). A thin
// view over payments/ValidationPaiements.h; the unpaid lists are views over
// the window's own rows, so thousands of them cost no widget each.
#include "common/ui/FenetreActivee.h"
#include "payments/ValidationPaiements.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <QTableWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
struct ContexteExecution;

// The payment list, whose selected row a script sets (from 0, -1 none).
class ListePmts : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(int ligne READ ligne WRITE choisirLigne USER true)
public:
    using QTableWidget::QTableWidget;
    int ligne() const { return currentRow(); }
    void choisirLigne(int ligne);
};

// The rows of one unpaid list, as the view shows them.
class ModeleImpayes : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeleImpayes(const ListeImpayes& liste, QObject* parent = nullptr)
        : QAbstractTableModel(parent), m_liste(liste) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void recharger() {
        beginResetModel();
        endResetModel();
    }

private:
    const ListeImpayes& m_liste;
};

// An unpaid list, whose selected rows a script sets ("0,2": rows from 0).
class VueImpayes : public QTableView {
    Q_OBJECT
    Q_PROPERTY(QString lignes READ lignes WRITE choisirLignes USER true)
public:
    using QTableView::QTableView;
    QString lignes() const;
    void choisirLignes(const QString& lignes);
};

class valid_pmts : public FenetreActivee {
    Q_OBJECT
public:
    explicit valid_pmts(ContexteExecution& ctx, QWidget* parent = nullptr);

    // Set by the opener before AfficheEtRetourneIdFsoin.
    EntreesPaiementFS& entrees() { return m_e.entrees; }
    const EtatValidPmts& etat() const { return m_e; }
    // Shows the window modally; the receipt created, or 0.
    std::int32_t AfficheEtRetourneIdFsoin();

    void reject() override;
    void done(int r) override;

protected:
    void premiereActivation() override;

private:
    ServicesValidPmts services();
    void lire();
    void afficher();
    void optionChoisie(int option);
    void multiplesChange(bool coche);
    void ok();
    void construireImpayes(QWidget* onglet);
    void afficherImpayes();
    void selectionImpayesChangee(int liste);
    void imprimerImpayes();
    void boutonImpayes(void (*action)(EtatValidPmts&, const ServicesValidPmts&));

    ContexteExecution& m_ctx;
    EtatValidPmts m_e;
    bool m_charge = false;
    bool m_ferme = false;
    bool m_miseAJour = false;
    QTabWidget* m_onglets;
    QLineEdit* m_date;
    QLineEdit* m_cotation;
    QLineEdit* m_honoraires;
    QLineEdit* m_aRegler;
    ListePmts* m_liste;
    std::array<QRadioButton*, 5> m_options{};
    QCheckBox* m_multiples;
    QPushButton* m_ajout;
    QPushButton* m_suppr;
    QLabel* m_labelTropPercu;
    QLineEdit* m_tropPercu;
    QLabel* m_labelTotal;
    QLineEdit* m_total;
    std::array<QRadioButton*, 2> m_optListes{};
    std::array<ModeleImpayes*, 2> m_modeles{};
    std::array<VueImpayes*, 2> m_vues{};
    QTableWidget* m_recap;
    QComboBox* m_tri;
    QLabel* m_labelMonnaie;
    QComboBox* m_monnaie;
    QPushButton* m_btPmt;
    QPushButton* m_btVoirPmt;
    QPushButton* m_btAnnulPmt;
    QPushButton* m_btSuppPmt;
    QPushButton* m_btImprimer;
};
