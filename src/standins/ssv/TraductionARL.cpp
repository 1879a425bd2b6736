// Translation of an acknowledgement file (ARL) into groups 31: the checks of
// its blocks (000, lot records 100 with their details 110, 999) and one
// group per acknowledged lot or per rejection detail. Part of the B2S unit
// (FormatB2S.h): plain C++, shared with the fuzz target.
#include "standins/ssv/FormatB2S.h"

#include <algorithm>

namespace b2s {

namespace {

using std::string_view;

// The empty test comes first because all_of is true on an empty range, which would let an empty
// zone pass as a number.
bool Chiffres(string_view v) {
    return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// All digits or all blanks: a half-filled zone such as "1234    " is refused.
bool DateOuBlancs(string_view v) {
    return Chiffres(v) || std::all_of(v.begin(), v.end(), [](char c) { return c == ' '; });
}
// The digits must have been checked by the caller, as nothing is tested here. The widest zone
// passed has six digits, so the result cannot overflow.
unsigned Nombre(string_view chiffres) {
    unsigned n = 0;
    for (const char c : chiffres)
        n = n * 10 + static_cast<unsigned>(c - '0');
    return n;
}
// Positions counted from 1, as the layout tables give them.
string_view Zone(string_view e, std::size_t pos, std::size_t n) {
    // substr throws when the start lies beyond the view, so callers pass whole records.
    return e.substr(pos - 1, n);
}
std::string SansBlancsFinaux(string_view v) {
    const auto fin = v.find_last_not_of(' ');
    return std::string(fin == string_view::npos ? string_view() : v.substr(0, fin + 1));
}
std::uint16_t CodeEnregistrement(std::size_t n) {
    // n is the rank of the record counted from 1: the third record gives 0xFD03. From rank 254 on,
    // the code stays at 0xFDFE, so a long file cannot carry into the high byte.
    return static_cast<std::uint16_t>(0xFD00 + (n < 0xFE ? n : 0xFE));
}
// The bytes tolerated after the last whole record: line ends, the 0x1A end mark and blanks.
bool OctetDeFin(char c) {
    return c == '\r' || c == '\n' || c == '\x1A' || c == ' ';
}

bool En000Valide(string_view e) {
    return Zone(e, 1, 3) == "000" && Zone(e, 48, 3) == "ARL" && Chiffres(Zone(e, 20, 8)) &&
           Chiffres(Zone(e, 42, 6)) && Chiffres(Zone(e, 51, 11)) && DateOuBlancs(Zone(e, 65, 8)) &&
           Chiffres(Zone(e, 73, 4)) && Chiffres(Zone(e, 77, 3));
}
bool En100Valide(string_view e) {
    if (Zone(e, 1, 3) != "100" || !Chiffres(Zone(e, 4, 3)) || !DateOuBlancs(Zone(e, 7, 8)) ||
        !Chiffres(Zone(e, 45, 9)) || !Chiffres(Zone(e, 54, 3)) || !Chiffres(Zone(e, 57, 11)) ||
        !Chiffres(Zone(e, 69, 3)))
        return false;
    // e[67] is position 68 counted from 1. With '0' the detail count must be "000"; with '1' any
    // count is accepted, zero included.
    if (e[67] == '0') return Zone(e, 69, 3) == "000";
    return e[67] == '1';
}

} // namespace

// Records are read strictly in order and the first fault ends the work. The groups already built
// are then dropped: an error code comes with an empty text.
ResultatFSE TraduireARL(string_view tampon) {
    const auto d = groupes::DecouperStrict(tampon);
    // The group number is tested before the validity of the split, so a wrong first group is
    // reported as group 1 even when what follows is faulty too.
    if (d.groupes.empty() || d.groupes[0].numero != 30) return {CodeGroupe(1), {}};
    if (d.groupes.size() > 1 || (!d.valide && d.faute == groupes::Decoupage::Faute::Groupe))
        return {CodeGroupe(2), {}};
    if (d.groupes[0].champs.size() != 1 || !d.valide) return {CodeComptage(1), {}};

    const string_view texte = d.groupes[0].champs[0];
    const std::size_t nb = texte.size() / kTailleEnregistrement;
    const string_view reste = texte.substr(nb * kTailleEnregistrement);
    // What is left after the whole records may hold end bytes alone. With three whole records and
    // a cut fourth one, the code names record 4.
    if (!std::all_of(reste.begin(), reste.end(), OctetDeFin)) return {CodeEnregistrement(nb + 1), {}};
    auto enregistrement = [&](std::size_t i) {
        return texte.substr(i * kTailleEnregistrement, kTailleEnregistrement);
    };
    if (nb == 0) return {CodeEnregistrement(1), {}};

    std::string reponse;
    std::size_t i = 0;
    // Each pass consumes one block, from its 000 to its 999. The index i runs over the whole text,
    // so error ranks count from the start of the file and not of the block.
    while (i < nb) {
        const std::size_t debutBloc = i;
        const string_view e000 = enregistrement(i);
        if (!En000Valide(e000)) return {CodeEnregistrement(i + 1), {}};
        // Eight characters and four digits make a twelve-character field. The first eight may be
        // blank, and the blanks are then kept.
        const std::string dateCreation = std::string(Zone(e000, 65, 8)) + std::string(Zone(e000, 73, 4));
        const std::string numero(Zone(e000, 42, 6));
        ++i;
        unsigned lots = 0;
        while (i < nb && Zone(enregistrement(i), 1, 3) == "100") {
            const string_view lot = enregistrement(i);
            if (!En100Valide(lot)) return {CodeEnregistrement(i + 1), {}};
            ++lots;
            // From here i is on the record after the lot, which is its first detail if it has one.
            ++i;
            const unsigned details = Nombre(Zone(lot, 69, 3));
            // Repeats the file and lot fields in front of the three that vary. It captures lot by
            // reference, so it is for use within this pass only.
            auto groupe = [&](std::string f8, std::string f9, std::string f10) {
                reponse += groupes::CoderGroupeChamps(
                    31,
                    {numero, dateCreation, SansBlancsFinaux(Zone(lot, 15, 2)), std::string(Zone(lot, 17, 14)),
                     std::string(Zone(lot, 31, 14)), std::string(Zone(lot, 4, 3)),
                     std::string(Zone(lot, 7, 8)), std::move(f8), std::move(f9), std::move(f10)});
            };
            if (lot[67] == '0') {
                groupe("0", "0", SansBlancsFinaux(Zone(lot, 73, 50)));
                continue;
            }
            // A lot flagged '1' without details still yields one group, with a fixed code and the
            // label of the lot itself, so the rejection is not lost.
            if (details == 0) {
                groupe("1", "5001", SansBlancsFinaux(Zone(lot, 73, 50)));
                continue;
            }
            // k and i advance together, so i ends just after the last announced detail. Each
            // detail must repeat the lot's number in positions 4 to 6.
            for (unsigned k = 0; k < details; ++k, ++i) {
                if (i >= nb) return {CodeEnregistrement(i + 1), {}};
                const string_view detail = enregistrement(i);
                if (Zone(detail, 1, 3) != "110" || Zone(detail, 4, 3) != Zone(lot, 4, 3))
                    return {CodeEnregistrement(i + 1), {}};
                groupe(std::string(Zone(detail, 7, 1)), SansBlancsFinaux(Zone(detail, 8, 10)),
                       SansBlancsFinaux(Zone(detail, 18, 80)));
            }
        }
        // The text ended before the block's 999: the code names the record expected next, nb + 1.
        if (i >= nb) return {CodeEnregistrement(i + 1), {}};
        const string_view e999 = enregistrement(i);
        // The count includes the 000 and the 999: a block 000, 100, 110, 999 starting at index 0
        // gives 3 - 0 + 1 = 4.
        const std::size_t enregistrements = i - debutBloc + 1;
        // The digit checks stand before the calls to Nombre, which relies on them. The number of
        // lots must agree with both the 999 and the 000.
        if (Zone(e999, 1, 3) != "999" || !Chiffres(Zone(e999, 4, 6)) || !Chiffres(Zone(e999, 10, 3)) ||
            Nombre(Zone(e999, 4, 6)) != enregistrements || Nombre(Zone(e999, 10, 3)) != lots ||
            Nombre(Zone(e000, 77, 3)) != lots)
            return {CodeEnregistrement(i + 1), {}};
        ++i;
    }
    return {0, reponse};
}

} // namespace b2s
