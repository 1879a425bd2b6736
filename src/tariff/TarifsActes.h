#pragma once
// Tariffs by date. Every tariff row holds a first tariff, a second one and
// the date from which the second applies (on that date included); without a
// date the first always applies. From there: the night and holiday
// majoration tariffs, the re-pricing of dental lines at the sheet's tariff
// date, a line's fee and reimbursement base, the default overrun of an
// expense qualifier, the unlisted-act flag, the authority tariff of a
// professional outside the convention and the travel-allowance tariffs.
#include "foundation/Montant.h"
#include "reference/TarifsDates.h"

#include <QDate>
#include <QString>
#include <cstdint>

struct EtatTarification;
struct FeuilleSoins;
struct ServicesTarification;
namespace db {
class Base;
class Recordset;
class Valeur;
} // namespace db
namespace dialogues {
class Dialogues;
}

// The unit fee ("Montant_1"/"Montant_2") and the unit base ("Base Secu_1"/
// "Base Secu_2") of the current row of "CODES ACTES" at the date, each
// rounded to the cent. A column that is null leaves its value as it was.
void LireTarifActe(const db::Recordset& codesActes, const QDate& dateTarif, Montant& montantUnitaire,
                   Montant& baseSecuUnitaire);

// The fixed night ("*MN") and Sunday or holiday ("*MF") majoration tariffs
// at the date, unrounded; 0 for a row that is missing, and both 0, silently,
// when the act table cannot be read.
void TarifMajorationNuitFerie(const db::Base& groupe, Montant& TarifNuit, Montant& TarifFerie,
                              const QDate& DateTarif);

// For a dental professional: re-prices at DateTarif the lines with key
// letter "SPR", "SC", "PRO" or "SCM", with their majorations.
void RechercheTarifs(FeuilleSoins& feuille, const ServicesTarification& services);

// The fee and the reimbursement base of line Index, or of every line when
// Index is not one of 1 to NbActes, from the unit tariffs, the coefficient,
// the quantity, the majoration and the overrun, computed exactly and rounded
// once to the cent (half away from zero). Franc tariffs are converted on a
// sheet in euros in partial-euro mode; the home-care majoration cuts the
// products to the whole franc on a sheet in francs.
void CalculMontantsActes(FeuilleSoins& feuille, std::int16_t Index);

// The default overrun of an expense qualifier at the date; 0 for "G", "N",
// a qualifier without a row or an unreadable table (after its message).
Montant TarifDepassement(const db::Base& groupe, dialogues::Dialogues& ihm, const QString& Code,
                         const QDate& DateTarif);

// True when the first act of the key letter is flagged as not in the
// national list; false when there is none or the table cannot be read.
bool ActeNonRepertorie(const db::Base& groupe, const QString& LettreCle);

// The authority tariff of the key letter for the discipline, in the zone of
// the last character of ConventionZone, at the act date: the discipline's
// own row, else the row for every discipline unless it excludes this one.
// Unrounded; 0 when nothing applies.
Montant LireTarifAutorite(const db::Base& dico, dialogues::Dialogues& ihm, const QString& LettreCle,
                          std::int16_t Specialite, const QString& ConventionZone, const QDate& DateActe);

// Loads the tariff rows of the allowance kinds whose code element 0 of each
// kind holds (the travel flat fee, then the kilometric kinds that are used).
void ChargeTarifsActe(const FeuilleSoins& feuille, EtatTarification& etat, const db::Base& groupe,
                      dialogues::Dialogues& ihm);
// Element 0 of each allowance kind takes its tariff at the date.
void AppliqueTarifsALaDate(FeuilleSoins& feuille, const EtatTarification& etat, const QDate& DateTarif);
// Entry Index of one kind (0 the travel flat fee, 1 to 3 the kilometric
// kinds) takes its tariff at the date; any other kind changes nothing.
void AppliqueTarifActeALaDate(FeuilleSoins& feuille, const EtatTarification& etat, const QDate& DateTarif,
                              std::int16_t Index, std::int16_t Genre);
