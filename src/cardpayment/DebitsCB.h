#pragma once
// The record of the card debits (table DEBITS_CB of the local base). A
// debit cannot join the bases' transaction: what is asked is noted before
// the request, the terminal's answer as soon as it arrives, each by a commit
// of its own, so that a failed or killed recording of the payment can tell
// that the card was debited, and by how much. The payment that takes the
// debit over marks it inside its own transaction.
#include "common/DeclarationsEtat.h"
#include "foundation/Montant.h"

#include <QString>
#include <cstdint>

namespace etat_debit_cb {
inline constexpr std::int16_t Demande = 0;     // asked; no answer noted (a killed run)
inline constexpr std::int16_t Effectue = 1;    // the terminal said done
inline constexpr std::int16_t NonEffectue = 2; // refused, abandoned or not understood
inline constexpr std::int16_t Enregistre = 3;  // recorded with its payment
} // namespace etat_debit_cb

struct DebitCB {
    std::int32_t numero = 0; // 0: not recorded (no local base that takes it)
    Montant montant;         // asked, then as debited
    std::int32_t devise = 1; // 1 euro, 0 franc
    std::int16_t etat = etat_debit_cb::Demande;
    QString autorisation;
};

// Before the request: the debit asked, committed. Its number, 0 when the
// base could not take it (traced).
std::int32_t NoterDemandeDebitCB(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                                 Montant montant, std::int32_t devise);
// The terminal's answer, committed at once.
void NoterResultatDebitCB(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                          const DebitCB& debit);
// Inside the caller's transaction: the debit taken over by the receipt
// `IdFsoin` (0 for unpaid items alone). False when the base refused.
bool MarquerDebitEnregistreCB(db::BasesOuvertes& bases, std::int32_t numero, std::int32_t IdFsoin);
// The row as the base holds it; numero 0 when there is none.
DebitCB LireDebitCB(const db::BasesOuvertes& bases, std::int32_t numero);
