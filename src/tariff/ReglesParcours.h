#pragma once
// Rules that look at several act lines of one date together, checked before
// the FSE's information groups are built: at most one care-pathway
// indicator a date, no NGAP pair of acts that may not share a date, no
// consultation with kilometric allowances at the patient's home.
#include <QString>

struct FeuilleSoins;
namespace dialogues {
class Dialogues;
}

// False when a date holds more than one care-pathway indicator line.
bool Verification_IndicateurParcoursSoins(const FeuilleSoins& feuille);
// False, after its message naming the pair, when a date holds both acts of
// a pair that may not go together.
bool Verification_AssociationNGAP(const FeuilleSoins& feuille, dialogues::Dialogues& ihm);
// False when a date bills "C" (but "C" 2), "CS" or "CNP" with a kilometric
// allowance line of that date not ticked as performed on site. Reads the
// allowance lines the validation has appended after the acts.
bool Verification_C_Plus_IK(const FeuilleSoins& feuille);
