#pragma once
#include "foundation/Montant.h"
#include "foundation/Taux.h"

#include <QString>
#include <cstdint>

// One act of the sheet. A line made by re-dimensioning holds empty texts and
// zeros; InitLigneActe gives an appended line its defaults (quantity and
// coefficient 1). Amounts are kept at 2 decimals by their writers.
struct LigneActe {
    QString DateActe;            // "DD/MM/YYYY"
    QString CodeActe;            // key letter ("Lettre Clef"): the act code the FSE carries
    std::int32_t Quantite = 0;   // at least 1 once initialised
    QString ActePS;              // the professional's act code, key of "CODES ACTES"
    QString Complement;          // "N" night, "F" Sunday or holiday, empty
    Montant MajorationNuitFerie; // night or holiday majoration of the line
    // MontantUnitaire × Coefficient × Quantite + MajorationNuitFerie + MontantDepassement
    Montant MontantHonoraires;
    QString Cotation;         // key letter, complement, coefficient, divisor, quantity
    ::Taux Coefficient;       // already divided by the divisor typed with it
    Montant MontantAMO;       // compulsory insurer's part
    Montant MontantAMC;       // complementary insurer's part
    QString AgrementRadio;    // approval of the radiology equipment ("Z", "ZN")
    QString Taux;             // rate applied, "000" to "100"
    QString TauxBase;         // base rate of the key letter
    QString TauxPersonne;     // rate linked to the person
    Montant BaseSecuUnitaire; // "Base Secu" tariff at the tariff date
    Montant MontantUnitaire;  // "Montant" tariff at the tariff date: fee of one unit
    // BaseUnitaire × Coefficient × Quantite, plus the majoration when that is not 0
    Montant BaseRemboursement;
    QString QualificatifDepense; // "D", "E", "F", "G", "N" or empty
    QString IndicateurRMO;       // "R", "H" or empty
    QString JustifExoneration;   // one character
    QString JustifTauxBase;      // "0" when a base rate was found
    QString JustifTauxPersonne;
    QString CodeExoSpecif; // empty: the sheet's exemption; "-2" outside the ALD; else a code
    QString IndicateurEP;  // prior agreement: code, request date DDMMYYYY, number
    QString IndicateurST;  // performer: number and key, discipline, zone, convention
    QString IndicateurFT;  // imaging complement: discipline, date DDMMYYYY or blanks, approval
    Montant MontantDepassement;
    std::int32_t IndicateursCalcul = 0; // bit 1 (value 1): home-care majoration
    Montant BaseUnitaire;               // authority tariff outside the convention, else BaseSecuUnitaire
    QString IndicateurDT;               // tooth number
    std::int16_t LigneRattachee = 0;    // a dental forfait and its act point to each other
    QString DateFinTraitement;          // "DD/MM/YYYY"
};

// Bit of LigneActe::IndicateursCalcul: the home-care majoration applies, so
// the line's amounts go down to the whole franc on a sheet in francs.
inline constexpr std::int32_t kCalculMajorationMaintienDomicile = 1;
