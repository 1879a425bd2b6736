#pragma once
// Payment groups: the payments of PAIEMENTS sharing one IdGroupePmt, the
// IdEnreg of the group's head, such as one cheque covering several care
// sheets. The members follow one another in the index IndexGroupe. Amounts
// are read from the column of the currency asked for, never added across
// currencies.
#include "common/DeclarationsEtat.h"
#include "foundation/Montant.h"

#include <QString>
#include <cstdint>
#include <optional>

struct EtatRecettes;

// Deletes the payment, or with `groupeEntier` every payment of its group,
// and returns the total deleted (each amount rounded to the cent, in Euros
// when `euros`). nullopt, nothing deleted, when the base is not open, the
// payment is not found or any step fails.
std::optional<Montant> SupprimerPaiementGroupe(EtatRecettes& recettes, db::BasesOuvertes& bases,
                                               std::int32_t IdEnreg, bool groupeEntier, bool euros);
// The plain sum of the group's amounts as stored; 0 for group 0 or when the
// table cannot be read.
Montant TotalGroupePaiements(const db::BasesOuvertes& bases, std::int32_t IdGroupePmt, bool euros);
// The keys of the group's payments, each followed by ",", the head first
// while it is in the group; empty for group 0, a base not open or a group
// without payment.
QString ListePaiementsGroupe(const EtatRecettes& recettes, const db::BasesOuvertes& bases,
                             std::int32_t IdGroupePmt);
