/*
 * Writes and reads a binary format of numbered groups: a two-byte number, a length, then data that
 * is itself a run of length-prefixed fields. The writers nest, a group of fields being built from
 * coded fields. Reading rests on LireLongueur and comes in two manners: the strict functions
 * reject a length that overruns the buffer, the tolerant ones clip the last item and keep what was
 * read. The readers return views into the caller's buffer, which must outlive the results.
 */
#include "foundation/CodageGroupes.h"

namespace groupes {

// High byte first, and only the low 16 bits are written: 0x0102 gives 01 02.
std::string Entier2Octets(std::uint32_t numero) {
    std::string s(2, '\0');
    s[0] = static_cast<char>((numero >> 8) & 0xFF);
    s[1] = static_cast<char>(numero & 0xFF);
    return s;
}

// Shortest form first: 100 is the single byte 64, 200 becomes 81 C8 and 300 becomes 82 01 2C. A
// length above kLongueurMaxi yields an empty string.
std::string CodageLongueur(std::uint64_t n) {
    std::string s;
    if (n < 128) {
        s.push_back(static_cast<char>(n));
    } else if (n <= 0xFF) {
        s.push_back(static_cast<char>(0x81));
        s.push_back(static_cast<char>(n));
    } else if (n <= 0xFFFF) {
        s.push_back(static_cast<char>(0x82));
        s.push_back(static_cast<char>(n >> 8));
        s.push_back(static_cast<char>(n & 0xFF));
    } else if (n <= kLongueurMaxi) {
        s.push_back(static_cast<char>(0x83));
        s.push_back(static_cast<char>(n >> 16));
        s.push_back(static_cast<char>((n >> 8) & 0xFF));
        s.push_back(static_cast<char>(n & 0xFF));
    }
    return s;
}

// Returns the value and the number of bytes the length itself takes, prefix included: 82 01 2C
// reads as 300 over 3 bytes. At most three bytes follow the prefix, so the value fits in 24 bits.
std::optional<Longueur> LireLongueur(std::string_view t, std::size_t p) {
    if (p >= t.size()) return std::nullopt;
    const auto b = static_cast<unsigned char>(t[p]);
    // 80 is accepted as a plain 128, although CodageLongueur writes 128 as 81 80.
    if (b <= 0x80) return Longueur{b, 1};
    if (b > 0x83) return std::nullopt;
    const std::size_t n = b - 0x80u;
    if (t.size() - p - 1 < n) return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t i = 1; i <= n; ++i)
        v = (v << 8) | static_cast<unsigned char>(t[p + i]);
    return Longueur{v, n + 1};
}

std::string CoderChamp(std::string_view valeur) {
    return CodageLongueur(valeur.size()) + std::string(valeur);
}

std::string CoderGroupe(std::uint32_t numero, std::string_view donnees) {
    return Entier2Octets(numero) + CodageLongueur(donnees.size()) + std::string(donnees);
}

std::string CoderGroupeChamps(std::uint32_t numero, const std::vector<std::string>& champs) {
    std::string donnees;
    for (const auto& c : champs)
        donnees += CoderChamp(c);
    return CoderGroupe(numero, donnees);
}

// The fields must fill d exactly; one bad length discards them all. Empty data is valid and gives
// an empty list.
std::optional<std::vector<std::string_view>> ChampsStricts(std::string_view d) {
    std::vector<std::string_view> champs;
    std::size_t p = 0;
    while (p < d.size()) {
        const auto l = LireLongueur(d, p);
        if (!l) return std::nullopt;
        p += l->taille;
        // Comparing with the bytes left avoids adding a declared length to p; p cannot exceed the
        // size here, since the length was read in full.
        if (d.size() - p < l->valeur) return std::nullopt;
        champs.push_back(d.substr(p, l->valeur));
        p += l->valeur;
    }
    return champs;
}

// Stops at the first error but keeps the groups already decoded. For 00 05 03 02 41 42 it gives
// group 5 with 3 bytes of data, one field "AB" and a total size of 6.
Decoupage DecouperStrict(std::string_view t) {
    Decoupage r;
    std::size_t p = 0;
    auto faute = [&r](std::size_t position, Decoupage::Faute f = Decoupage::Faute::Groupe) {
        r.valide = false;
        r.positionErreur = position;
        r.faute = f;
        return r;
    };
    while (p < t.size()) {
        // The smallest group is 3 bytes: its number and a one-byte length of zero.
        if (t.size() - p < 3) return faute(p);
        GroupeDecoupe g;
        g.debut = p;
        g.numero = static_cast<std::uint16_t>((static_cast<unsigned char>(t[p]) << 8) |
                                              static_cast<unsigned char>(t[p + 1]));
        const auto l = LireLongueur(t, p + 2);
        if (!l) return faute(p + 2);
        const std::size_t debutDonnees = p + 2 + l->taille;
        // An overrun is reported at the length, the bytes at fault, whereas bad fields are
        // reported at the start of the data.
        if (t.size() - debutDonnees < l->valeur) return faute(p + 2);
        g.donnees = t.substr(debutDonnees, l->valeur);
        auto champs = ChampsStricts(g.donnees);
        if (!champs) return faute(debutDonnees, Decoupage::Faute::Champs);
        g.champs = std::move(*champs);
        g.taille = 2 + l->taille + l->valeur;
        p = debutDonnees + l->valeur;
        r.groupes.push_back(std::move(g));
    }
    return r;
}

} // namespace groupes

namespace groupes {

namespace {

std::uint16_t NumeroA(std::string_view t, std::size_t p) {
    return static_cast<std::uint16_t>((static_cast<unsigned char>(t[p]) << 8) |
                                      static_cast<unsigned char>(t[p + 1]));
}

// A group header at p: number, length, data clipped to the buffer. nullopt
// when the header itself is cut off or its length is not one.
std::optional<GroupeLu> GroupeA(std::string_view t, std::size_t p) {
    // The size is tested first so that the unsigned subtraction cannot wrap; p may lie past the
    // end, since Suivant does not clip.
    if (t.size() < 3 || p > t.size() - 3) return std::nullopt;
    const auto l = LireLongueur(t, p + 2);
    if (!l) return std::nullopt;
    GroupeLu g;
    g.numero = NumeroA(t, p);
    g.debut = p;
    const std::size_t d = p + 2 + l->taille;
    const std::size_t n = std::min<std::size_t>(l->valeur, t.size() - d);
    g.donnees = t.substr(d, n);
    g.codage = t.substr(p, d - p + n);
    return g;
}

// Offset just after the group at p as its length declares it (may lie past
// the end of the buffer).
std::size_t Suivant(std::string_view t, std::size_t p) {
    // The length is used unchecked: call this only for a p where GroupeA has just succeeded.
    const auto l = LireLongueur(t, p + 2);
    return p + 2 + l->taille + l->valeur;
}

} // namespace

// Tolerant reading: a truncated last group is kept with the data present, and the first unreadable
// header ends the list without an error.
std::vector<GroupeLu> GroupesDeReponse(std::string_view t) {
    std::vector<GroupeLu> r;
    std::size_t p = 0;
    while (p + 1 < t.size()) {
        const auto g = GroupeA(t, p);
        if (!g) break;
        r.push_back(*g);
        p = Suivant(t, p);
    }
    return r;
}

std::vector<std::string_view> ChampsDeGroupe(std::string_view d) {
    std::vector<std::string_view> r;
    std::size_t p = 0;
    if (d.empty()) return r;
    do {
        const auto l = LireLongueur(d, p);
        if (!l) break;
        const std::size_t v = p + l->taille;
        r.push_back(d.substr(v, std::min<std::size_t>(l->valeur, d.size() - v)));
        p = v + l->valeur;
    } while (p + 1 < d.size());
    return r;
}

std::vector<std::string_view> ChampsDeListe(std::string_view d) {
    std::vector<std::string_view> r;
    std::size_t p = 0;
    while (p < d.size()) {
        const auto l = LireLongueur(d, p);
        if (!l) break;
        const std::size_t v = p + l->taille;
        r.push_back(d.substr(v, std::min<std::size_t>(l->valeur, d.size() - v)));
        p = v + l->valeur;
    }
    return r;
}

std::vector<GroupeLu> GroupesDeListe(std::string_view t) {
    std::vector<GroupeLu> r;
    if (t.empty()) return r;
    std::size_t p = 0;
    do {
        const auto g = GroupeA(t, p);
        if (!g) break;
        r.push_back(*g);
        p = Suivant(t, p);
    } while (p + 3 < t.size());
    return r;
}

std::size_t RechercheGroupe(long numero, std::string_view t, std::size_t p) {
    constexpr auto aucun = std::string_view::npos;
    while (p + 1 < t.size()) {
        const auto l = LireLongueur(t, p + 2);
        if (!l) return aucun;
        const std::size_t suivant = p + 2 + l->taille + l->valeur;
        if (numero < 0) return suivant + 1 < t.size() ? suivant : aucun;
        if (NumeroA(t, p) == numero) return p;
        p = suivant;
    }
    return aucun;
}

AffichageGroupes GroupesAAfficher(std::string_view t) {
    AffichageGroupes r;
    std::size_t p = 0;
    auto faute = [&r]() {
        r.complet = false;
        if (!r.groupes.empty() && r.groupes.back().champs.empty()) r.groupes.pop_back();
        return r;
    };
    do {
        const auto g = GroupeA(t, p);
        if (!g || g->donnees.empty()) return faute();
        r.groupes.push_back({g->numero, {}, false});
        const std::string_view d = g->donnees;
        std::size_t q = 0;
        while (q < d.size()) {
            const auto l = LireLongueur(d, q);
            if (!l) return faute();
            const std::size_t v = q + l->taille;
            r.groupes.back().champs.push_back(d.substr(v, std::min<std::size_t>(l->valeur, d.size() - v)));
            q = v + l->valeur;
        }
        r.groupes.back().termine = true;
        p = Suivant(t, p);
    } while (p < t.size() && t.size() - p >= 3);
    return r;
}

} // namespace groupes
