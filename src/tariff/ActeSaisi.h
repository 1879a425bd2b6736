#pragma once
#include "foundation/Montant.h"
#include "foundation/Taux.h"

#include <QString>
#include <cstdint>

// The act being entered, from the act addition and the act-line dialog to
// its pricing. A default-made one holds the reset values.
struct ActeSaisi {
    QString DateActe;
    QString ActePS;
    QString Libelle;
    QString CodeActe;
    Taux Coefficient = Taux::depuisEntier(1);
    std::int16_t Diviseur = 0; // 0 none, -1 for "/0", 2 or more divides the coefficient
    std::int32_t Quantite = 1;
    QString QualificatifDepense;
    Montant Depassement;
    Montant TotalDepense;              // total typed instead of the overrun
    std::int16_t MajorationsRadio = 0; // bits 1, 2, 4
    QString AgrementRadio;
    std::int16_t IndexMajoration = 0;   // 0 none, 1 night, 2 Sunday or holiday
    bool MajorationVerrouillee = false; // a line already carries a night or holiday complement
    Montant TarifMajorationNuit;        // "*MN" at the act date
    Montant TarifMajorationFerie;       // "*MF" at the act date
    std::int16_t CodeExoSpecif = -1;    // -1 none, -2 outside the ALD, else a code
    QString EntentePrealable;           // "?" makes the pricing ask for it
    QString SousTraitant;               // "?" makes the pricing ask for it
    QString CodeDMT;
    QString NumeroDent;
    std::int16_t LigneRattachee = 0;
    QString DateFinTraitement;
};
