#pragma once
// "Ajout de paiement partiel": one payment entered, opened by
// SaisirPaiement with its public variables set. A thin view over
// payments/SaisiePaiement.h.
#include "common/ui/FenetreActivee.h"
#include "payments/SaisiePaiement.h"

#include <array>

class ChampSaisie;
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
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    ServicesAjoutPmt services();
    void lire();
    void afficher();
    // A field rule of the logic run over what the window shows.
    template <typename Regle> void appliquer(Regle regle);

    ContexteExecution& m_ctx;
    EtatAjoutPmt m_a;
    bool m_miseAJour = false;
    ChampSaisie* m_date;
    QLineEdit* m_honoraires;
    QLabel* m_label5;
    QLineEdit* m_aRegler;
    ChampSaisie* m_paiement;
    QLabel* m_monnaie;
    QPushButton* m_btMonnaie;
    QLineEdit* m_payeur;
    QPushButton* m_liste;
    QGroupBox* m_cadre;
    std::array<QRadioButton*, 5> m_options{};
    QLabel* m_labelCheque;
    QLineEdit* m_cheque;
    QCheckBox* m_ccp;
    QCheckBox* m_horsPlace;
    QLabel* m_labelDiffere;
    ChampSaisie* m_differe;
    QPushButton* m_ok;
    QPushButton* m_annuler;
};
