#pragma once
// The vocabulary of payments that every payment window and every store of
// the receipts side share: the payment modes, and the payment text, one
// payment as nine fields separated by "|":
//   date|amount|currency|mode|payer|cheque number|place|postal cheque|deferred date
// e.g. "15/03/2001|45.73|F|CHQ|MARTIN|1234567|SP||". The amount is written
// with "." whatever the conventions of the run; fields 6 to 9 are written
// for a cheque only. A payment text list joins texts with the character of
// code 1.
//
// No field of a text can hold a separator: every text written into one
// (payer, cheque number, deferred date) has its "|" and its control
// characters (tabs, line breaks, the list separator) made blanks, so a
// payer named "A|B" never shifts the fields after it nor splits a list or
// the journal line the text goes into.
#include "common/DeclarationsEtat.h"
#include "foundation/Montant.h"

#include <QDate>
#include <QString>
#include <cstdint>

struct EtatRecettes;
struct DialoguesCommuns;
class QAbstractItemModel;

// The payment modes. The codes are not contiguous; -1 stands for none.
namespace mode_paiement {
inline constexpr std::int16_t Aucun = -1;
inline constexpr std::int16_t Cheque = 0;
inline constexpr std::int16_t CarteBancaire = 1;
inline constexpr std::int16_t Especes = 2;
inline constexpr std::int16_t Gratuit = 3;
inline constexpr std::int16_t Virement = 4;
inline constexpr std::int16_t TropPercu = 50;
inline constexpr std::int16_t TiersPayant = 99;
inline constexpr std::int16_t Impaye = 100;
} // namespace mode_paiement

// The abbreviation ("CHQ") when `abrege` is not 0, else the label
// ("Chèque"); empty for a code outside the table.
QString LibelleModePaiement(std::int16_t mode, std::int16_t abrege);
// The code whose abbreviation (abrege not 0) or label (0) is exactly the
// text (case, accents and blanks count); -1 when none.
std::int16_t CodeModePaiement(const QString& texte, std::int16_t abrege);

// One payment, as a payment text carries it.
struct DetailPaiement {
    QDate date;      // the zero date when the text holds none
    Montant montant; // in the currency of `monnaie`
    QString monnaie; // the currency field as written: "E", "F"...
    std::int16_t mode = -1;
    QString payeur;
    QString numCheque;
    bool ccp = false;
    bool horsPlace = false;
    QString dateDiff; // deferred cashing date, as written
};

// A text made fit for one field of a payment text: "|" and control
// characters made blanks, blanks around removed.
QString ChampTextePaiement(const QString& texte);
// An amount as the receipts' files write it: "#0.00" with "." as decimal
// point whatever the conventions of the run ("12.50", "-3.00").
QString TexteMontantPoint(Montant m);

// The payment text. `monnaie`: 1 Euro, 0 Franc, negative the run's current
// currency. The cheque fields are written for mode 0 only.
QString FormaterPaiement(const EtatRequete& requete, std::int16_t monnaie, Montant montant, const QDate& date,
                         std::int16_t mode, const QString& payeur, const QString& numCheque, bool ccp,
                         bool horsPlace, const QString& dateDiff);
// The fields of a payment text; a missing or unreadable field leaves its
// cleared value (zero date, amount 0, mode -1, empty texts, false).
DetailPaiement DecomposerPaiement(const QString& texte);
// The text rebuilt with the new amount (the currency "E" stays Euro, any
// other becomes "F").
void ModifierMontantPaiement(QString& texte, Montant montant);

// Totals of the texts of one mode in a payment text list, per currency:
// Francs and Euros are never added together. A currency field "E" counts as
// Euro, any other as Franc.
struct TotalParMonnaie {
    Montant francs;
    Montant euros;
};
TotalParMonnaie TotalModePaiement(std::int16_t mode, const QString& liste);
inline const QChar kSeparateurListePaiements = QChar(1);

// Loads the payment window's public variables with their defaults (the
// window's load step): today's date, a mode of -2, partial allowed... and
// marks the payment as not confirmed yet (PaiementSaisi.Mode -1).
void ChargerAjoutPmt(EtatRecettes& recettes, const Horloge& horloge);

// What SaisirPaiement shows in the payment window.
struct DemandeSaisiePaiement {
    QString Caption;
    std::int16_t Monnaie = -1;
    Montant Honoraires;
    Montant ResteDu; // also the preset amount
    bool BloquerMnt = false;
    QDate DatePmt;
    bool BloquerDate = false;
    std::int16_t ModeReglement = -2;
    bool DebloquerModeRegl = false;
    bool bPartiel = true;
    bool bMessIfCancel = false;
    QString NumCheque;
    bool CCP = false;
    bool HorsPlace = false;
    QString DateDiff;
    // -1: start from the last cheque entered in the run, when there is one.
    std::int16_t ReprendreDernierCheque = 0;
    std::int16_t iModeFenetre = 0;
};
// Enters one payment through the payment window "ajout_pmt" (opened by
// name through the registry): the payment text of the payment confirmed,
// or an empty text when nothing was confirmed (or no such window exists).
// The payer is cut to 100 characters, in the caller's variable too. A
// confirmed cheque, card or cash payment becomes the last of its mode.
QString SaisirPaiement(EtatRecettes& recettes, DialoguesCommuns& communs, const EtatRequete& requete,
                       const Horloge& horloge, const DemandeSaisiePaiement& demande, QString& payeur);

// The first row of the model whose cell of that column equals the text,
// without regard to case; -1 when none.
std::int32_t RechercherDansListe(const QAbstractItemModel& liste, std::int16_t colonne, const QString& texte);
