#pragma once
// "Ajout de paiement partiel": one payment entered, opened by
// SaisirPaiement with its public variables set. A thin view over
// payments/SaisiePaiement.h.
#include "common/ui/FenetreActivee.h"
#include "payments/SaisiePaiement.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct ContexteExecution;

class ajout_pmt : public FenetreActivee {
    Q_OBJECT
public:
    explicit ajout_pmt(ContexteExecution& ctx, QWidget* parent = nullptr);
    void reject() override;

protected:
    void premiereActivation() override;

private:
    ServicesAjoutPmt services();
    void lire();
    void afficher();

    ContexteExecution& m_ctx;
    EtatAjoutPmt m_a;
    bool m_miseAJour = false;
    QLineEdit* m_date;
    QLineEdit* m_honoraires;
    QLabel* m_label5;
    QLineEdit* m_aRegler;
    QLineEdit* m_paiement;
    QLabel* m_monnaie;
    QLineEdit* m_payeur;
    QPushButton* m_liste;
    QGroupBox* m_cadre;
    std::array<QRadioButton*, 5> m_options{};
    QLabel* m_labelCheque;
    QLineEdit* m_cheque;
    QCheckBox* m_ccp;
    QCheckBox* m_horsPlace;
    QLabel* m_labelDiffere;
    QLineEdit* m_differe;
    QPushButton* m_ok;
    QPushButton* m_annuler;
};
