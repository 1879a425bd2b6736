#pragma once
// "Paiement par carte bancaire" for the terminal server (terminal kind 2):
// shows the card amount (and the part left to other payment modes), lets
// the amount be typed when the opener asks, runs the debit and the
// server's other operations through the link, shows the server's messages
// in its status line and relays the keys of its keypad. A debit done
// writes B_PCB.REP and closes it. The opener sets the card windows'
// contract (cardpayment/PaiementCB.h) between its loading and its showing.
#include "cardpayment/OperationsCB.h"
#include "cardpayment/ui/ControlesCB.h"
#include "common/ui/FenetreActivee.h"

#include <QString>
#include <array>
#include <cstdint>

struct ContexteExecution;
struct ContratFenetreCB;
struct ModuleCB_Dassault;
class ChampSaisie;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

class TransactionCB_WP : public FenetreActivee {
    Q_OBJECT
public:
    explicit TransactionCB_WP(ContexteExecution& ctx, QWidget* parent = nullptr);

    // Shows a text in the status line at once, then waits `lTempo_ms`.
    void AfficheMessage(const QString& sMess, std::int32_t lTempo_ms);
    bool DebutTransac(bool bTestMontant);
    void FinTransac(bool bDebit, std::int16_t Iret, bool bQuit);
    bool transactionEnCours() const { return bTransactionEnCours; }

    void reject() override;

protected:
    void premiereActivation() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void construire();
    void executer(DeclencheurCB declencheur);
    // The user says the debit of unknown outcome was done: it is this
    // window's debit, told to the opener.
    void debitConfirme();
    // The window's share of the link's waits: its pending input, and in a
    // scripted run the script's next line when the server waits for a key.
    void traiterSaisies(bool toucheAttendue);
    std::int32_t deviseDebit() const;
    bool sortieMontant();
    void changerMonnaie();
    void toucheClavier(int index);
    void afficherMenu();
    // Closing, whatever asks for it; false when refused.
    bool fermetureAcceptee();
    void fermer();
    void occuper(bool occupee);
    // The buttons given back once no operation runs.
    void liberer();

    ContexteExecution& m_ctx;
    ContratFenetreCB& m_contrat;
    ModuleCB_Dassault& m_module;
    QString sLibelleDevise;
    bool bTransactionEnCours = false;
    QString sTexteReponse;

    // lblSommeCB, txtMontant, lblDevise, btMonnaie, Label2, lblSommeAutre, ImageEsp.
    ControlesMontantCB montants;
    QGroupBox* Frame1;
    QLabel* lblEtat;
    QGroupBox* Frame2;
    QLineEdit* txtCodeSaisi;
    std::array<QPushButton*, 14> btTouche{};
    QPushButton* OKButton;
    QPushButton* btAnnuler;
    QPushButton* btConfig;
    QPushButton* btFonction;
    QMenu* mnuFonctions;
};
