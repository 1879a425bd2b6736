#pragma once
// The rules of the receipt identification window (EditFac): its checks
// before validation and the tariff an act code brings into the amount.
#include "foundation/Montant.h"
#include "tariff/ActesAutorises.h"

#include <QString>
#include <cstdint>
#include <vector>

class Horloge;

// EditFac's lock bits: the date, the amount, the currency.
inline constexpr std::int32_t kVerrouDate = 1;
inline constexpr std::int32_t kVerrouMontant = 2;
inline constexpr std::int32_t kVerrouMonnaie = 4;

// The first message of the checks, empty when all pass. A checked date is
// given back as DD/MM/YYYY. `monnaie` 1 Euro, else Franc.
QString ControlerSaisieRecette(bool controleDate, bool controleMontant, QString& date, const QString& libelle,
                               const QString& montant, std::int16_t monnaie, const Horloge& horloge);

// The tariff of the act code at the date (DD/MM/YYYY): the first act of
// that exact code gives its second tariff once its application date is
// reached, else its first; 0 when no act has that code. Index 0 of the
// table holds nothing.
Montant LireTarifActe(const std::vector<ActeAutorise>& actes, const QString& date, const QString& code);
