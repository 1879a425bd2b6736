#pragma once
// The C interface of the ACBSante card-terminal control as the program
// binds it: the control is created with an event sink, every operation is
// one invocation by dispatch id with an array of tagged values, and the
// control reports through the sink, on the caller's thread, during the
// invocation that caused the event. Arguments the control may change (the
// debit's amount and currency) are changed in the array itself. Texts are
// UTF-8 and NUL-terminated. Any library exporting these three functions
// can take the stand-in's place.
#include <cstdint>

extern "C" {

enum AcbGenre : std::int32_t {
    ACB_VIDE = 0,
    ACB_BOOLEEN = 1,
    ACB_LONG = 2,
    ACB_DOUBLE = 3,
    ACB_TEXTE = 4,
};

// Large enough for the longest text of a result code.
#define ACB_TAILLE_TEXTE 512

struct AcbValeur {
    std::int32_t genre;  // AcbGenre
    std::int32_t entier; // ACB_BOOLEEN (0 or 1) and ACB_LONG
    double reel;         // ACB_DOUBLE
    char texte[ACB_TAILLE_TEXTE];
};

struct AcbControle;

// An event of the control: its number in the control's event list and its
// Long arguments.
typedef void (*AcbEvenement_t)(void* contexte, std::int32_t evenement, const std::int32_t* arguments,
                               std::int32_t nombre);

// Null when the control cannot be created (its class is not registered).
typedef AcbControle* (*ACB_Creer_t)(AcbEvenement_t evenement, void* contexte);
// 0 when the invocation ran (its result in `resultat`, ACB_VIDE for none);
// otherwise the dispatch error (an unknown dispatch id, a wrong argument).
typedef std::int32_t (*ACB_Invoquer_t)(AcbControle* controle, std::int32_t dispid, AcbValeur* arguments,
                                       std::int32_t nombre, AcbValeur* resultat);
typedef void (*ACB_Detruire_t)(AcbControle* controle);
}

namespace terminaux {

// Dispatch errors of ACB_Invoquer.
inline constexpr std::int32_t kAcbMembreInconnu = -2147352573;    // DISP_E_MEMBERNOTFOUND
inline constexpr std::int32_t kAcbMauvaisArguments = -2147352562; // DISP_E_BADPARAMCOUNT

} // namespace terminaux
