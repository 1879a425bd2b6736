#pragma once
// What remise-hote hands over in one transaction, in this order: texts
// appended to two files, turn by turn, and a whole file between them.
#include <QString>

#include <array>

namespace remise {

struct Texte {
    const char* fichier;
    bool ajout; // appended; else the whole file
    const char* texte;
};

inline constexpr std::array<Texte, 5> kTextes = {{
    {"B_TLATLA.FAC", true, "000000101\r\n15/03/2026\r\nDURAND PIERRE ; bénéficiaire\r\n*FINFAC\r\n"},
    {"B_TLACON.FAC", true, "01 ; Maladie\r\nDURAND PIERRE\r\n"},
    {"B_TLATLA.FAC", true, "000000102\r\n15/03/2026\r\nDURAND MARIE ; bénéficiaire\r\n*FINFAC\r\n"},
    {"B_TLA.REP", false, "ERR0000 Déchargement effectué\r\n"},
    {"B_TLACON.FAC", true, "03 ; Maternité\r\nDURAND MARIE\r\n"},
}};

// What B_TLATLA.FAC held before.
inline constexpr const char* kAncienTLATLA = "000000077\r\n*FINFAC\r\n";

} // namespace remise
