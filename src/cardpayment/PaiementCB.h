#pragma once
// The card payment: the one procedure every card payment goes through
// (the command PCB, a care sheet paid by card, the payment entry), the
// command's parameter file B_PCB.PAR, the contract both card windows offer
// their opener, the answer B_PCB.REP they write after a debit, and the
// check of a card amount typed in them.
#include "cardpayment/DebitsCB.h"
#include "cardpayment/LiaisonCB.h"
#include "foundation/Montant.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class Horloge;
struct ContexteExecution;
struct EtatRequete;
namespace db {
struct BasesOuvertes;
}
namespace dialogues {
class Dialogues;
}

// The card windows' public variables: the opener sets the first four
// between the window's loading (which resets them) and its showing, and
// reads bTransactionOk once it has closed.
struct ContratFenetreCB {
    Montant dMontantCB;
    Montant dMontantTotal;
    std::int32_t lDeviseUtilisee = 0; // 1 euro, 0 franc; any other value counts as euro
    bool bSaisieSomme = false;
    bool bTransactionOk = false; // the debit was done and its answer written
};

// What a card window's loading does to the contract.
void ChargerContratCB(ContratFenetreCB& contrat);

// The card payment's state for the run: the windows' contract and the
// terminal-server link.
struct EtatPaiementCB {
    ContratFenetreCB contrat;
    ModuleCB_Dassault module;
    // The debit of the last card payment of the run, as recorded: what its
    // opener takes over (empty until a debit was asked).
    std::optional<DebitCB> dernierDebit;
    // The run's last credit or cancel of the terminal's last transaction,
    // as recorded: no payment takes it over.
    std::optional<DebitCB> derniereOperation;
    // Set while a payment window asks for a debit that it records itself:
    // its patient file. Unset, the answer B_PCB.REP is the debit's record.
    std::optional<std::int32_t> dossierFenetre;
};
EtatPaiementCB& PaiementCB(ContexteExecution& ctx);

// B_PCB.PAR of the exchange directory: line 1 the amount, line 2 the
// currency (1 when it begins with "E" or "e", else 0), line 3 amount entry
// (first letter "O" or "o"). A missing file or line leaves 0, 0 and false.
// The amount is read whole, as the amount box reads a typed one ("25.50",
// "25,50", at most two decimals, no sign, exponent or blank inside), within
// the card's minimum and maximum; 0 lets it be typed. Another text is no
// amount: `refus` then says why, in French, and the amount stays 0.
void LireParamsPCB(const EtatRequete& requete, Montant& montant, std::int32_t& monnaie, bool& saisieMontant,
                   QString* refus = nullptr);

// Why a card window could not be loaded (its terminal's component missing).
struct EchecChargementCB {
    std::int32_t numero = 0;
    QString description;
};
// Loads the named card window, runs `poser` once it is loaded (the
// contract's four inputs), shows it modally; its load failure otherwise.
using MontrerFenetreCB =
    std::function<std::optional<EchecChargementCB>(const QString& nom, const std::function<void()>& poser)>;

struct ServicesPaiementCB {
    EtatRequete& requete;
    const Horloge& horloge;
    const db::BasesOuvertes& bases;
    dialogues::Dialogues& ihm;
    ContratFenetreCB& contrat;
    MontrerFenetreCB montrer;
    // Before any window: a debit an earlier run made for this amount and
    // currency, taken over (true) with its answer written; nullopt when one
    // that may be this payment's is still unknown (no request may be made);
    // empty when the opener reviews the open debits itself.
    std::function<std::optional<bool>(Montant montant, std::int32_t devise)> reprendreDebit = {};
};

inline const QString kReponseEchecPCB = QStringLiteral("ERR0999 Traitement non effectué");

// Writes the failure answer, then opens the card window of the terminal
// kind (PARAMETRES 55) with the amounts. -1: card payment not configured
// (no kind 1 or 2; nothing shown); 0: no debit (the window closed without
// one, or could not be loaded, which is said in a box); 1: debit done.
std::int16_t PaiementCarteBancaire(const ServicesPaiementCB& s, Montant montantCB, Montant total,
                                   std::int32_t devise, bool saisie);

// The lines after the success line of B_PCB.REP: the amount with two
// decimals and a point, then "E" or "F", each ended by CR LF.
QString TexteReponseDebitCB(Montant montant, std::int32_t devise);
// B_PCB.REP after a debit: the success line, then those lines.
void EcrireReponseDebitCB(EtatRequete& requete, const Horloge& horloge, const QString& texteReponse);

// What the terminal said of a debit: done, refused in so many words, or
// nothing that tells (gone, slow, not understood): unknown, never taken as
// not done.
enum class IssueDebitCB { Effectue, Refuse, Inconnue };

// A card window's debit: noted before its request, and as soon as the
// terminal has answered, B_PCB.REP then the record (done or not) before
// anything else happens, so that a run killed at any point leaves either
// no debit or a debit told. False when the base would not take the row: the
// user was told, offered to try again, and no request may be made. A
// credit or a cancel is noted before its request the same way.
bool NoterDebutDebitCB(EtatPaiementCB& etat, db::BasesOuvertes& bases, EtatRequete& requete,
                       const Horloge& horloge, dialogues::Dialogues& ihm, Montant montant,
                       std::int32_t devise, std::int16_t operation = operation_cb::Debit);
// An unknown issue leaves the row as asked.
// Without a payment window, a debit done is handed over once its row is
// closed, retried on the user's word while the base refuses it; given up,
// the debit stays unknown to the run (DebitInconnuCB) and is not answered.
void NoterFinDebitCB(EtatPaiementCB& etat, db::BasesOuvertes& bases, EtatRequete& requete,
                     const Horloge& horloge, dialogues::Dialogues& ihm, IssueDebitCB issue, Montant debite,
                     std::int32_t devise, const QString& autorisation = {});
// A credit's or a cancel's answer: only its record; the host's answer
// speaks of debits alone. `fait`: what the terminal credited.
void NoterFinOperationCB(EtatPaiementCB& etat, db::BasesOuvertes& bases, EtatRequete& requete,
                         const Horloge& horloge, IssueDebitCB issue, Montant fait, std::int32_t devise,
                         const QString& autorisation = {});
// The run's last debit was asked and its outcome is not known.
bool DebitInconnuCB(const EtatPaiementCB& etat);
// The same of the run's last credit or cancel.
bool OperationInconnueCB(const EtatPaiementCB& etat);
// Asks the user, who checks the terminal, whether that debit was done, and
// notes the answer: true done (the debit as asked), false not done, nullopt
// not known yet (no new request may be made). Nothing is asked, false,
// when that debit's outcome is known.
std::optional<bool> DemanderIssueDebitCB(EtatPaiementCB& etat, db::BasesOuvertes& bases, EtatRequete& requete,
                                         const Horloge& horloge, dialogues::Dialogues& ihm);
// The same of the run's last credit or cancel.
std::optional<bool> DemanderIssueOperationCB(EtatPaiementCB& etat, db::BasesOuvertes& bases,
                                             EtatRequete& requete, const Horloge& horloge,
                                             dialogues::Dialogues& ihm);
// What the closing of a card window says of a debit (or a credit, a
// cancel) whose outcome is not known, before its "Voulez-vous vraiment
// annuler ?".
QString TexteDebitInconnuCB(const DebitCB& debit);

// Without a payment window (PCB, a care sheet paid by card): the open
// debits reviewed, and a done one of this command and amount taken as the
// debit made: its success answer written, then its record closed. True
// when one was taken; nullopt when a debit that may be this payment's was
// left unknown: no request may be made.
std::optional<bool> ReprendreDebitOuvertCB(EtatPaiementCB& etat, db::BasesOuvertes& bases,
                                           EtatRequete& requete, const Horloge& horloge,
                                           dialogues::Dialogues& ihm, Montant montant, std::int32_t devise);

// What is told, and recorded, is what the terminal debited: when it is not
// what was asked, the user is told so. True when it differed.
bool SignalerAutreMontantDebiteCB(dialogues::Dialogues& ihm, Montant debite, std::int32_t deviseDebitee,
                                  Montant demande, std::int32_t deviseDemandee);

// "Euros" or "Francs".
QString LibelleDeviseCB(std::int32_t devise);

// The check of a typed card amount (txtMontant): accepted from 1.00 euro or
// 5.00 francs up to 999999.99; `dMontantCB` takes it and the text shows it
// with two decimals. Anything else empties the text and leaves `dMontantCB`
// at 0; the bounds are said in a box, and with `signalerVide` an empty or
// zero amount too, `focus` then set for the field to take the focus back.
bool ControlerMontant(dialogues::Dialogues& ihm, QString& txtMontant, Montant& dMontantCB,
                      std::int32_t devise, bool signalerVide, bool* focus = nullptr);
