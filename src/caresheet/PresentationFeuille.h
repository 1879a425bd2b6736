#pragma once
// The two drawings the care sheet may take besides the doctor's form: the
// medical auxiliary's sheet (relabelled, its radiology block and its
// prescription and room columns removed) and the paper sheet of the command
// word "SFM" (recoloured). Colours are 0xRRGGBB; the colour depth is the bits
// per pixel of the window's screen, 0 when it cannot be told.
#include <QString>
#include <cstdint>

inline constexpr std::uint32_t kCouleurFeuille = 0xFFE0C0;
inline constexpr std::uint32_t kOrange = 0xFF8000;
inline constexpr std::uint32_t kCyan = 0x00FFFF;
inline constexpr std::uint32_t kCyanClair = 0xC0FFFF;

// The auxiliary's texts, frame and lines turn orange, except on a screen of
// exactly 256 colours where only the heading's background does.
inline bool TraitsOrangeAuxiliaire(int profondeur) {
    return profondeur != 8;
}

// The paper sheet's colour: cyan below 256 colours (and when the depth
// cannot be told), light cyan from 256 colours on.
inline std::uint32_t CouleurModeManuel(int profondeur) {
    return profondeur < 8 ? kCyan : kCyanClair;
}

// A caption of the doctor's form and the one of the auxiliary's.
struct LibelleAuxiliaire {
    const char* controle;
    const char* medecin;
    const char* auxiliaire;
};
inline constexpr LibelleAuxiliaire kLibellesAuxiliaire[] = {
    {"Label1", "PARTIE RESERVEE AU MEDECIN TRAITANT", "PARTIE RESERVEE A L'AUXILIAIRE MEDICAL(E)"},
    {"Label2", "IDENTIFICATION DU MEDECIN OU DE L'ETABLISSEMENT",
     "IDENTIFICATION DE L'AUXILIAIRE MEDICAL(E)"},
    {"Label12", "(A remplir par le médecin               selon les indications de l'interessé)",
     "(A remplir par l'auxiliaire médical(e)  selon les indications de l'intéressé(e))"},
    {"Label14", "Date des actes médicaux", "Date des actes"},
    {"Label30", "6", "4"},
    {"Label31", "7", "5"},
    {"Label32", "8", "6"},
    {"Label33", "9", "7"},
    {"Label34", "10", "8"},
    {"Label25", "TOTAL DÛ (6 + 8 + 10)", "TOTAL DÛ"},
};
