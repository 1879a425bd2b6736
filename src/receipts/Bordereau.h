#pragma once
// The bank remittance slip: the payments of the receipts base not yet on a
// slip, for one payment type, one currency and one period, as the rows of
// the slip window's list (a payment group is one row); the slip's work
// table PMTBORDREM and its saved query RqBordRem filled for the report; and
// the marking of the printed payments (FlagBordereau), all of them or none.
#include "common/DeclarationsEtat.h"
#include "foundation/Montant.h"
#include "platform/db/Erreur.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

struct EtatRecettes;
struct Banque;

namespace bordereau {

// The payment types of the slip, in the order of the window's list.
struct TypePaiement {
    const char* libelle;
    std::int16_t code; // kept by the window, written into the slip
    std::int16_t mode; // the payment mode selected
    int place;         // -1 any, 0 on the spot, 1 out of town
};
const std::array<TypePaiement, 7>& TypesPaiement();
inline constexpr std::int16_t kEspeces = 10; // cash printed as one line of a typed total
// The cheque types show the cashing date and the cheque number.
bool TypeCheque(std::int16_t type);
// The report kind of a type: 6 cheques (and any unknown type), 7 cash, 12
// card and cash listed, 17 transfers.
std::int16_t NatureEtat(std::int16_t type);

struct Criteres {
    std::int16_t typePaiement = 0;
    std::int16_t monnaie = 0; // 0 Franc, 1 Euro
    QDate debut;
    QDate fin;
    std::int16_t tri = 0;      // 0 date, 1 payer, 2 amount
    std::int16_t ordreTri = 0; // 0 ascending, 1 descending
};

// The cells of a row, in the list's column order; the first two are hidden.
enum Colonne {
    kColTri,
    kColID,
    kColDate,
    kColEncaissement,
    kColPayeur,
    kColCheque,
    kColMontant,
    kColInclure
};
inline constexpr int kNbColonnes = 8;
const QStringList& EntetesColonnes();

struct Ligne {
    std::array<QString, kNbColonnes> cellules;
    Montant montant; // the row's amount (a group's sum), in the list's currency
    bool inclus() const { return cellules[kColInclure] == u"Oui"; }
};

struct Liste {
    QList<Ligne> lignes;
    std::int32_t nbLignes = 0;
    std::int32_t nbExclus = 0;
    Montant totalListe; // every payment listed, each part of a group counted
    Montant totalExclus;
    Montant aRemettre() const { return totalListe - totalExclus; }
};

// Loads the list. False, the list empty, when the receipts base cannot be
// opened (its message shown). A selection or a group read that the base
// refuses is told in its box ("Lecture des informations paiements",
// "Lecture des paiements groupés"). `pause` runs every 100 payments; a
// true answer stops the scan, the rows and groups met so far listed.
bool RechercherPaiementsBordereau(EtatRecettes& recettes, db::BasesOuvertes& bases,
                                  const EtatRequete& requete, dialogues::Dialogues& ihm,
                                  const Criteres& criteres, const QDate& aujourdhui, Liste& liste,
                                  const std::function<bool()>& pause);

// The sort key of a row from its shown cells: the date as YYYYMMDD, the
// payer, or the amount in cents on ten digits.
QString CleTri(std::int16_t tri, const Ligne& ligne);
// Sorted on the key cell, keeping the order of equal keys.
void TrierLignes(QList<Ligne>& lignes, std::int16_t ordreTri);
// "3 paiements sur 5 à inclure dans le bordereau", or
// "Aucun élément à inclure dans le bordereau".
QString LibelleElementsInclus(std::int32_t nbLignes, std::int32_t nbExclus);

// The slip's saved query, one text for every workstation, and the order
// of one run handed to the report ("Date", "NomPayeur desc"…).
QString RequeteBordereau();
QString OrdreBordereau(std::int16_t tri, std::int16_t ordreTri);

// What the slip's table receives.
struct Impression {
    std::int16_t typePaiement = 0;
    std::int16_t monnaie = 0;
    bool noms = true;     // the payers' names printed
    Montant totalEspeces; // the typed total of the type "Espèces"
    QDate aujourdhui;
};
// The saved query renewed where an older text is left and the table filled with the run's rows:
// the included rows (or the one cash row) with the bank's details. False
// on a failure, told in its box; the table is then left as it was.
bool RemplirTableBordereau(EtatRecettes& recettes, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                           const QString& titre, const Liste& liste, const Impression& impression,
                           const Banque& banque);

// Marks as remitted every payment named by an included row (each part of a
// group), in one transaction: all of them or, after a failure told in the
// box "Mise à jour de la table PAIEMENTS", none. A commit left in doubt is
// told so in that box and answers true: the marks are not offered again.
bool PositionnerFlagBordereau(EtatRecettes& recettes, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                              const Liste& liste);

} // namespace bordereau
