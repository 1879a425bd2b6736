#pragma once
// The record of the card debits (table DEBITS_CB of the local base). A
// debit cannot join the bases' transaction: what is asked is noted before
// the request, the terminal's answer as soon as it arrives, each by a commit
// of its own, so that a failed or killed recording of the payment can tell
// that the card was debited, and by how much. The payment that takes the
// debit over marks it inside its own transaction. The other operations
// that move money (a credit, the cancel of the terminal's last
// transaction) are noted the same way, in the same table.
#include "common/DeclarationsEtat.h"
#include "foundation/Montant.h"
#include "platform/db/Erreur.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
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
inline constexpr std::int16_t Classe = 4;      // collected otherwise, as the user said
} // namespace etat_debit_cb

// What a row asked the terminal. A row of a table made before the column
// is a debit.
namespace operation_cb {
inline constexpr std::int16_t Debit = 1;      // a debit, with the server or in degraded mode
inline constexpr std::int16_t Credit = 2;     // a credit of the card
inline constexpr std::int16_t Annulation = 3; // the cancel of the terminal's last transaction
} // namespace operation_cb

struct DebitCB {
    std::int32_t numero = 0; // 0: not recorded (no local base that takes it)
    Montant montant;         // asked, then as debited
    // As asked, kept when the terminal debits another amount: what ties the
    // debit to its payment. Null in rows of an earlier version.
    Montant demande;
    std::int32_t devise = 1; // 1 euro, 0 franc
    std::int16_t etat = etat_debit_cb::Demande;
    QString autorisation;
    // Who it was for, as the row keeps it.
    QDateTime dateHeure;
    QString commande;
    std::int32_t dossier = 0; // the patient file of the payment window; 0 none
    std::int16_t operation = operation_cb::Debit;
    // Done as the terminal said, but its answer could not be handed over
    // (its row refused, its hidden answer file not made or not renamed):
    // only the hand-over is retried, never asked whether it was done.
    bool effectueNonNote = false;
    // Why, in French, as the boxes say it.
    QString raisonNonRemise;
    // Its hidden answer file kept because the row that names it could not
    // be reopened: the only proof the host was not told, reused by a retry.
    QString reponseCachee;
};

// The buttons of the questions about an operation's outcome: each answer a
// button of its own, a dismissed question answers nothing.
namespace bouton_cb {
inline const QString Oui = QStringLiteral("Oui");
inline const QString Non = QStringLiteral("Non");
inline const QString AutrePaiement = QStringLiteral("Autre paiement");
inline const QString PlusTard = QStringLiteral("Plus tard");
} // namespace bouton_cb

// Asks `texte` with those buttons: the caption pressed, empty when the box
// was dismissed.
QString DemanderCB(dialogues::Dialogues& ihm, const QString& texte, const QStringList& boutons);

// How the boxes and the trace name a row's operation, with its article:
// "le débit de 12,34 E", "le crédit de 10,00 E", "l'annulation de la
// dernière transaction" (feminine: the words around it agree).
struct NomOperationCB {
    QString texte;
    QString ce; // "Ce débit", "Ce crédit", "Cette annulation"
    bool feminin = false;
    // At the head of a sentence.
    QString enTete() const { return texte.left(1).toUpper() + texte.mid(1); }
    // What agrees with it: "effectué" + e(), il() "il" or "elle".
    QString e() const { return feminin ? QStringLiteral("e") : QString(); }
    QString il() const { return feminin ? QStringLiteral("elle") : QStringLiteral("il"); }
};
NomOperationCB NommerOperationCB(const DebitCB& debit);
// How the trace names a row: "Débit carte n° 3 de 12,34 E".
QString RepereTraceCB(const DebitCB& debit);

// Before the request: the debit asked, committed. Its number; 0 when there
// is no local base that keeps debits (none open, or read-only); -1 when the
// base refused the row (another workstation holds it, traced): no request
// may then be made.
// `raison`: why the base refused, as the user reads it.
std::int32_t NoterDemandeDebitCB(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                                 Montant montant, std::int32_t devise, std::int32_t dossier = 0,
                                 std::int16_t operation = operation_cb::Debit, QString* raison = nullptr);
// The terminal's answer, committed at once.
void NoterResultatDebitCB(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                          const DebitCB& debit);
// Inside the caller's transaction: the debit taken over by the receipt
// `IdFsoin` (0 for unpaid items alone). False when the base refused.
bool MarquerDebitEnregistreCB(db::BasesOuvertes& bases, std::int32_t numero, std::int32_t IdFsoin);
// Without a payment window, the host's answer is the debit's record: the
// row is closed, marked as owing its answer, before the answer is written.
// False when the base refused (the row left as it was; `raison` says why,
// as the user reads it). `remise`: -1 when the hidden answer file named by
// the debit's number (MarquerRemiseCB) is written and will be renamed; 1
// when there is none to tell the hand-over by. (Rows of an earlier version
// hold the process whose hidden file ".B_PCB.REP.<process>.…" was written.)
// `doute`: set when the commit was left in doubt (db::issueIncertaine): the
// row may say it is closed all the same.
bool CloreDebitRemisCB(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                       DebitCB& debit, std::int32_t remise = 1, QString* raison = nullptr,
                       db::Erreur* doute = nullptr);
// The debit's hidden answer file renamed onto the answer `chemin`, both
// within one opening of the folder. On failure the hidden file stays,
// whatever the error: until a commit says the host was not told, it is
// what tells the next run so. `raison`: why not, as the user reads it.
bool RenommerReponseCacheeCB(const QString& cache, const QString& chemin, QString* raison = nullptr);
// Its answer not handed over: the row closed owing it is open again, a
// debit done and recorded with no payment, committed. False when the base
// refused (the hidden file must then stay, to tell the next run).
bool RouvrirDebitNonRemisCB(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                            DebitCB& debit);
// The hidden answer file `cache` of a debit's hand-over
// (".B_PCB.REP.<process>.<8 hex>") renamed to carry the debit's number,
// ".B_PCB.REP.D<numero>.<process>.<8 hex>": the next run tells the
// hand-over by the row's own key, never by a process number another run
// may have had. Its new path; empty when it could not be renamed.
QString MarquerRemiseCB(const QString& cache, std::int32_t numero);
// Before a debit's answer is handed over again: the hidden answer files an
// earlier hand-over of that debit left (".B_PCB.REP.D<numero>.…", the one
// `garder` of this hand-over aside) are removed. Left, one of them would
// tell the next run that this hand-over did not reach the host. False
// when one could not be removed (`raison`, in French).
bool RetirerRemisesAnciennesCB(const QString& repertoire, std::int32_t numero, const QString& garder,
                               QString* raison = nullptr);
// Before the leftovers of killed runs are cleaned: a row closed by a run
// killed during its hand-over is told by that run's hidden answer file.
// Still there, the answer never reached the host (the row is open again
// at the next review); gone, it was renamed: the host holds it, the row
// stays closed. Returns the hidden answer files that must stay: those of
// rows the base would not let it settle (all of them when it cannot read or
// write the rows), for a later run to tell.
QStringList ReconnaitreRemisesCB(db::BasesOuvertes& bases, const EtatRequete& requete,
                                 const Horloge& horloge);
// After the hand-over: the answer written, the host told.
void NoterReponseRemiseCB(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                          const DebitCB& debit);
// The row as the base holds it; numero 0 when there is none.
DebitCB LireDebitCB(const db::BasesOuvertes& bases, std::int32_t numero);

// A debit the user says was done whose answer no run noted: the amount the
// terminal debited, as its ticket says, asked in a box prefilled with the
// amount asked (the terminal may debit another). nullopt when the box was
// dismissed: nothing is recorded, the debit stays unknown.
std::optional<Montant> DemanderMontantDebiteCB(dialogues::Dialogues& ihm, const DebitCB& debit);

// The rows a killed run left open, oldest first: any operation asked with
// no answer noted (0), and the debits done and recorded nowhere (1). A
// credit or a cancel done is closed: no payment records it.
QList<DebitCB> LireDebitsOuvertsCB(const db::BasesOuvertes& bases);

// The payment about to be made: its command, its patient file (0 none), its
// amount (0: not known yet) and currency.
struct PaiementAttenduCB {
    QString commande;
    std::int32_t dossier = 0;
    Montant montant;
    std::int32_t devise = 1;
    // Nothing due (a sheet that leaves nothing to the patient): its null
    // amount is no amount to type, and no debit is its own by amount.
    bool rienDu = false;
};

// Before a new payment can ask the terminal: every open debit is put to the
// user, one box each, and what they say is noted. A debit belongs to this
// payment only when the user says so: without a patient file nothing tells
// whose a debit is, and an amount alike proves nothing. An unknown one (no
// answer noted) is asked whether it was done, and for which payment when it
// may be this one; a done one is offered to be taken for this payment when
// it may be, to be closed as collected otherwise, or to be left for later.
// The one the user takes is returned: the debit already made. Every answer
// is a button of its own; a dismissed question answers nothing. With none
// taken, `enSuspens` tells that a debit that may be this payment's was left
// unknown (not checked yet, or its question dismissed), or that a debit
// closed owing its answer to the host could not be told yet (the base
// refused it): no new request may then be made, it is asked again at the
// next attempt.
std::optional<DebitCB> RevoirDebitsOuvertsCB(db::BasesOuvertes& bases, const EtatRequete& requete,
                                             const Horloge& horloge, dialogues::Dialogues& ihm,
                                             const PaiementAttenduCB& paiement, bool* enSuspens = nullptr);
