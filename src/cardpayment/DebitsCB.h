#pragma once
// The record of the card debits (table DEBITS_CB of the local base). A
// debit cannot join the bases' transaction: what is asked is noted before
// the request, the terminal's answer as soon as it arrives, each by a commit
// of its own, so that a failed or killed recording of the payment can tell
// that the card was debited, and by how much. The payment that takes the
// debit over marks it inside its own transaction.
#include "common/DeclarationsEtat.h"
#include "foundation/Montant.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace dialogues {
class Dialogues;
}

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
    // Who it was for, as the row keeps it.
    QDateTime dateHeure;
    QString commande;
    std::int32_t dossier = 0; // the patient file of the payment window; 0 none
};

// Before the request: the debit asked, committed. Its number, 0 when the
// base could not take it (traced).
std::int32_t NoterDemandeDebitCB(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                                 Montant montant, std::int32_t devise, std::int32_t dossier = 0);
// The terminal's answer, committed at once.
void NoterResultatDebitCB(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                          const DebitCB& debit);
// Inside the caller's transaction: the debit taken over by the receipt
// `IdFsoin` (0 for unpaid items alone). False when the base refused.
bool MarquerDebitEnregistreCB(db::BasesOuvertes& bases, std::int32_t numero, std::int32_t IdFsoin);
// The row as the base holds it; numero 0 when there is none.
DebitCB LireDebitCB(const db::BasesOuvertes& bases, std::int32_t numero);

// The debits a killed run left open: asked with no answer noted (0), or
// done and recorded nowhere (1), oldest first.
QList<DebitCB> LireDebitsOuvertsCB(const db::BasesOuvertes& bases);

// The payment about to be made. With a patient file, a debit of the same
// file and the same kind of window (the unpaid items' collection or a care
// sheet's payment) of at most `montant` is its own; without one, a debit of
// the same command, without a file, of exactly `montant` (0: not known yet).
struct PaiementAttenduCB {
    QString commande;
    std::int32_t dossier = 0;
    Montant montant;
    std::int32_t devise = 1;
};

// Before a new payment can ask the terminal: the open debits are read. An
// unknown one that may be this payment's is asked about (the terminal is to
// be checked), the answer noted so that it is asked once; a done one that
// is this payment's is returned, to be taken as the debit already made; the
// done ones that are not are shown, and stay noted.
std::optional<DebitCB> RevoirDebitsOuvertsCB(db::BasesOuvertes& bases, const EtatRequete& requete,
                                             const Horloge& horloge, dialogues::Dialogues& ihm,
                                             const PaiementAttenduCB& paiement);
