#pragma once
// The receipts journal window's list: the payments received in a period,
// for one kind of payment and one currency, one row a payment with its
// receipt's patient and "hors convention" mark; the two totals (all rows,
// and the rows outside the convention) in the currency searched; and the
// print's work table JOURNAL and saved query RqJournal, filled with the
// run's own rows.
#include "common/DeclarationsEtat.h"
#include "foundation/Montant.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

struct EtatRecettes;

namespace journal {

// The kinds of payment of the window's list, in its order: two groupings
// (-1 every mode, -2 the modes paid at the practice) and five mode codes.
struct TypePaiement {
    const char* libelle;
    std::int16_t valeur;
};
const std::array<TypePaiement, 7>& TypesPaiement();
inline constexpr std::int16_t kTous = -1;
inline constexpr std::int16_t kTousSaufTiersPayants = -2;

struct Criteres {
    std::int16_t typePaiement = kTousSaufTiersPayants;
    std::int16_t monnaie = 1; // 0 Franc, 1 Euro
    QDate debut;
    QDate fin;
};

enum Colonne { kColTri, kColID, kColDate, kColNom, kColMode, kColMontant, kColHorsConv, kColPayeur };
inline constexpr int kNbColonnes = 8;
const QStringList& EntetesColonnes();

struct Ligne {
    std::array<QString, kNbColonnes> cellules;
    QDate date;
    std::int16_t mode = -1; // -1 for an empty mode
    Montant montant;        // in the currency searched
    bool horsConvention() const { return !cellules[kColHorsConv].isEmpty(); }
};

struct Liste {
    QList<Ligne> lignes;
    std::int32_t nbLignes = 0;
    // Both in the currency searched: a list never mixes Francs and Euros.
    Montant totalListe;
    Montant totalHorsConv;
};

// Loads the list, sorted by date. False, the list empty, when the receipts
// base cannot be opened (its message shown); a query the base refuses is
// told in the box "Lecture des informations paiements" and leaves the list
// empty. Free payments (GR) are never listed. `pause` runs every 100
// payments read; a true answer stops the load, the rows read so far kept.
bool RechercherPaiementsJournal(EtatRecettes& recettes, db::BasesOuvertes& bases, const EtatRequete& requete,
                                dialogues::Dialogues& ihm, const Criteres& criteres, Liste& liste,
                                const std::function<bool()>& pause);

// " Euro" or " Franc", with an "s" from 2 on.
QString UniteTotal(std::int16_t monnaie, Montant total);

// "Recettes encaissées du 01/03/2001 au 31/03/2001" and the others.
QString TitreJournal(std::int16_t typePaiement, const QDate& debut, const QDate& fin);

inline constexpr std::int16_t kEtatAvecNoms = 14;
inline constexpr std::int16_t kEtatSansNoms = 15;

// Fills the run's rows of JOURNAL from the list (the names left empty
// without `noms`, cut to 80 characters) and makes the saved query RqJournal
// again. False on a failure, told in its box ("Ecriture dans la table
// JOURNAL"); the table then keeps the run's former rows, and nothing should
// be printed.
bool RemplirTableJournal(EtatRecettes& recettes, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                         const Liste& liste, std::int16_t monnaie, bool noms);

} // namespace journal
