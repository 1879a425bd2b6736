#pragma once
// Payments received: the rows of PAIEMENTS of the receipts base, one sum
// received for one receipt, with its amount in both currencies, its mode,
// payer and cheque details, its payment group, the paying body of a
// third-party payment, its export index and its remittance flag.
//
// Every operation but ChoisirOptionPaiementCB needs the receipts base open
// (OuvrirBasePaiements) and answers its failure value otherwise; none shows
// a message: the payment windows turn a failure into their own.
//
// The export index (IndexVorna) is how the accounting program recognises a
// payment: six digits, each new payment's above every index stored and
// every index given before in the run. The next one is read from the base
// inside the transaction that writes the row, whose write lock keeps two
// workstations apart, so no index is ever given twice.
#include "common/DeclarationsEtat.h"
#include "foundation/Montant.h"
#include "platform/db/Erreur.h"
#include "receipts/TextePaiement.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

struct EtatRecettes;
struct DialoguesCommuns;

// Stores a payment text (DecomposerPaiement, then EnregistrerPaiement). An
// empty text writes nothing and answers true.
bool EnregistrerLignePaiement(EtatRecettes& recettes, db::BasesOuvertes& bases, std::int32_t& IdEnreg,
                              std::int32_t ID, const QString& texte, const QString& payeurTP,
                              std::int16_t Pointage, std::int32_t& IdGroupePmt);

// The writer. IdEnreg 0 creates a payment of the receipt ID (with a new
// export index) and hands back its key; another value rewrites that payment
// (false, nothing written, when there is none). The amount goes to the
// column of its currency ("E" first letter: Euro, else Franc), its
// conversion to the other. IdGroupePmt 0 leaves the group as it is, -1
// makes the payment the head of a new group and hands its id back, another
// value puts it into that group. For mode 99 only: Pointage, and the paying
// body split from the TP payer label (DecomposerPayeurTP) when it is given.
// A failed step does not stop the others, yet the row is then not saved:
// false means nothing was stored.
bool EnregistrerPaiement(EtatRecettes& recettes, db::BasesOuvertes& bases, std::int32_t& IdEnreg,
                         std::int32_t ID, const DetailPaiement& paiement, const QString& payeurTP,
                         std::int16_t Pointage, std::int32_t& IdGroupePmt);

// The amount of ModifierPaiement that leaves the stored amounts.
inline constexpr Montant kMontantInchange = Montant::depuisUnites(-1);

// Rewrites a payment's date, mode, payer, cheque details and group (0
// included: out of its group). Its currency stays; an amount of
// kMontantInchange leaves both amounts and hands back the stored one.
bool ModifierPaiement(EtatRecettes& recettes, db::BasesOuvertes& bases, std::int32_t IdEnreg,
                      const QDate& date, Montant& montant, std::int16_t Mode, const QString& payeur,
                      const QString& numCheque, bool CCP, bool HorsPlace, const QString& dateDiff,
                      std::int32_t IdGroupePmt);
// The same without touching the amounts: the currency letter becomes "E"
// (1), "F" (0) or the run's current currency (negative), and a non-empty
// export index replaces the stored one.
bool RemplacerPaiement(EtatRecettes& recettes, db::BasesOuvertes& bases, const EtatRequete& requete,
                       std::int32_t IdEnreg, const QDate& date, std::int16_t monnaie, std::int16_t Mode,
                       const QString& payeur, const QString& numCheque, bool CCP, bool HorsPlace,
                       const QString& dateDiff, std::int32_t IdGroupePmt, const QString& indexVorna);

// Reads a payment: the amount in its own currency (monnaieVoulue -1), in
// Euros (1) or in Francs (any other). A key that names no payment answers
// true with the cleared values (zero date, amount 0, mode 0, empty texts).
bool LirePaiement(EtatRecettes& recettes, const db::BasesOuvertes& bases, std::int32_t IdEnreg,
                  std::int16_t monnaieVoulue, DetailPaiement& paiement, std::int32_t& IdGroupePmt);
// The receipt of a payment; 0 when there is none.
std::int32_t IdFSoinsDuPaiement(const EtatRecettes& recettes, const db::BasesOuvertes& bases,
                                std::int32_t IdEnreg);
// The number of payments of a receipt; -1 for receipt 0 or a base not open.
std::int16_t NbPaiementsFS(const EtatRecettes& recettes, const db::BasesOuvertes& bases, std::int32_t ID);

// A new export index, six digits. Call it inside the write transaction that
// stores it (TransactionRecettes): another workstation then cannot take the
// same. Empty when the base cannot be read, or once 999999 is given.
QString NouvelIndexVorna(EtatRecettes& recettes, const db::BasesOuvertes& bases);
// Before payments go, inside the deletion's transaction: the export index
// counter kept above their indexes, which a base written by a program that
// kept no mark holds only in the rows.
db::Erreur GarderIndexVorna(const db::BasesOuvertes& bases);

// A transfer that settles a paying body (the payment series' transfer
// mode, third-party payments settled by transfer) stands for a third-party
// payment: the accounting program takes it as one, at its first export as
// at every later deletion or edit. Noted with the payment, in its
// transaction, in a table of the receipts base made when first needed, so
// that whichever run exports it later (another command, another
// workstation) builds the same record.
db::Erreur MarquerVirementTiersPayant(const db::BasesOuvertes& bases, std::int32_t IdEnreg);
// True when the payment was so noted; false too when no payment ever was;
// nullopt when the receipts base could not tell.
std::optional<bool> EstVirementTiersPayant(const db::BasesOuvertes& bases, std::int32_t IdEnreg);

// After a failed card debit: 0 go back and change the payment mode, 1
// record the payment anyway. Shows the window "pbPmtCB" (opened by name
// through the registry), which ends, however it is closed, with its
// option as its result code; 0 when no such window can be shown.
std::int16_t ChoisirOptionPaiementCB(DialoguesCommuns& communs);
