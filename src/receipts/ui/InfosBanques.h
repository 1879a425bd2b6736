#pragma once
// "Banques": the practice's bank accounts, the only place where they are
// added, changed or deleted. The remittance slip window opens it from its
// bank button, with the bank to select first.
#include "common/ui/FenetreActivee.h"

#include <QString>
#include <array>
#include <cstdint>

class QComboBox;
class QLineEdit;
class QPushButton;
struct ContexteExecution;

class InfosBanques : public FenetreActivee {
    Q_OBJECT
public:
    explicit InfosBanques(ContexteExecution& ctx, QWidget* parent = nullptr);

    // The bank selected when the window is first shown; -1 the first one.
    std::int32_t lBanqueSelec = -1;

    QComboBox* cbBanque;
    QPushButton* btNouvelleBanque;
    QPushButton* btSupprimerBanque;
    QLineEdit* txtCodeBanque;
    QLineEdit* txtCodeGuichet;
    QLineEdit* txtNumCompte;
    std::array<QLineEdit*, 5> txtLigne{}; // txtLigne1 … txtLigne5
    QPushButton* btCoordDefaut;
    QPushButton* btValiderModifs;
    QPushButton* OKButton;

    std::int32_t banqueCourante() const { return m_cle; }
    bool modifiee() const { return m_modifie; }

    void MAJ_BOutons();
    void DemandeMAJdonnees(const QString& fin);
    // Escape: as "&Fermer", the changes asked about first.
    void reject() override;

protected:
    void premiereActivation() override;
    // The window's close box asks nothing.
    void closeEvent(QCloseEvent* e) override;

private:
    void remplirListe();
    void banqueChoisie();
    void nouvelleBanque();
    void supprimerBanque();
    void validerModifs();
    void coordonneesParDefaut();
    // Reads (ecrire false) or writes the bank of that key from or into the
    // boxes; its key, 0 when none.
    std::int32_t GererBanque(bool ecrire, std::int32_t cle);
    void choisir(int index);

    ContexteExecution& m_ctx;
    std::int32_t m_cle = -1;
    bool m_modifie = false;
    bool m_defautsLus = true;
    QString m_nouveauLibelle;
    std::array<QString, 5> m_defauts;
};
