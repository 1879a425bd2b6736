/*
 * Turns the field buffer of one care sheet into a sealed invoice of fixed-width records.
 * FormaterFSE drives it: Analyser cuts the buffer into a Feuille and returns an error code at the
 * first rule broken, the mode decides which cards must match the sheet, then CleRegroupement and
 * EcrireFacture build the two output groups. The writers dereference mandatory groups and index
 * fields without checking again, so they may run only on a Feuille that Analyser accepted with 0.
 * The group numbers tie together the description table, the record count and the writer, which
 * must change together.
 */
#include "standins/ssv/FormatB2S.h"

#include "cardlib/ServicesSSV.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <optional>
#include <vector>

namespace b2s {

// Table-driven CRC-32 in its reflected form, with all bits set at the start and inverted at the
// end. The text "123456789" gives CBF43926, and an empty input gives 0.
std::uint32_t Crc32(std::string_view octets) {
    // Built once, on the first call; initialisation of a local static is thread-safe.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            // Eight shifts, one per bit of the index, so that the main loop can consume a whole
            // byte per lookup.
            for (int b = 0; b < 8; ++b)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char o : octets)
        c = table[(c ^ static_cast<unsigned char>(o)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string Sceau(std::string_view octets) {
    // Eight hexadecimal digits and the terminating zero. The %08X format keeps leading zeros, so
    // the seal fills exactly eight characters: 0x1A gives "0000001A".
    char texte[9];
    std::snprintf(texte, sizeof texte, "%08X", static_cast<unsigned>(Crc32(octets)));
    return texte;
}

namespace {

using std::string_view;

// --- Field forms -------------------------------------------------------------

using Forme = bool (*)(string_view);

// The emptiness test matters because all_of is true on an empty range; without it an empty field
// would pass as a number.
bool EstChiffres(string_view v) {
    return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}
template <std::size_t Min, std::size_t Max> bool Chiffres(string_view v) {
    return v.size() >= Min && v.size() <= Max && EstChiffres(v);
}
template <std::size_t Min, std::size_t Max> bool Longueur(string_view v) {
    return v.size() >= Min && v.size() <= Max;
}
template <std::size_t Max> bool AuPlus(string_view v) {
    return v.size() <= Max;
}
// Makes any form optional. F is a template argument, so the result is still a plain function that
// fits the Forme pointers of the table.
template <Forme F> bool OuVide(string_view v) {
    return v.empty() || F(v);
}
bool Vide(string_view v) {
    return v.empty();
}
// A text that the record cuts to its zone: any length.
bool Texte(string_view) {
    return true;
}

// The value of a run of digits (the forms have checked them; at most 11).
unsigned long long Valeur(string_view chiffres) {
    // Empty text gives 0. There is no overflow check, so callers bound the length first; 11 digits
    // are far below the 64-bit limit.
    unsigned long long n = 0;
    for (const char c : chiffres)
        n = n * 10 + static_cast<unsigned>(c - '0');
    return n;
}

// The month must be 1 to 12, since mois - 1 indexes the table and 0 would wrap around. February
// has 29 days in 2024 and 2000, but 28 in 1900, which is divisible by 100 and not by 400.
unsigned long long JoursDuMois(unsigned long long annee, unsigned long long mois) {
    static constexpr unsigned long long kJours[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bissextile = (annee % 4 == 0 && annee % 100 != 0) || annee % 400 == 0;
    return mois == 2 && bissextile ? 29 : kJours[mois - 1];
}

bool EstDateCalendaire(string_view v) {
    if (v.size() != 8 || !EstChiffres(v)) return false;
    const auto annee = Valeur(v.substr(0, 4)), mois = Valeur(v.substr(4, 2)), jour = Valeur(v.substr(6, 2));
    // The order of the tests counts: the month is bounded before JoursDuMois uses it as an index.
    // "20240229" passes and "20230229" does not.
    return annee >= 1 && mois >= 1 && mois <= 12 && jour >= 1 && jour <= JoursDuMois(annee, mois);
}

// "YYYYMMDD0000".
bool Date(string_view v) {
    return v.size() == 12 && v.substr(8) == "0000" && EstDateCalendaire(v.substr(0, 8));
}
// Eight characters of any kind followed by "0000".
bool HuitEtZeros(string_view v) {
    return v.size() == 12 && v.substr(8) == "0000";
}
// A birth date may leave its day, or its month and day, at "00".
bool DateNaissance(string_view v) {
    if (v.size() != 12 || v.substr(8) != "0000" || !EstChiffres(v.substr(0, 8))) return false;
    const auto annee = Valeur(v.substr(0, 4)), mois = Valeur(v.substr(4, 2)), jour = Valeur(v.substr(6, 2));
    if (annee == 0 || mois > 12) return false;
    // Month 00 has no length to look up, so the day is held to 31 and JoursDuMois is not called
    // with 0. "195003000000" passes with its day at 00.
    return jour <= (mois == 0 ? 31 : JoursDuMois(annee, mois));
}
// A and B are accepted at any of the 13 positions, next to the digits.
bool Immatriculation(string_view v) {
    return v.size() == 13 && std::all_of(v.begin(), v.end(), [](char c) {
               return (c >= '0' && c <= '9') || c == 'A' || c == 'B';
           });
}
// A minus sign takes the place of one digit, so the text has at most 11 characters either way, the
// width of its zone in record 190.
bool TotalSigne(string_view v) {
    return Chiffres<8, 11>(v) || (!v.empty() && v[0] == '-' && Chiffres<8, 10>(v.substr(1)));
}

// --- Groups of a care sheet ------------------------------------------------------

// Where a group stands in the sheet: header groups in this order, each at
// most once, then the prestations with their sub-groups, then the totals.
enum Place {
    // The numeric order of these values is the order Analyser enforces, so a new place must be
    // inserted where its group stands in the sheet.
    P100,
    P1110,
    P1120,
    P1130,
    P1150,
    PPrescription,
    P1220,
    P1310,
    PComplementaire,
    P1410,
    P1420,
    PNature,
    PPrestations,
    P1910,
};
// PPrestations is left out because Analyser tests for a prestation separately, after the field
// forms; a sub-group alone would fill that place without being a prestation.
constexpr bool Obligatoire(int place) {
    return place == P100 || place == P1110 || place == P1120 || place == P1130 || place == P1310 ||
           place == P1410 || place == PNature || place == P1910;
}

struct Description {
    std::uint16_t numero;
    Place place;
    std::vector<Forme> formes; // one per field
    // 0-based index of a block of five amounts that may all be empty
    // (a degraded sheet without tiers payant), -1 when none.
    int montants = -1;
};

// One row per known group number; the length of the form list is also the field count Analyser
// demands. Rows that share a header place, such as 1211, 1212 and 1213, exclude one another,
// because that place may be taken once. A new row also needs its case in NombreEnregistrements and
// in EcrireFacture. The order of the rows has no effect.
const std::vector<Description>& Descriptions() {
    static const std::vector<Description> d = {
        {100, P100, {Texte, Texte, Texte, Texte, Texte}},
        {1110,
         P1110,
         {+[](string_view v) { return Chiffres<9, 9>(v) && v != "000000000"; },
          +[](string_view v) { return v == "1"; }, Date, Longueur<1, 1>, Vide, Vide}},
        {1120,
         P1120,
         {Chiffres<8, 8>, Chiffres<1, 1>, Texte, Texte, Chiffres<1, 1>, Chiffres<2, 2>, Chiffres<2, 2>,
          Chiffres<2, 2>, AuPlus<3>, AuPlus<3>, AuPlus<3>}},
        {1130,
         P1130,
         {Longueur<1, 1>, Immatriculation, Longueur<2, 2>, DateNaissance, Chiffres<1, 1>, Chiffres<2, 2>,
          AuPlus<1>, OuVide<Chiffres<4, 4>>, +[](string_view v) { return v == "O" || v == "N"; }}},
        {1150, P1150, {AuPlus<20>, Longueur<1, 1>, Texte, Texte}},
        {1211, PPrescription, {Chiffres<8, 8>, Chiffres<1, 1>, Date, Vide}},
        {1213, PPrescription, {Chiffres<8, 8>, Chiffres<1, 1>, Texte, Date, Vide}},
        {1212, PPrescription, {Date}},
        {1220, P1220, {Chiffres<2, 2>, OuVide<HuitEtZeros>}},
        {1310, P1310, {Chiffres<2, 2>, Chiffres<3, 3>, Chiffres<4, 4>, AuPlus<3>, AuPlus<3>}},
        {1321, PComplementaire, {AuPlus<2>, Longueur<10, 10>, AuPlus<8>, Texte, Texte}},
        {1322, PComplementaire, {Longueur<1, 1>}},
        {1410,
         P1410,
         {+[](string_view v) { return v.size() == 1 && v[0] >= '1' && v[0] <= '4'; }, Vide,
          +[](string_view v) { return v == "TEU" || v == "EUR" || v == "FRF"; }}},
        {1420, P1420, {Chiffres<1, 1>, OuVide<Date>, OuVide<Chiffres<3, 3>>}},
        {1511, PNature, {OuVide<Date>, +[](string_view v) { return v.empty() || v == "O" || v == "N"; }}},
        {1512, PNature, {Date}},
        {1513, PNature, {Date, OuVide<Longueur<8, 8>>, AuPlus<1>}},
        {1610,
         PPrestations,
         {Chiffres<4, 4>, Date, +[](string_view v) { return v == "0" || v == "1"; }, Longueur<1, 6>,
          AuPlus<2>, Chiffres<7, 9>, AuPlus<1>, Chiffres<6, 8>, Chiffres<2, 3>, Chiffres<2, 3>,
          Chiffres<7, 9>, Chiffres<7, 9>, Chiffres<3, 3>, Chiffres<7, 9>, Chiffres<7, 9>},
         10},
        {1810, PPrestations, {Chiffres<4, 4>, +[](string_view v) { return v == "R" || v == "HR"; }}},
        {1820, PPrestations, {Chiffres<4, 4>, Longueur<1, 1>}},
        {1830,
         PPrestations,
         {Chiffres<4, 4>, AuPlus<3>, +[](string_view v) { return v == "19"; }, AuPlus<17>, OuVide<Date>, Vide,
          Vide, Vide}},
        {1840, PPrestations, {Chiffres<4, 4>, Longueur<1, 1>, HuitEtZeros, AuPlus<15>}},
        {1860, PPrestations, {Chiffres<4, 4>, Longueur<1, 2>}},
        {1870, PPrestations, {Chiffres<4, 4>, AuPlus<8>, AuPlus<1>, AuPlus<2>, AuPlus<2>}},
        {1430, PPrestations, {Chiffres<4, 4>, AuPlus<17>}},
        {1620,
         PPrestations,
         {Chiffres<4, 4>, Date, Longueur<1, 6>, Chiffres<7, 9>, +[](string_view v) { return v == "01"; },
          Chiffres<7, 9>, Chiffres<7, 9>, Chiffres<3, 3>, Chiffres<7, 9>, Chiffres<7, 9>},
         5},
        {1630,
         PPrestations,
         {Chiffres<4, 4>, Date, Longueur<1, 6>, Chiffres<2, 3>, Chiffres<7, 9>, Chiffres<7, 9>,
          Chiffres<7, 9>, Chiffres<3, 3>, Chiffres<7, 9>, Chiffres<7, 9>},
         5},
        {1910,
         P1910,
         {Chiffres<3, 3>, Chiffres<8, 11>, Chiffres<8, 11>, TotalSigne, Chiffres<8, 11>, Chiffres<8, 11>}},
    };
    return d;
}

// Null for an unknown number, which Analyser turns into a group error. The pointer stays valid
// because the table is static and constant.
const Description* DescriptionDe(std::uint16_t numero) {
    for (const auto& d : Descriptions())
        if (d.numero == numero) return &d;
    return nullptr;
}

// The three groups that carry a line number of their own and yield one record each: 1610 an act,
// 1620 a flat fee, 1630 kilometres.
bool EstPrestation(std::uint16_t n) {
    return n == 1610 || n == 1620 || n == 1630;
}
// Rank of an act's sub-group in the order it must follow; -1 for others.
int RangSousGroupe(std::uint16_t n) {
    // The rank serves twice: Analyser requires it to rise within an act, and Ecrire141 uses it as
    // the index of the group's flag. 1430 comes last in spite of its lower number. A new entry
    // changes the loop bound here and the seven flags there.
    static constexpr std::uint16_t kOrdre[] = {1810, 1820, 1830, 1840, 1860, 1870, 1430};
    for (int i = 0; i < 7; ++i)
        if (kOrdre[i] == n) return i;
    return -1;
}

// One group of the sheet with what error codes need to locate it. The fields are views, so the
// text they point into must outlive the group.
struct Groupe {
    std::uint16_t numero = 0;
    std::size_t rang = 0;     // n, from 1
    std::size_t premierK = 0; // k of field 1
    const Description* description = nullptr;
    std::vector<string_view> champs;

    // Fields count from 1, as in the layout; a number out of range gives an empty view rather than
    // an invalid access.
    string_view champ(std::size_t n) const {
        return n >= 1 && n <= champs.size() ? champs[n - 1] : string_view();
    }
    // Position of field n among the fields of the whole buffer, counted from 1. Group 100 has five
    // fields, so 1110 starts at 6 and its field 3 is number 8.
    std::size_t k(std::size_t n) const { return premierK + n - 1; }
};

struct Feuille {
    std::vector<Groupe> groupes;
    // Null when the group is absent. The pointer goes into the vector, so it holds only while no
    // group is added; Analyser adds them all before anything looks one up.
    const Groupe* premier(std::uint16_t numero) const {
        for (const auto& g : groupes)
            if (g.numero == numero) return &g;
        return nullptr;
    }
    const Groupe* unParmi(std::initializer_list<std::uint16_t> numeros) const {
        for (const auto& g : groupes)
            if (std::find(numeros.begin(), numeros.end(), g.numero) != numeros.end()) return &g;
        return nullptr;
    }
};

// The low byte holds the act number the sub-group claims, capped so that it cannot spill into the
// high byte: 3 gives 0xE003 and 300 gives 0xE0FF.
std::uint16_t CodeSousGroupe(unsigned n) {
    return static_cast<std::uint16_t>(0xE000 + std::min(n, 0xFFu));
}

long long Signe(string_view v) {
    return !v.empty() && v[0] == '-' ? -static_cast<long long>(Valeur(v.substr(1)))
                                     : static_cast<long long>(Valeur(v));
}

// Records the invoice will hold: 100 (with 1110), 101, [102], 110, [120],
// [121], 130 (1310 with the nature group, 1410 and 1420), [131], then 140
// and [141], 150 or 160 per prestation, and 190.
std::size_t NombreEnregistrements(const Feuille& f) {
    // Must agree with the records EcrireFacture adds, since Analyser compares this count with the
    // limit before anything is written.
    std::size_t n = 0;
    bool complementsEcrits = false;
    for (const auto& g : f.groupes) {
        if (EstPrestation(g.numero)) {
            ++n;
            complementsEcrits = false;
        } else if (RangSousGroupe(g.numero) >= 0) {
            // All the sub-groups of one act share a single record 141: 1610, 1810 and 1820 count
            // for two records, not three. The flag is cleared at the next prestation.
            if (!complementsEcrits) ++n;
            complementsEcrits = true;
        } else {
            switch (g.numero) {
            case 1110:
            case 1410:
            case 1420:
            case 1511:
            case 1512:
            case 1513:
                // These groups are written into record 100 or 130, already counted through groups
                // 100 and 1310.
                break;
            default:
                ++n;
            }
        }
    }
    return n;
}

// Every check of the buffer, in the order the services apply them.
std::uint16_t Analyser(string_view tampon, char mode, Feuille& f) {
    const auto d = groupes::DecouperStrict(tampon);
    if (!d.valide) {
        // The groups cut before the fault are kept, so the faulty one is the next: two good groups
        // put the error on group 3.
        const std::size_t n = d.groupes.size() + 1;
        return d.faute == groupes::Decoupage::Faute::Champs ? CodeComptage(n) : CodeGroupe(n);
    }

    // Runs on across groups, so that a field error can be given by its position in the whole
    // buffer.
    std::size_t k = 1;
    for (std::size_t i = 0; i < d.groupes.size(); ++i) {
        Groupe g;
        g.numero = d.groupes[i].numero;
        g.rang = i + 1;
        g.premierK = k;
        g.champs = d.groupes[i].champs;
        g.description = DescriptionDe(g.numero);
        k += g.champs.size();
        f.groupes.push_back(std::move(g));
    }

    // Numbers and order.
    int place = -1;
    // The place may only rise, except that prestations and their sub-groups share one place that
    // can repeat. A group that jumps over a mandatory place is reported itself: 1130 straight
    // after 1110 fails on 1130 because 1120 is missing.
    for (const auto& g : f.groupes) {
        if (!g.description) return CodeGroupe(g.rang);
        const int p = g.description->place;
        if (p < place || (p == place && p != PPrestations)) return CodeGroupe(g.rang);
        for (int q = place + 1; q < p; ++q)
            if (Obligatoire(q)) return CodeGroupe(g.rang);
        place = p;
    }
    // Mandatory groups missing at the end are reported one past the last group. Once this passes,
    // 1910 is the last group, since it has the highest place and cannot repeat, and the mandatory
    // lookups made later cannot return null.
    for (int q = place + 1; q <= P1910; ++q)
        if (Obligatoire(q)) return CodeGroupe(f.groupes.size() + 1);

    // Field counts.
    for (const auto& g : f.groupes)
        if (g.champs.size() != g.description->formes.size()) return CodeComptage(g.rang);

    // Field forms. Records stay free of control bytes; the situation number
    // of 1110 is one byte of any value.
    string_view elaboration;
    // Fields are checked in buffer order, so the code returned is that of the first bad field.
    for (const auto& g : f.groupes) {
        const auto& formes = g.description->formes;
        const int m = g.description->montants;
        // True only when all five amounts are empty. If just some are, the forms run as usual and
        // the first empty one fails its digit test.
        const bool sansMontants = m >= 0 && std::all_of(g.champs.begin() + m, g.champs.begin() + m + 5,
                                                        [](string_view v) { return v.empty(); });
        for (std::size_t j = 0; j < g.champs.size(); ++j) {
            const string_view v = g.champs[j];
            const bool octetLibre = g.numero == 1110 && j == 3;
            // The cast to unsigned keeps bytes from 0x80 up out of the test; as signed characters
            // they would be negative and count as control bytes.
            if (!octetLibre &&
                std::any_of(v.begin(), v.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
                return CodeChamp(g.premierK + j);
            if (sansMontants && static_cast<int>(j) >= m && static_cast<int>(j) < m + 5) continue;
            if (!formes[j](v)) return CodeChamp(g.premierK + j);
            // Text order is date order for YYYYMMDD, so an act dated after field 3 of 1110 is
            // refused. That date is already known, because 1110 stands before the prestations.
            if (g.numero == 1610 && j == 1 && v.substr(0, 8) > elaboration) return CodeChamp(g.premierK + j);
            // Mode 3 makes fields 7 and 8 of 1130 mandatory, although their forms allow them to be
            // empty.
            if (g.numero == 1130 && mode == '3' && (j == 6 || j == 7) && v.empty())
                return CodeChamp(g.premierK + j);
        }
        if (g.numero == 1110) elaboration = g.champ(3).substr(0, 8);
    }

    // At least one prestation.
    const Groupe& totaux = f.groupes.back();
    if (std::none_of(f.groupes.begin(), f.groupes.end(),
                     [](const Groupe& g) { return EstPrestation(g.numero); }))
        return CodeGroupe(totaux.rang);

    // Prestations by care date, acts before flat fees before kilometres, numbered 1, 2, 3…
    string_view dateAvant;
    // -1 marks that no prestation has been seen yet, so the first one is not compared with
    // anything.
    int sorteAvant = -1;
    unsigned long long attendu = 1;
    for (const auto& g : f.groupes) {
        if (!EstPrestation(g.numero)) continue;
        const string_view date = g.champ(2).substr(0, 8);
        const int sorte = g.numero == 1610 ? 0 : g.numero == 1620 ? 1 : 2;
        // Equal date and equal kind are allowed. On the same day a 1620 followed by a 1610 is
        // refused, but a 1610 of a later day may follow it.
        if (sorteAvant >= 0 && (date < dateAvant || (date == dateAvant && sorte < sorteAvant)))
            return CodeGroupe(g.rang);
        if (Valeur(g.champ(1)) != attendu) return CodeChamp(g.k(1));
        // After the loop, attendu - 1 is the number of prestations, which the totals must repeat.
        ++attendu;
        dateAvant = date;
        sorteAvant = sorte;
    }

    // An act's sub-groups follow it, in their order, each at most once.
    const Groupe* acte = nullptr;
    int rangAvant = -1;
    for (const auto& g : f.groupes) {
        if (g.numero == 1610) {
            acte = &g;
            rangAvant = -1;
            continue;
        }
        if (EstPrestation(g.numero)) {
            // A flat fee or kilometre line closes the act, so sub-groups found after it have no
            // parent. This keeps sub-groups directly behind their act, which EcrireFacture relies
            // on to collect them.
            acte = nullptr;
            continue;
        }
        const int r = RangSousGroupe(g.numero);
        if (r < 0) continue;
        const auto n = Valeur(g.champ(1));
        if (n == 0) return CodeChamp(g.k(1));
        // The parent must be the act just before, by number and not only by position: a sub-group
        // numbered 2 right after act 1 returns 0xE002.
        if (!acte || Valeur(acte->champ(1)) != n)
            return CodeSousGroupe(static_cast<unsigned>(std::min(n, 0xFFull)));
        // A rank that does not rise is a repeat or a step back; 1820 then 1810 fails on 1810.
        if (r <= rangAvant) return CodeGroupe(g.rang);
        rangAvant = r;
    }

    // Totals among themselves: the share is rounded to the cent, the lines'
    // sum is not, hence one cent of tolerance.
    if (Valeur(totaux.champ(1)) != attendu - 1) return CodeChamp(totaux.k(1));
    // Field 4 must equal field 2 minus field 3. Both are made signed before subtracting because
    // the result may be negative: 1000 and 1500 require -500.
    if (Signe(totaux.champ(4)) !=
        static_cast<long long>(Valeur(totaux.champ(2))) - static_cast<long long>(Valeur(totaux.champ(3))))
        return CodeChamp(totaux.k(4));
    // With 5000 in field 5, field 6 may go up to 5001; 5002 is refused.
    if (Valeur(totaux.champ(6)) > Valeur(totaux.champ(5)) + 1) return CodeChamp(totaux.k(6));

    // Tested last, so a faulty sheet gets the code of its fault before that of its size.
    if (NombreEnregistrements(f) > kEnregistrementsMaxi) return ssv::kTailleMaximale;
    return 0;
}

// --- Writing ----------------------------------------------------------------------

// One 128-byte record, blank-filled, written zone by zone (positions from 1,
// as the layout counts them).
class Enregistrement {
public:
    // Positions 1 to 15 are common to all records: type, sheet number, then the record's rank in
    // the invoice. Both zone writers replace as many characters as they insert, so the length
    // never changes; the joined text and its seal depend on that.
    Enregistrement(string_view type, string_view noFSE, std::size_t sequence)
        : m_texte(kTailleEnregistrement, ' ') {
        A(1, 3, type);
        N(4, 9, noFSE);
        N(13, 3, sequence);
    }

    // Left-aligned, cut to the zone.
    void A(std::size_t pos, std::size_t n, string_view v) {
        // A shorter value leaves the blanks that follow it, and an empty one writes nothing.
        m_texte.replace(pos - 1, std::min(n, v.size()), v.substr(0, n));
    }
    // Right-aligned, zero-filled; the forms checked keep every value within
    // its zone.
    void N(std::size_t pos, std::size_t n, string_view chiffres) {
        // Writes the whole zone in any case: "12" in four positions gives "0012" and an empty
        // value gives zeros. A longer value keeps its rightmost digits.
        const std::size_t l = std::min(n, chiffres.size());
        m_texte.replace(pos - 1, n,
                        std::string(n - l, '0') + std::string(chiffres.substr(chiffres.size() - l)));
    }
    void N(std::size_t pos, std::size_t n, unsigned long long valeur) { N(pos, n, std::to_string(valeur)); }
    // A date's 8 characters, blanks when the field is empty.
    void D8(std::size_t pos, string_view date) { A(pos, 8, date.substr(0, 8)); }
    // An amount or rate, or blanks when the record has no amounts.
    void M(std::size_t pos, std::size_t n, string_view chiffres, bool presents) {
        // Without this test, N would fill the zone with zeros and a missing amount would read as
        // an amount of zero.
        if (presents) N(pos, n, chiffres);
    }
    void S(std::size_t pos, std::size_t n, string_view v) {
        // The sign takes the first position and the digits fill the rest: "-00001234" in 11
        // positions gives "-0000001234". The digits go through Valeur to drop their leading zeros.
        if (!v.empty() && v[0] == '-') {
            const std::string chiffres = std::to_string(Valeur(v.substr(1)));
            // A negative zero is written without its sign, as eleven zeros.
            if (chiffres != "0") {
                A(pos, 1, "-");
                N(pos + 1, n - 1, chiffres);
                return;
            }
            N(pos, n, chiffres);
            return;
        }
        N(pos, n, v);
    }

    std::string& texte() { return m_texte; }

private:
    std::string m_texte;
};

// What the cards sign the invoice with (record 190, 74-117).
struct Signature {
    // FormaterFSE sets it from the mode: C for 1, V for 3, P for 2, N otherwise. The strings stay
    // empty when no card supplies them, and their zones then stay blank.
    char type = 'N';
    std::string typeIdNational;
    std::string idNational;
    std::string numeroSerie;
};

// Same numbering from 1 as Groupe::champ. A card group with too few fields gives empty values, so
// comparisons fail instead of reading out of range.
string_view ChampCarte(const groupes::GroupeDecoupe& g, std::size_t n) {
    return n >= 1 && n <= g.champs.size() ? g.champs[n - 1] : string_view();
}

// Longer text is returned uncut; the callers pass at most three characters, so the result has
// exactly three. An empty field gives "000".
std::string ZerosAGauche(string_view v, std::size_t n) {
    return v.size() >= n ? std::string(v) : std::string(n - v.size(), '0') + std::string(v);
}

// Group 6 field 1: what lots are made of.
std::string CleRegroupement(const Feuille& f, char mode) {
    // The key has 24 characters, the width of its zone in record 100: 9 + 1 + 1 + 2 + 3 + 3 + 1 +
    // 3 + 1. With mode 0, "12345678" and "9", regime "01", caisse "751", EUR and both optional
    // codes empty, it reads "123456789D001751000E000R".
    const Groupe& ps = *f.premier(1120);
    const Groupe& amo = *f.premier(1310);
    const string_view monnaie = f.premier(1410)->champ(3);
    const string_view regime = amo.champ(1), caisse = amo.champ(2), centre = amo.champ(3);
    const bool test =
        (regime == "01" && caisse == "999") || caisse == "349" || centre == "0349" || centre == "3490";
    // Both choices have nine characters, which keeps the later parts of the key at fixed
    // positions.
    std::string cle =
        mode == '2' ? std::string("VISITEPDT") : std::string(ps.champ(1)) + std::string(ps.champ(2));
    cle += mode == '0' ? 'D' : mode == '2' ? 'V' : 'S';
    cle += '0';
    cle += std::string(regime) + std::string(caisse);
    cle += ZerosAGauche(amo.champ(4), 3);
    cle += monnaie == "TEU" ? 'U' : monnaie == "EUR" ? 'E' : 'F';
    cle += ZerosAGauche(amo.champ(5), 3);
    cle += test ? 'T' : 'R';
    return cle;
}

class Facture {
public:
    // Keeps a view of the sheet number, so the buffer must stay alive until the last record has
    // been added.
    explicit Facture(string_view noFSE) : m_noFSE(noFSE) {}
    Enregistrement& ajouter(string_view type) {
        // The sequence number is the rank in the deque, so records must be added in their final
        // order.
        m_enregistrements.emplace_back(type, m_noFSE, m_enregistrements.size() + 1);
        return m_enregistrements.back();
    }
    Enregistrement& premier() { return m_enregistrements.front(); }
    std::size_t nombre() const { return m_enregistrements.size(); }

    // The records joined, the seal of bytes 1 of 100 to 120 of 190 in the
    // last record.
    std::string texte() {
        std::string t;
        t.reserve(m_enregistrements.size() * kTailleEnregistrement);
        for (auto& e : m_enregistrements)
            t += e.texte();
        // The last eight bytes are left out of the sum because they receive it. Any change to a
        // record after this point would make the seal wrong.
        const std::string sceau = Sceau(string_view(t).substr(0, t.size() - 8));
        t.replace(t.size() - 8, 8, sceau);
        return t;
    }

private:
    string_view m_noFSE;
    std::deque<Enregistrement> m_enregistrements; // references stay valid as records are added
};

// A prestation's five amounts, from its field `premier` on: two amounts of
// 9 digits, the rate's 3, the AMO's and AMC's 9 each, behind their
// presence flag at `pos`; blanks when the sheet gives none.
void EcrireMontants(Enregistrement& e, std::size_t pos, const Groupe& g, std::size_t premier) {
    // Testing the first amount is enough, since Analyser accepts five filled amounts or five empty
    // ones. The block covers 40 positions from pos, flag included: 61 to 100 in record 140.
    const bool montants = !g.champ(premier).empty();
    e.A(pos, 1, montants ? "1" : "0");
    e.M(pos + 1, 9, g.champ(premier), montants);
    e.M(pos + 10, 9, g.champ(premier + 1), montants);
    e.M(pos + 19, 3, g.champ(premier + 2), montants);
    e.M(pos + 22, 9, g.champ(premier + 3), montants);
    e.M(pos + 31, 9, g.champ(premier + 4), montants);
}

void Ecrire141(Enregistrement& r, const Groupe& acte, const std::vector<const Groupe*>& complements) {
    r.N(16, 4, acte.champ(1));
    // One flag per sub-group in rank order: 1810 and 1860 have ranks 0 and 4 and give "1000100".
    // Zones of absent sub-groups stay blank, and the flags are written after the loop, once all
    // are known.
    std::string drapeaux(7, '0');
    for (const Groupe* c : complements) {
        drapeaux[static_cast<std::size_t>(RangSousGroupe(c->numero))] = '1';
        switch (c->numero) {
        case 1810:
            r.A(27, 2, c->champ(2));
            break;
        case 1820:
            r.A(29, 1, c->champ(2));
            break;
        case 1830:
            r.A(30, 3, c->champ(2));
            r.A(33, 2, c->champ(3));
            r.A(35, 17, c->champ(4));
            r.D8(52, c->champ(5));
            break;
        case 1840:
            r.A(60, 1, c->champ(2));
            r.A(61, 8, c->champ(3).substr(0, 8));
            r.A(69, 15, c->champ(4));
            break;
        case 1860:
            r.A(84, 2, c->champ(2));
            break;
        case 1870:
            r.A(86, 8, c->champ(2));
            r.A(94, 1, c->champ(3));
            r.A(95, 2, c->champ(4));
            r.A(97, 2, c->champ(5));
            break;
        case 1430:
            r.A(99, 17, c->champ(2));
            break;
        }
    }
    r.A(20, 7, drapeaux);
}

std::string EcrireFacture(const Feuille& f, char mode, const Signature& signature, const std::string& cle) {
    // Records are added in the invoice's order, which fixes their sequence numbers. The
    // dereferenced lookups rest on the mandatory places checked by Analyser.
    const Groupe& fse = *f.premier(1110);
    Facture facture(fse.champ(1));

    Enregistrement& entete = facture.ajouter("100");
    const Groupe& cadre = *f.premier(1410);
    entete.A(16, 1, string_view(&mode, 1));
    entete.A(17, 1, fse.champ(2));
    entete.D8(18, fse.champ(3));
    // The field is one raw byte that may be a control character, so its value is written as three
    // digits: byte 0x41 becomes "065".
    entete.N(26, 3, static_cast<unsigned char>(fse.champ(4)[0]));
    entete.A(29, 1, cadre.champ(1));
    entete.A(30, 3, cadre.champ(3));
    entete.A(36, 24, cle);
    // Repeats the last character of the key, the T or R that marks a test.
    entete.A(60, 1, string_view(cle).substr(23, 1));
    entete.A(61, 4, "B2S1");

    const Groupe& ps = *f.premier(1120);
    Enregistrement& r101 = facture.ajouter("101");
    r101.N(16, 8, ps.champ(1));
    r101.N(24, 1, ps.champ(2));
    r101.A(25, 27, ps.champ(3));
    r101.A(52, 27, ps.champ(4));
    r101.N(79, 1, ps.champ(5));
    r101.N(80, 2, ps.champ(6));
    r101.N(82, 2, ps.champ(7));
    r101.N(84, 2, ps.champ(8));
    r101.A(86, 3, ps.champ(9));
    r101.A(89, 3, ps.champ(10));
    r101.A(92, 3, ps.champ(11));

    if (const Groupe* r = f.premier(1150)) {
        Enregistrement& e = facture.ajouter("102");
        e.A(16, 20, r->champ(1));
        e.A(36, 1, r->champ(2));
        e.A(37, 27, r->champ(3));
        e.A(64, 27, r->champ(4));
    }

    const Groupe& benef = *f.premier(1130);
    Enregistrement& r110 = facture.ajouter("110");
    r110.A(16, 1, benef.champ(1));
    r110.A(17, 13, benef.champ(2));
    r110.A(30, 2, benef.champ(3));
    r110.A(32, 8, benef.champ(4).substr(0, 8));
    r110.N(40, 1, benef.champ(5));
    r110.N(41, 2, benef.champ(6));
    r110.A(43, 1, benef.champ(7));
    r110.A(44, 4, benef.champ(8));
    r110.A(48, 1, benef.champ(9));

    if (const Groupe* p = f.unParmi({1211, 1212, 1213})) {
        Enregistrement& e = facture.ajouter("120");
        e.N(16, 4, p->numero);
        // The three variants hold their date in field 1, 3 or 4, yet it lands at position 54 in
        // each case. For 1212 the zones before it stay blank.
        if (p->numero == 1212) {
            e.D8(54, p->champ(1));
        } else {
            e.A(20, 8, p->champ(1));
            e.A(28, 1, p->champ(2));
            if (p->numero == 1213) {
                e.A(29, 25, p->champ(3));
                e.D8(54, p->champ(4));
            } else {
                e.D8(54, p->champ(3));
            }
        }
    }

    if (const Groupe* a = f.premier(1220)) {
        Enregistrement& e = facture.ajouter("121");
        e.N(16, 2, a->champ(1));
        e.A(18, 8, a->champ(2).substr(0, 8));
    }

    const Groupe& amo = *f.premier(1310);
    const Groupe& nature = *f.unParmi({1511, 1512, 1513});
    Enregistrement& r130 = facture.ajouter("130");
    r130.N(16, 2, amo.champ(1));
    r130.N(18, 3, amo.champ(2));
    r130.N(21, 4, amo.champ(3));
    r130.A(25, 3, amo.champ(4));
    r130.A(28, 3, amo.champ(5));
    r130.N(31, 4, nature.numero);
    // Field 1 is a date in all three nature groups. It may be empty in 1511, and the zone is then
    // blank.
    r130.D8(35, nature.champ(1));
    if (nature.numero == 1513) {
        r130.A(43, 8, nature.champ(2));
        r130.A(51, 1, nature.champ(3));
    }
    if (nature.numero == 1511) r130.A(52, 1, nature.champ(2));
    const Groupe* piece = f.premier(1420);
    // Tells whether 1420 was given at all, since its date and last field may be empty even when it
    // is present.
    r130.A(53, 1, piece ? "1" : "0");
    if (piece) {
        r130.A(54, 1, piece->champ(1));
        r130.D8(55, piece->champ(2));
        r130.A(63, 3, piece->champ(3));
    }

    if (const Groupe* c = f.unParmi({1321, 1322})) {
        Enregistrement& e = facture.ajouter("131");
        e.N(16, 4, c->numero);
        if (c->numero == 1321) {
            e.A(20, 2, c->champ(1));
            e.A(22, 10, c->champ(2));
            e.A(32, 8, c->champ(3));
            e.A(40, 16, c->champ(4));
            e.A(56, 4, c->champ(5));
        } else {
            // 1322 has a zone of its own past those of 1321, so the two variants never overlap.
            e.A(60, 1, c->champ(1));
        }
    }

    // The prestations in buffer order, each act with the complements that
    // follow it.
    for (std::size_t i = 0; i < f.groupes.size(); ++i) {
        const Groupe& g = f.groupes[i];
        if (g.numero == 1610) {
            std::vector<const Groupe*> complements;
            // Stops at the first group that is not a sub-group. Analyser has already tied this run
            // to the act, so the numbers need no second check; the outer loop then passes over
            // these groups without writing anything.
            for (std::size_t j = i + 1; j < f.groupes.size() && RangSousGroupe(f.groupes[j].numero) >= 0; ++j)
                complements.push_back(&f.groupes[j]);
            Enregistrement& e = facture.ajouter("140");
            e.N(16, 4, g.champ(1));
            e.D8(20, g.champ(2));
            e.N(28, 1, g.champ(3));
            e.A(29, 6, g.champ(4));
            e.A(35, 2, g.champ(5));
            e.N(37, 9, g.champ(6));
            e.A(46, 1, g.champ(7));
            e.N(47, 8, g.champ(8));
            e.N(55, 3, g.champ(9));
            e.N(58, 3, g.champ(10));
            EcrireMontants(e, 61, g, 11);
            e.A(101, 1, complements.empty() ? "0" : "1");
            if (!complements.empty()) Ecrire141(facture.ajouter("141"), g, complements);
        } else if (g.numero == 1620 || g.numero == 1630) {
            // The travel flat fee (150) and the kilometre allowance (160)
            // differ in their fourth and fifth fields only.
            const bool forfait = g.numero == 1620;
            Enregistrement& e = facture.ajouter(forfait ? "150" : "160");
            e.N(16, 4, g.champ(1));
            e.D8(20, g.champ(2));
            e.A(28, 6, g.champ(3));
            if (forfait) {
                e.N(34, 9, g.champ(4));
                e.N(43, 2, g.champ(5));
            } else {
                e.N(34, 3, g.champ(4));
                e.N(37, 9, g.champ(5));
            }
            // The block starts one position later in 160 because the zones before it end at 45
            // there and at 44 in 150.
            EcrireMontants(e, forfait ? 45 : 46, g, 6);
        }
    }

    const Groupe& totaux = f.groupes.back();
    Enregistrement& fin = facture.ajouter("190");
    fin.N(16, 3, totaux.champ(1));
    fin.N(19, 11, totaux.champ(2));
    fin.N(30, 11, totaux.champ(3));
    fin.S(41, 11, totaux.champ(4));
    fin.N(52, 11, totaux.champ(5));
    fin.N(63, 11, totaux.champ(6));
    fin.A(74, 1, string_view(&signature.type, 1));
    fin.A(75, 1, signature.typeIdNational);
    fin.A(76, 22, signature.idNational);
    fin.A(98, 20, signature.numeroSerie);

    // The count includes record 190, so it is written after the last record is added, and before
    // texte() so that the seal covers it.
    facture.premier().N(33, 3, facture.nombre());
    return facture.texte();
}

// The practice situation of the sheet's billing number on the CPS, allowed
// to sign care sheets; the card's holder identity signs.
std::optional<Signature> SignatureCPS(const groupes::Decoupage& cps, const Feuille& f) {
    // Returns nothing unless one situation on the card has the sheet's billing number, fields 1
    // and 2 of 1120 joined, and "1" in its field 20. The whole card is read, so the order of its
    // groups does not matter.
    const Groupe& ps = *f.premier(1120);
    const std::string facturation = std::string(ps.champ(1)) + std::string(ps.champ(2));
    Signature s;
    bool habilitee = false;
    bool porteurLu = false;
    for (const auto& g : cps.groupes) {
        // Only the first group 1 supplies the identity; later ones are ignored.
        if (g.numero == 1 && !porteurLu) {
            s.typeIdNational = ChampCarte(g, 2);
            s.idNational = std::string(ChampCarte(g, 3)) + std::string(ChampCarte(g, 4));
            porteurLu = true;
        } else if (g.numero == 2 &&
                   std::string(ChampCarte(g, 9)) + std::string(ChampCarte(g, 10)) == facturation &&
                   ChampCarte(g, 20) == "1") {
            habilitee = true;
        }
    }
    if (!habilitee) return std::nullopt;
    return s;
}

// Compares numbers, so "1" matches "01". Empty or non-digit text matches nothing, even itself, and
// the limit of nine digits keeps Valeur from overflowing.
bool MemeValeur(string_view a, string_view b) {
    return EstChiffres(a) && EstChiffres(b) && a.size() <= 9 && b.size() <= 9 && Valeur(a) == Valeur(b);
}

// The sheet's beneficiary on the Vorara card: the card's serial number.
std::optional<std::string> SerieVorara(const groupes::Decoupage& vorara, const Feuille& f) {
    const Groupe& benef = *f.premier(1130);
    // Fields 2 and 3 of the sheet's group are joined before the comparison with fields 4 and 5 of
    // the card's first group 40.
    const std::string immatriculation = std::string(benef.champ(2)) + std::string(benef.champ(3));
    const groupes::GroupeDecoupe* assure = nullptr;
    for (const auto& g : vorara.groupes)
        if (g.numero == 40) {
            assure = &g;
            break;
        }
    if (!assure ||
        std::string(ChampCarte(*assure, 4)) + std::string(ChampCarte(*assure, 5)) != immatriculation)
        return std::nullopt;
    // One group 41 must match on both the birth date and field 5; two groups that each match one
    // of them are not enough. Only the first eight characters of the dates are compared.
    for (const auto& g : vorara.groupes)
        if (g.numero == 41 && ChampCarte(g, 5).substr(0, 8) == benef.champ(4).substr(0, 8) &&
            MemeValeur(ChampCarte(g, 6), benef.champ(5)))
            return std::string(ChampCarte(*assure, 2));
    return std::nullopt;
}

} // namespace

// Returns code 0 with the two groups, or an error code with empty text. The sheet is checked in
// full before any card is read, so a sheet fault takes precedence over a card fault.
ResultatFSE FormaterFSE(std::string_view tampon, char mode, const CartesFSE& cartes) {
    Feuille f;
    if (const auto code = Analyser(tampon, mode, f)) return {code, {}};

    Signature signature;
    // Modes 1 and 3 need a CPS that matches the sheet. An absent card gives the same code as one
    // that does not match.
    if (mode == '1' || mode == '3') {
        const auto s = cartes.cps ? SignatureCPS(*cartes.cps, f) : std::nullopt;
        if (!s) return {ssv::kCarteCPSNonConforme, {}};
        signature = *s;
        signature.type = 'C';
    } else {
        signature.type = mode == '2' ? 'P' : 'N';
    }
    // Mode 3 asks for the second card on top of the first: the type becomes V and the serial
    // number is added, while the identity read from the CPS is kept.
    if (mode == '3') {
        const auto serie = cartes.vorara ? SerieVorara(*cartes.vorara, f) : std::nullopt;
        if (!serie) return {ssv::kCarteVoraraNonConforme, {}};
        signature.type = 'V';
        signature.numeroSerie = *serie;
    }

    const std::string cle = CleRegroupement(f, mode);
    const std::string facture = EcrireFacture(f, mode, signature, cle);
    // Group 6 carries the key alone and group 7 the whole invoice as a single field; the same key
    // also stands in record 100.
    return {0, groupes::CoderGroupeChamps(6, {cle}) + groupes::CoderGroupeChamps(7, {facture})};
}

} // namespace b2s
