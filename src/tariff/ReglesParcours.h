#pragma once
// Rules that look at several act lines together. While the sheet is filled:
// the acts that may go with the travel flat fee (rule R12) and the
// kilometric allowances the IK zone allows. Before the FSE's information
// groups are built: at most one care-pathway
// indicator a date, no NGAP pair of acts that may not share a date, no
// consultation with kilometric allowances at the patient's home.
#include "foundation/Taux.h"

#include <QString>
#include <cstdint>

struct FeuilleSoins;
namespace db {
class Base;
}
namespace dialogues {
class Dialogues;
}

struct ServicesReglesIK {
    const db::Base& dico;
    dialogues::Dialogues& ihm;
    QString categoriePS;           // "AM": medical auxiliaries, not held to R12
    std::int16_t specialitePS = 0; // a midwife (21) may bill "C" 2 with the flat fee
};

// False, after its message, when the travel flat fee is ticked and the act
// (`acte` with its coefficient, or with "" every act of the date of care
// shown) may not go with it, or when kilometres are typed while the IK zone
// code allows none.
bool REGLES_IK_ID(const ServicesReglesIK& services, const FeuilleSoins& feuille, const QString& acte,
                  Taux coefficient);

// False when a date holds more than one care-pathway indicator line.
bool Verification_IndicateurParcoursSoins(const FeuilleSoins& feuille);
// False, after its message naming the pair, when a date holds both acts of
// a pair that may not go together.
bool Verification_AssociationNGAP(const FeuilleSoins& feuille, dialogues::Dialogues& ihm);
// False when a date bills "C" (but "C" 2), "CS" or "CNP" with a kilometric
// allowance line of that date not ticked as performed on site. Reads the
// allowance lines the validation has appended after the acts.
bool Verification_C_Plus_IK(const FeuilleSoins& feuille);
