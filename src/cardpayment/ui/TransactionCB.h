#pragma once
// "Paiement par carte bancaire" for the terminal driven through the
// ACBSante control (terminal kind 1): shows the card amount (and the part
// left to other payment modes), lets the amount be typed when the opener
// asks, opens a session with the terminal, runs the debit and shows in its
// state line what the control's events report; its maintenance menu starts
// and stops the session and runs the control's configuration dialogs. A
// debit done writes B_PCB.REP and closes it. The opener sets the card
// windows' contract (cardpayment/PaiementCB.h) between its loading and its
// showing; a control that cannot be created is said by the window's
// numeroErreurChargement and descriptionErreurChargement properties.
#include "cardpayment/ui/ControlesCB.h"
#include "common/ui/FenetreActivee.h"
#include "foundation/Montant.h"

#include <QString>
#include <cstdint>
#include <memory>

struct ContexteExecution;
class LecteurACBSante;
namespace acb {
enum Operation : std::int32_t;
}
struct ContratFenetreCB;
class ChampSaisie;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

class TransactionCB : public FenetreActivee {
    Q_OBJECT
public:
    explicit TransactionCB(ContexteExecution& ctx, QWidget* parent = nullptr);
    ~TransactionCB() override;

    void OuvrirSessionLecteur();
    void FermerSessionLecteur();
    void MAJ_MenusLecteur();
    void AfficherAlertes(bool bAfficher);

    void reject() override;

protected:
    void premiereActivation() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void construire();
    void transaction();
    // The debit done: its answer kept for the closing, and the window closed.
    void terminer(Montant debite, std::int32_t devise);
    bool sortieMontant();
    void afficherMenu();
    void configurer(acb::Operation dialogue, const QString& enCours);
    void etat(const QString& texte);
    std::int32_t poignee();
    // Closing, whatever asks for it; false when refused.
    bool fermetureAcceptee();
    void fermer();

    ContexteExecution& m_ctx;
    ContratFenetreCB& m_contrat;
    std::unique_ptr<LecteurACBSante> m_lecteur;
    bool bFenetreActivee = false;
    bool m_fermee = false;
    QString sLibelleDevise;
    QString sTexteReponse;

    QLabel* ImageCB;
    // lblSommeCB, txtMontant, lblDevise, btMonnaie, Label2, lblSommeAutre, ImageEsp.
    ControlesMontantCB montants;
    QGroupBox* Frame1;
    QLabel* lblEtat;
    QPushButton* btConfig;
    QPushButton* btFonction;
    QPushButton* OKButton;
    QPushButton* btAnnuler;
    QMenu* mnuConfig;
    QAction* mnuConnexLecteur;
    QAction* mnuDeconnexLecteur;
    QAction* mnuConfigLiaisonLecteur;
    QAction* mnuConfigLiaisonImpr;
    QAction* mnuConfigLiaisonModem;
    QAction* mnuAlertDlg;
};
