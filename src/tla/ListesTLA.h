#pragma once
// The care-sheet lists of the portable-reader window: the workstation
// visit sheets of one portable-reader state for the professional, and the
// lines of the care sheets made on the reader with their colour.
#include "tla/EtatTLA.h"

namespace db {
class Base;
class Valeur;
} // namespace db

namespace tla {

// StatutTLA of the FSE rows: prepared and waiting for the reader, secured
// and completed, made on the reader, loaded into the reader.
inline constexpr int kStatutEnAttente = 1;
inline constexpr int kStatutSecurise = 2;
inline constexpr int kStatutFaitSurLecteur = 3;
inline constexpr int kStatutCharge = 4;

// The FSE rows of that state whose FACT_TLA row holds the professional's
// billing number, in FSE-number order; for any state but "waiting", only
// those loaded into the reader of that serial number. Each line: date,
// beneficiary, registration number, cotation, amount, FSE number, "0".
// The numbers are bound to the query, whatever characters they hold.
Liste RechercheFSEPDT(const db::Base& groupe, int statut, const QString& numeroPS, const QString& noSerie);

// An amount of the FSE table as the lists show it in its sheet's currency
// ("1 234,50 €", "1 234,50 F" for a sheet in Francs; empty: 0).
QString TexteMontant(const db::Valeur& montant, const db::Valeur& monnaie);

// A line of a sheet as the lists show it, from the FSE row's fields.
LigneListe LigneFSE(const QString& dateAAAAMMJJ, const QString& nom, const QString& matricule,
                    const QString& cotation, const QString& montant, const QString& numero);

// Adds a care sheet made on the reader to fpListeFSE_TLA in that colour,
// counted as taken or in error when the colour is one of theirs.
void AddLListeTLA(EtatTLA& etat, const QString& dateAAAAMMJJ, const QString& nomPrenom,
                  const QString& numImmat, const QString& cotation, const QString& montant,
                  const QString& noFSE, Couleur couleur);

} // namespace tla
