#pragma once
// The unpaid items of the payment validation window: receipts whose amount
// due is not zero, one list for the current patient file and one for every
// other file. Each row keeps what the professional defines on it until OK:
// the payment texts of the shares it took (each ended by the character of
// code 1), and beside each its multi-row payment number (each ended by "@",
// empty for a payment on that row alone).
//
// Amounts are kept as money; the list shows texts made from them and never
// reads them back. A payment shared over the selected rows goes to them in
// the list's order, each taking at most what it owes, so a share-out never
// gives a cent twice; the window refuses a payment larger than what the
// selection owes, so none is left unallocated either.
#include "common/DeclarationsEtat.h"
#include "foundation/Montant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

struct EtatRecettes;

namespace etat_impaye {
inline constexpr std::int16_t NonTraite = 0;
inline constexpr std::int16_t Paye = 1; // shares defined; settled when nothing is left due
inline constexpr std::int16_t DetteSupprimee = 2;
} // namespace etat_impaye

// Row colours, as red/green/blue.
inline constexpr std::uint32_t kCouleurImpayeNonTraite = 0xFFFFC0;
inline constexpr std::uint32_t kCouleurImpayePaye = 0xC0FFC0;
inline constexpr std::uint32_t kCouleurDetteSupprimee = 0xFF8080;

struct LigneImpaye {
    QString date; // "DD/MM/YYYY"
    QString cotation;
    QString patient;
    Montant honoraires;
    Montant resteDu;        // now, lowered by the shares defined
    Montant resteDuInitial; // as the base holds it
    std::int32_t ID = 0;    // the receipt
    QString donnees;        // payment texts, each ended by char(1)
    QString liens;          // one link per text, each ended by "@"
    QString payeur;         // "Payeur potentiel"
    QString dossier;
    QString cleTri;
    std::int16_t etat = etat_impaye::NonTraite;
    bool selectionnee = false;

    std::uint32_t couleur() const;
    bool partielle() const; // state 1 with something still due
};

// The visible columns: "Date", "Cotation", "Patient", "Honoraires",
// "Reste dû", "Payeur potentiel".
QStringList EnTetesImpayes();
QStringList CellulesImpaye(const LigneImpaye& l);

struct ListeImpayes {
    QList<LigneImpaye> lignes;
    qsizetype nbSelectionnees() const;
};

// Fills the list from FSOINS: the receipts of the file (courant) or of every
// other file, whose amount due in the display currency is not zero, latest
// first. The number of rows, or nullopt (the list unchanged) when the base
// could not be read; `erreur` then tells why.
std::optional<qsizetype> RemplirListeImpayes(ListeImpayes& liste, const EtatRecettes& recettes,
                                             const db::BasesOuvertes& bases, const QString& dossier,
                                             bool courant, bool euros, QString* erreur = nullptr);
// The patient text of a receipt.
QString TextePatientImpaye(const QString& nom, const QString& prenom, const QString& dateNaiss,
                           std::int16_t rangGem);

// Sorts on the key of a column (0 date, 1 cotation, 2 patient, 3 fees,
// 4 due, 9 payer; any other: nothing), ascending when `ordre` is 0.
void TrierPar(ListeImpayes& liste, std::int16_t colonne, std::int16_t ordre);

struct ComptesSelection {
    qsizetype nonTraites = 0, partiels = 0, soldes = 0, dettesSupprimees = 0;
    qsizetype total() const { return nonTraites + partiels + soldes + dettesSupprimees; }
};
ComptesSelection CompterSelectionParEtat(const ListeImpayes& liste);

struct BoutonsImpayes {
    bool pmt = false, suppPmt = false, annulPmt = false, voirPmt = false;
};
BoutonsImpayes BoutonsActifs(const ListeImpayes& liste);

Montant GetHonorairesRestantDusDeLaSelection(const ListeImpayes& liste);
QString NomPatientSansDate(const QString& texte);
QString PayeurPotentielSelection(const ListeImpayes& liste);
// The texts and links of the first selected row not written off.
void DonneesPmtSelection(const ListeImpayes& liste, QString& donnees, QString& liens);

namespace action_impaye {
inline constexpr std::int16_t Paiement = 1;
inline constexpr std::int16_t Annuler = 2;
inline constexpr std::int16_t SupprimerDette = 3;
inline constexpr std::int16_t TropPercu = 4;
} // namespace action_impaye

// Applies an action to the selected rows. A payment (1, or 4 for a part of
// the trop-percu) is shared out in the list's order; with `compter` and two
// rows or more selected it takes a new multi-row number from `numeroMulti`.
// What the payment leaves once every selected row is settled is returned.
// A cancel also withdraws the multi-row payments of its rows from every
// other row of the list.
Montant TraiterSelectionImpayes(ListeImpayes& liste, std::int16_t action, const QString& texte,
                                Montant montant, bool compter, std::int32_t& numeroMulti);
// Takes the parts of those multi-row payments (link entries ended by "@",
// in blocks ended by char(1)) out of every row. A row keeps its payments of
// its own; one left without any part goes back untreated.
void AnnulerGroupesPaiements(ListeImpayes& liste, const QString& liensAnnules);

// What the rows define, for the window's amounts: the money paid now on the
// list (without free and trop-percu parts) and the trop-percu it uses.
struct ReglementsListe {
    Montant regle;
    Montant tropPercu;
};
ReglementsListe CalculerReglements(const ListeImpayes& liste, bool euros);

// One row of the recap list: "Date", "Cotation", "Patient", "Mode paiement",
// "Montant".
QStringList EnTetesRecap();
QList<QStringList> LignesRecap(const ListeImpayes& liste);

// The parts of the rows with shares, in the list's order, with their
// receipt and link.
struct PartImpaye {
    std::int32_t ID = 0;
    QString texte;
    std::int32_t lien = 0;
};
QList<PartImpaye> PartsDefinies(const ListeImpayes& liste);
// The terminal debited more than the card parts asked: the last card part of
// the list takes `excedent` (its row's amount due stays as it is, never
// below 0). False when the list defines no card part.
bool PorterExcedentPartCarte(ListeImpayes& liste, Montant excedent);
