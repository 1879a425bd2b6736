#pragma once
// How the patient paid for one care sheet (the window valid_pmts): its
// inputs as the opener sets them, the window's own state, the payment list
// of the care sheet (rows, merges, running amounts, the trop-percu taken or
// given back, the payment groups) and the recording of OK.
//
// The list's rows keep their amount as money and their mode as a code: what
// the list shows is made from them and never read back, so no amount passes
// through the text of the run's number conventions.
#include "cardpayment/DebitsCB.h"
#include "common/DeclarationsEtat.h"
#include "foundation/Montant.h"
#include "payments/DetailPaiements.h"
#include "payments/Impayes.h"
#include "platform/dialogs/Dialogues.h"
#include "receipts/ServicesRecettes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

// What the opener sets before the window opens: the receipts services'
// variables of the care sheet to pay (the receipt's own record,
// FeuilleSoinsPaiement, stays in the receipts state).
struct EntreesPaiementFS {
    // 0: read from B_COMPTA.PAR; negative: no unpaid tab, and file 0.
    std::int32_t NoDossierPatient = 0;
    QDate DateFSPmt;
    QString CotationFSPmt;
    Montant HonorairesFSPmt;
    Montant MontantARegler;
    std::int16_t MonnaieRecettes = 0; // 1 Euro, any other value Franc
    QString NomPatientPmt;
    Montant MontantTPAMO;
    Montant MontantTPAMC;
    QString OrganismeAMO; // "regime/caisse/centre"
    QString NumeroAMCPmt;
    std::int16_t ModePmtPropose = 0; // 1 cheque, 2 card, 3 cash, 4 free; else none
    QString PayeurParDefaut;
};

// The kinds of rows of the payment list.
namespace genre_ligne {
inline constexpr std::int32_t TiersPayant = 0;
inline constexpr std::int32_t Paiement = 1;
inline constexpr std::int32_t Regularisation = 3;
} // namespace genre_ligne

// Row colours, as red/green/blue.
inline constexpr std::uint32_t kCouleurNonTraite = 0xFFFFC0;
inline constexpr std::uint32_t kCouleurPaye = 0xC0FFC0;

struct LignePaiementFS {
    Montant montant;
    std::int16_t mode = -1;
    QString payeur;
    QString textePaiement; // empty on third-party rows
    std::int32_t genre = genre_ligne::Paiement;
    std::uint32_t couleur = kCouleurPaye;
};
// The three columns the list shows: "#0.00", the mode's label, the payer.
QStringList CellulesLigne(const LignePaiementFS& ligne);

// The payments of one groupable mode (cheque, card, cash) that share one
// group and one journal line: for a cheque, one cheque number.
struct GroupePaiements {
    std::int16_t mode = -1;
    QString numCheque;
    std::int32_t IdGroupe = -1; // -1 until its first payment is stored
    std::int16_t nombre = 0;
    Montant total;
    QString dernierTexte; // the payment text of its last row
};

struct EtatValidPmts {
    EntreesPaiementFS entrees;
    QList<LignePaiementFS> lignes;
    std::int32_t selection = -1;
    bool multiples = true; // ChkMultiples
    bool ongletImpayes = true;

    std::int32_t IdFsoin = 0;
    QString NumDossierTexte;
    Montant MontantInitialARegler;
    Montant MontantTotalRegle;
    std::int16_t ModeReglementChoisi = -1;
    std::int16_t DernierModePmt = -1;
    QDate DatePaiement;
    QString txtTropPercu; // the box as typed
    bool tropPercuVisible = false;
    Montant TropPercuDossier;
    Montant TropPercuInitial;
    Montant TropPercuUtiliseFS;
    Montant TropPercuUtiliseListe[2];
    std::int16_t ReponseTropPercuFS = 0;
    Montant MontantImpayesRegles[2];
    Montant MontantGratuit;
    bool RegrouperPmts = true;
    QList<GroupePaiements> groupes;
    bool FenetreActivee = false;
    bool ValidationFaite = false;
    // The commit of an OK whose outcome the bases cannot tell (the disk
    // failed it): the payments may be recorded. Nothing is recorded again
    // from this window; the answer says the doubt.
    QString issueIncertaine;
    // The card debit done at an OK whose recording then failed: the next OK
    // records it without a new request, and a cancel records it too.
    std::optional<DebitCB> debitCarte;
    Montant carteDebitee; // the card total of the list it was asked for
    // An open debit that may be this payment's was left unknown when the
    // window opened: no card request until the user has said what it was.
    bool debitEnSuspens = false;

    // The unpaid tab. The CTA mode (command "CTA") settles unpaid items
    // alone: no care sheet, no receipt.
    bool modeCTA = false;
    ListeImpayes impayes[2]; // 0 the current patient file, 1 the others
    std::int16_t ListeImpayesCourante = 0;
    std::int16_t ColonneTri = 0;
    std::int16_t SensTri = 1;
    std::int32_t NumGroupePmtMulti = 0;
    std::int16_t ReponseTropPercuListe[2] = {0, 0};
    bool recapVisible = false;
    QString titre = QStringLiteral("Validation de paiement");
};

// What the window's logic reads and writes of the run (the receipts
// services'), and the card payment, run by name by the window (0 no debit,
// 1 done, -1 none set up).
struct ServicesValidPmts : ServicesRecettes {
    std::function<std::int16_t(Montant carte, Montant total, std::int16_t monnaie)> paiementCarte;
    // After a debit done: the debit as the card payment recorded it.
    std::function<std::optional<DebitCB>()> debitCarte;
    // The payment detail of one unpaid row (voir_pmt): what it keeps, or
    // nullopt when it was not closed with OK.
    std::function<std::optional<ResultatDetailPmt>(const QString& donnees, const QString& liens)>
        voirPaiements;
};

inline const QString kFichierReponseCTA = QStringLiteral("B_CTA.REP");
inline const QString kReponseEchecCTA = QStringLiteral("ERR0999 Traitement non effectué");

// --- The window's loading and first activation ---------------------------
void ChargerValidPmts(EtatValidPmts& e, const ServicesValidPmts& s);
void ActiverValidPmts(EtatValidPmts& e, const ServicesValidPmts& s);
// The card debits left open, reviewed: the one the user takes as this
// payment's, or the one still unknown that blocks a new request.
void RevoirDebitsCarte(EtatValidPmts& e, const ServicesValidPmts& s);

// --- The payment list -----------------------------------------------------
void MajMontantsPmts(EtatValidPmts& e, std::int16_t genre, Montant montant, std::int16_t mode);
// What MontantRegle shows: the total, two blanks and the currency's word,
// without its last letter under 2.
QString TexteMontantRegle(const EtatValidPmts& e, const EtatRequete& requete);
bool BoutonAjoutActif(const EtatValidPmts& e);
bool BoutonSupprActif(const EtatValidPmts& e);
// Adds a row; with a merge mode (0 to 3, or 50 for a regularisation) the
// rows of that mode, and for a cheque of that cheque number, are merged
// into it.
void AjouterDansListePmts(EtatValidPmts& e, LignePaiementFS ligne, std::int16_t modeFusion,
                          Montant montantFusion);
void RAZ_ListePmts(EtatValidPmts& e);
void ReaffecterTropPercu(EtatValidPmts& e, Montant montant, std::int16_t liste);
QString LigneRegularisation(const EtatValidPmts& e, const EtatRequete& requete, Montant montant,
                            std::int16_t journal);
// The box read into TropPercuDossier; false, nothing changed, when its
// text is no amount.
bool LireTropPercuSaisi(EtatValidPmts& e);
// What a refused trop-percu text is told: "Montant trop élevé" above the
// one bound of typed amounts, as every amount box says it; "Le trop perçu
// saisi n'est pas un montant." otherwise.
QString MessageTropPercuRefuse(const QString& texte);
bool DemanderIntegrationTropPercu(EtatValidPmts& e, dialogues::Dialogues& ihm, std::int16_t& reponse);

// The option of single entry: 0 cheque, 1 card, 2 cash, 3 free, 4 other.
void ChoisirModeReglement(EtatValidPmts& e, const ServicesValidPmts& s, std::int16_t option);
void ChangerMultiples(EtatValidPmts& e, const ServicesValidPmts& s, bool coche);
void AjouterPaiementPartiel(EtatValidPmts& e, const ServicesValidPmts& s);
void SupprimerPaiementPartiel(EtatValidPmts& e, const ServicesValidPmts& s);

// --- The unpaid tab ---------------------------------------------------------
// Both lists filled from the receipts base and sorted, the current patient's
// shown when a patient file is known.
void ChargerImpayes(EtatValidPmts& e, const ServicesValidPmts& s);
void ChoisirListeImpayes(EtatValidPmts& e, std::int16_t liste);
// The sort combo: the same column again reverses the order.
void ChoisirTriImpayes(EtatValidPmts& e, std::int16_t colonne);
// After a change on a list: the money it defines, the trop-percu it uses,
// the amounts, whether the recap shows.
void RafraichirImpayes(EtatValidPmts& e);
// The tab's buttons, on the selected rows of the list shown: a payment
// (with the trop-percu on the current patient's list), the payments of one
// row, the cancel, the write-off.
void DefinirPaiementImpayes(EtatValidPmts& e, const ServicesValidPmts& s);
void VoirPaiementImpayes(EtatValidPmts& e, const ServicesValidPmts& s);
void AnnulerTraitementImpayes(EtatValidPmts& e);
void SupprimerDetteImpayes(EtatValidPmts& e);
// The display currency of the CTA mode, which can change only before the
// Euro became the one currency; a change fills both lists again.
bool MonnaieCTAModifiable(const EtatValidPmts& e, const Horloge& horloge);
void ChangerMonnaieCTA(EtatValidPmts& e, const ServicesValidPmts& s, std::int16_t monnaie);
QList<QStringList> RecapImpayes(const EtatValidPmts& e);

// --- Groups and recording -------------------------------------------------
// The groups of the payment rows of the list, their totals and counts.
void TotauxParModePmt(EtatValidPmts& e);

enum class IssueValidPmts {
    Ouverte, // the window stays open (a question answered No, a card refused, a failed recording)
    Fermee,  // recorded: the window closes
    // Recorded or not, the bases cannot tell: the window closes, offering
    // no second recording, and B_CTA.REP says the doubt.
    Incertaine,
};
// The button OK. The receipt, its payments, their journal lines, the
// patient file's trop-percu and the answer B_CTA.REP are one transaction:
// all of them or none. The journal and the answer are written once it is
// committed, then the journal is exported.
IssueValidPmts ValiderPmts(EtatValidPmts& e, const ServicesValidPmts& s);
// Closing without OK: true when the window closes (the receipt recorded
// without the patient's payments after Yes). A card debit done is never
// dropped: the question says it, and the card payment is recorded (with
// the receipt, or with the unpaid items it settles); the window stays when
// that recording fails.
bool AnnulerValidPmts(EtatValidPmts& e, const ServicesValidPmts& s);
// The window unloads: the balances of the changed patient files, unless a
// commit left in doubt answered the doubt in their place.
void FermerValidPmts(const EtatValidPmts& e, const ServicesValidPmts& s);
