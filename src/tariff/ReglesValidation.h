#pragma once
// The tariff rules applied to a care sheet's act lines when it is
// validated, before any rate is computed: the act allowed for the nature of
// insurance (R3) and for the beneficiary's quality (R4), the prior
// agreement (R8), the radiology approval (R10), the flat fees KFA and KFB
// (R11), the free acts (R16) and the expense qualifiers (R17). Each refusal
// shows its own message; nothing of the sheet is changed.
#include <QString>
#include <cstdint>
#include <functional>

struct FeuilleSoins;
namespace db {
class Base;
}
namespace dialogues {
class Dialogues;
}

struct ServicesRegles {
    const db::Base& dico;
    dialogues::Dialogues& ihm;
    // A line of the debug trace; nothing when unset.
    std::function<void(const QString&)> trace = {};
};

// Every rule in turn, stopping at the first refusal: true when the sheet
// may go on.
bool REGLES_VALID(const ServicesRegles& services, const FeuilleSoins& feuille);

// True when the prestation is allowed for the sheet's nature of insurance.
bool Regle_R3(const ServicesRegles& services, const FeuilleSoins& feuille, const QString& code);
// True when the beneficiary's quality is allowed for the nature of insurance.
bool Regle_R4(const ServicesRegles& services, const FeuilleSoins& feuille, std::int16_t qualite);
// True when each date has at most one flat fee KFA or KFB, each with a KC or
// KCC of the coefficient it needs.
bool Regle_R11(const ServicesRegles& services, const FeuilleSoins& feuille);
