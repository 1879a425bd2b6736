// Translation of a care sheet made on the portable reader back into the
// groups of the care sheet: the invoice's records read zone by zone, each
// group rebuilt with all its fields in the order the formatting takes them.
// Part of the B2S unit (FormatB2S.h): plain C++, shared with the tests.
#include "cardlib/ServicesSSV.h"
#include "standins/ssv/FormatB2S.h"

#include <array>

namespace b2s {

namespace {

using std::string_view;
using Champs = std::vector<std::string>;

// Positions counted from 1, as the layout tables give them.
string_view Zone(string_view e, std::size_t pos, std::size_t n) {
    // A zone beyond the end gives an empty view instead of an exception. The code below relies on
    // it: zones of an absent record, itself an empty view, read as empty.
    return pos - 1 < e.size() ? e.substr(pos - 1, n) : string_view();
}
bool Blanche(string_view v) {
    // An empty zone counts as blank too.
    return v.find_first_not_of(' ') == string_view::npos;
}
// A: the content without trailing blanks.
std::string A(string_view e, std::size_t pos, std::size_t n) {
    const string_view v = Zone(e, pos, n);
    const auto fin = v.find_last_not_of(' ');
    return std::string(fin == string_view::npos ? string_view() : v.substr(0, fin + 1));
}
// N and M: the digits, leading zeros removed down to the group's own width.
std::string N(string_view e, std::size_t pos, std::size_t n, std::size_t largeur) {
    string_view v = Zone(e, pos, n);
    // A blank zone becomes an empty field, not zeros.
    if (Blanche(v)) return {};
    // Only zeros in excess of the width go: with width 7, "000012345" becomes "0012345", while
    // "123456789" keeps its nine digits.
    while (v.size() > largeur && v.front() == '0')
        v.remove_prefix(1);
    return std::string(v);
}
// S: as N, the sign kept in front.
std::string S(string_view e, std::size_t pos, std::size_t n, std::size_t largeur) {
    // The sign takes one position of the zone: with n = 11 and width 8, "-0000001234" becomes
    // "-00001234".
    if (Zone(e, pos, 1) == "-") return "-" + N(e, pos + 1, n - 1, largeur);
    return N(e, pos, n, largeur);
}
// D8: the 8 characters followed by "0000".
std::string D8(string_view e, std::size_t pos) {
    const string_view v = Zone(e, pos, 8);
    // "12345678" becomes "123456780000"; a blank zone stays an empty field and gets no suffix.
    return Blanche(v) ? std::string() : std::string(v) + "0000";
}
std::string Brut(string_view e, std::size_t pos, std::size_t n) {
    return std::string(Zone(e, pos, n));
}
// Other characters are skipped, so an empty or blank zone gives 0.
unsigned Nombre(string_view v) {
    unsigned n = 0;
    for (const char c : v)
        if (c >= '0' && c <= '9') n = n * 10 + static_cast<unsigned>(c - '0');
    return n;
}

// Five amounts behind their presence flag: five empty fields when "0".
void Montants(Champs& c, string_view e, std::size_t pos) {
    // Five fields are added in either case, so the fields after them keep their rank. Offsets
    // count from the flag: the last zone ends 39 positions after it, so with the flag at 61 the
    // amounts end at 100.
    const bool presents = Zone(e, pos, 1) == "1";
    static constexpr std::array<std::pair<std::size_t, std::size_t>, 5> kZones = {
        {{1, 9}, {10, 9}, {19, 3}, {22, 9}, {31, 9}}};
    for (const auto& [decalage, n] : kZones)
        c.push_back(presents ? N(e, pos + decalage, n, n == 3 ? 3 : 7) : std::string());
}

std::string Groupe(std::uint32_t numero, const Champs& c) {
    return groupes::CoderGroupeChamps(numero, c);
}

// Turns one record 141 into up to seven groups. Positions 20 to 26 hold one flag per group, in the
// order of kOrdre, so reordering that table would pair flags with the wrong groups. Each group
// starts with the same number, read at position 16.
std::string Complements(string_view r141) {
    static constexpr std::array<std::uint32_t, 7> kOrdre = {1810, 1820, 1830, 1840, 1860, 1870, 1430};
    const std::string acte = N(r141, 16, 4, 4);
    std::string sortie;
    for (std::size_t i = 0; i < kOrdre.size(); ++i) {
        if (Zone(r141, 20 + i, 1) != "1") continue;
        Champs c = {acte};
        switch (kOrdre[i]) {
        case 1810:
            c.push_back(A(r141, 27, 2));
            break;
        case 1820:
            c.push_back(A(r141, 29, 1));
            break;
        case 1830:
            // The three empty strings fill the last fields, for which the record has no zone, so
            // that the group keeps its eight fields.
            c.insert(c.end(), {A(r141, 30, 3), Brut(r141, 33, 2), A(r141, 35, 17), D8(r141, 52), {}, {}, {}});
            break;
        case 1840:
            c.insert(c.end(), {A(r141, 60, 1), Brut(r141, 61, 8) + "0000", A(r141, 69, 15)});
            break;
        case 1860:
            c.push_back(A(r141, 84, 2));
            break;
        case 1870:
            c.insert(c.end(), {A(r141, 86, 8), A(r141, 94, 1), A(r141, 95, 2), A(r141, 97, 2)});
            break;
        default: // 1430
            c.push_back(A(r141, 99, 17));
            break;
        }
        sortie += Groupe(kOrdre[i], c);
    }
    return sortie;
}

} // namespace

// The checks go from the outside in: the split, the group number, its fields, then the invoice
// they carry. Past them no refusal is left: zones are copied as they stand.
ResultatFSE TraduireFSE(std::string_view tampon) {
    const auto d = groupes::DecouperStrict(tampon);
    // Tested before the general case, which would otherwise report this fault with the code for a
    // wrong group.
    if (!d.valide && d.faute == groupes::Decoupage::Faute::Champs && d.groupes.empty())
        return {CodeComptage(1), {}};
    if (!d.valide || d.groupes.size() != 1 || d.groupes[0].numero != 73) return {CodeGroupe(1), {}};
    const auto& g73 = d.groupes[0];
    if (g73.champs.size() != 3) return {CodeComptage(1), {}};
    if (g73.champs[1].empty() || g73.champs[1].size() > 3) return {CodeChamp(2), {}};
    const Factures f = DecouperFactures(g73.champs[2]);
    // Exactly one invoice is accepted; two sound ones are refused with the same code as a damaged
    // one.
    if (f.code != 0 || f.factures.size() != 1) return {ssv::kFactureAlteree, {}};
    const string_view facture = f.factures.front();

    std::vector<string_view> enr;
    // The records are views into the buffer of the split, so d must live until the end of the
    // function.
    for (std::size_t p = 0; p < facture.size(); p += kTailleEnregistrement)
        enr.push_back(facture.substr(p, kTailleEnregistrement));
    // Gives the first record of a type, or an empty view. Optional records are tested for
    // emptiness below; groups 1120, 1130 and 1310 are written in any case, so that their place in
    // the sequence is held.
    auto premier = [&enr](string_view type) -> string_view {
        for (const string_view e : enr)
            if (e.substr(0, 3) == type) return e;
        return {};
    };
    // The first record is taken by its place, not by its type, as is the last one further down.
    const string_view r100 = enr.front();

    std::string sortie = Groupe(6, {Brut(r100, 36, 24)});
    // The fourth field is one raw byte, given in the record as three digits: "065" becomes the
    // single character 'A'. The explicit length of 1 keeps the byte even when it is zero.
    sortie += Groupe(1110, {N(r100, 4, 9, 9),
                            A(r100, 17, 1),
                            D8(r100, 18),
                            std::string(1, static_cast<char>(Nombre(Zone(r100, 26, 3)) & 0xFF)),
                            {},
                            {}});
    const string_view r101 = premier("101");
    sortie += Groupe(1120, {N(r101, 16, 8, 8), N(r101, 24, 1, 1), A(r101, 25, 27), A(r101, 52, 27),
                            N(r101, 79, 1, 1), N(r101, 80, 2, 2), N(r101, 82, 2, 2), N(r101, 84, 2, 2),
                            A(r101, 86, 3), A(r101, 89, 3), A(r101, 92, 3)});
    const string_view r110 = premier("110");
    sortie +=
        Groupe(1130, {A(r110, 16, 1), A(r110, 17, 13), A(r110, 30, 2), Brut(r110, 32, 8) + "0000",
                      N(r110, 40, 1, 1), N(r110, 41, 2, 2), A(r110, 43, 1), A(r110, 44, 4), A(r110, 48, 1)});
    if (const string_view r = premier("102"); !r.empty())
        sortie += Groupe(1150, {A(r, 16, 20), A(r, 36, 1), A(r, 37, 27), A(r, 64, 27)});
    if (const string_view r = premier("120"); !r.empty()) {
        // The record carries the number of the group to rebuild. Any number other than 1212 and
        // 1213 falls back to 1211.
        const unsigned numero = Nombre(Zone(r, 16, 4));
        if (numero == 1212)
            sortie += Groupe(1212, {D8(r, 54)});
        else if (numero == 1213)
            sortie += Groupe(1213, {A(r, 20, 8), A(r, 28, 1), A(r, 29, 25), D8(r, 54), {}});
        else
            sortie += Groupe(1211, {A(r, 20, 8), A(r, 28, 1), D8(r, 54), {}});
    }
    if (const string_view r = premier("121"); !r.empty())
        sortie +=
            Groupe(1220, {N(r, 16, 2, 2), Blanche(Zone(r, 18, 8)) ? std::string() : Brut(r, 18, 8) + "0000"});
    const string_view r130 = premier("130");
    sortie += Groupe(
        1310, {N(r130, 16, 2, 2), N(r130, 18, 3, 3), N(r130, 21, 4, 4), A(r130, 25, 3), A(r130, 28, 3)});
    // As for record 120, the number at position 16 picks the group, 1321 being the default.
    if (const string_view r = premier("131"); !r.empty()) {
        if (Nombre(Zone(r, 16, 4)) == 1322)
            sortie += Groupe(1322, {A(r, 60, 1)});
        else
            sortie += Groupe(1321, {A(r, 20, 2), Brut(r, 22, 10), A(r, 32, 8), A(r, 40, 16), A(r, 56, 4)});
    }
    sortie += Groupe(1410, {A(r100, 29, 1), {}, A(r100, 30, 3)});
    if (Zone(r130, 53, 1) == "1") sortie += Groupe(1420, {A(r130, 54, 1), D8(r130, 55), A(r130, 63, 3)});
    // Exactly one of 1511, 1512 and 1513 is written. A blank or unknown number gives 1511.
    const unsigned nature = Nombre(Zone(r130, 31, 4));
    if (nature == 1513)
        sortie += Groupe(1513, {D8(r130, 35), A(r130, 43, 8), A(r130, 51, 1)});
    else if (nature == 1512)
        sortie += Groupe(1512, {D8(r130, 35)});
    else
        sortie += Groupe(1511, {D8(r130, 35), A(r130, 52, 1)});

    // The lines are translated in the order of their records, not by type, so the groups 1610,
    // 1620 and 1630 stay interleaved as in the invoice.
    for (std::size_t i = 0; i < enr.size(); ++i) {
        const string_view e = enr[i];
        const string_view type = e.substr(0, 3);
        // The number and the date are at the same positions in the three line types. For other
        // records this start of a group is simply dropped.
        Champs c = {N(e, 16, 4, 4), D8(e, 20)};
        if (type == "140") {
            c.insert(c.end(), {Brut(e, 28, 1), A(e, 29, 6), A(e, 35, 2), N(e, 37, 9, 7), A(e, 46, 1),
                               N(e, 47, 8, 6), N(e, 55, 3, 2), N(e, 58, 3, 2)});
            Montants(c, e, 61);
            sortie += Groupe(1610, c);
            // The complements must follow their own 1610 at once, hence the look at the next
            // record. The loop then passes over the 141, which matches no branch; without the flag
            // at 101 it yields nothing.
            if (Zone(e, 101, 1) == "1" && i + 1 < enr.size() && enr[i + 1].substr(0, 3) == "141")
                sortie += Complements(enr[i + 1]);
        } else if (type == "150") {
            c.insert(c.end(), {A(e, 28, 6), N(e, 34, 9, 7), Brut(e, 43, 2)});
            Montants(c, e, 45);
            sortie += Groupe(1620, c);
        } else if (type == "160") {
            c.insert(c.end(), {A(e, 28, 6), N(e, 34, 3, 2), N(e, 37, 9, 7)});
            Montants(c, e, 46);
            sortie += Groupe(1630, c);
        }
    }
    const string_view r190 = enr.back();
    // Amounts shrink from 11 positions to 8 digits when their leading zeros allow it. The fourth
    // is the only one read with a sign.
    sortie += Groupe(1910, {N(r190, 16, 3, 3), N(r190, 19, 11, 8), N(r190, 30, 11, 8), S(r190, 41, 11, 8),
                            N(r190, 52, 11, 8), N(r190, 63, 11, 8)});
    return {0, sortie};
}

} // namespace b2s
