#pragma once
// "Validation de paiement": how the patient paid for the care sheet just
// entered. A thin view over payments/ValidationPaiements.h; the unpaid tab
// is not shown by this window yet.
#include "common/ui/FenetreActivee.h"
#include "payments/ValidationPaiements.h"

#include <QTableWidget>
#include <array>

class QCheckBox;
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
};
