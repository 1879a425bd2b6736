// Lots and transmission files of the B2S layout: the lot record (010, 011,
// the invoices, 090) and the file header and trailer (000, 999), with the
// checks their group buffers pass first. Part of the B2S unit (FormatB2S.h).
#include "standins/ssv/FormatB2S.h"

#include "cardlib/ServicesSSV.h"

#include <algorithm>
#include <set>

namespace b2s {

namespace {

using std::string_view;

// An empty view is refused here, because all_of alone would accept it; a field checked by this
// function therefore holds at least one digit.
bool EstChiffres(string_view v) {
    return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// Reads at most the first 18 digits, whose largest value fits in 64 bits, so the sum cannot
// overflow. The characters must already be known as digits; an empty view gives 0.
unsigned long long Valeur(string_view chiffres) {
    unsigned long long n = 0;
    for (const char c : chiffres.substr(0, 18))
        n = n * 10 + static_cast<unsigned>(c - '0');
    return n;
}
// The cast matters where char is signed: an accented byte such as 0xE9 would be negative and pass
// for a control character. An empty view passes.
bool SansControle(string_view v) {
    return std::none_of(v.begin(), v.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}
// Accepts eight date digits followed by "0000", the day being checked against the calendar.
// "202402290000" passes, since 2024 is a leap year and 29 <= 28 + 1; "190002290000" fails, since
// 1900 divides by 100 but not by 400.
bool EstDate12(string_view v) {
    if (v.size() != 12 || !EstChiffres(v) || v.substr(8) != "0000") return false;
    const unsigned long long a = Valeur(v.substr(0, 4)), m = Valeur(v.substr(4, 2)),
                             j = Valeur(v.substr(6, 2));
    if (a == 0 || m < 1 || m > 12 || j < 1) return false;
    static const unsigned jours[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bissextile = (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
    return j <= jours[m - 1] + (m == 2 && bissextile ? 1u : 0u);
}

// A record of 128 blanks, written by position as the layout tables give it.
class Enregistrement {
public:
    explicit Enregistrement(string_view type) : m_texte(kTailleEnregistrement, ' ') { A(1, 3, type); }
    // Positions count from 1. A value longer than n is cut and a shorter one leaves the blanks
    // already there, so the record keeps its 128 bytes whatever it is given.
    void A(std::size_t pos, std::size_t n, string_view v) {
        m_texte.replace(pos - 1, std::min(n, v.size()), v.substr(0, n));
    }
    // Right-aligned with leading zeros, keeping the low digits of a number that is too wide: on 3
    // characters, 7 gives "007" and 1234 gives "234".
    void N(std::size_t pos, std::size_t n, unsigned long long valeur) {
        std::string t = std::to_string(valeur);
        if (t.size() > n) t = t.substr(t.size() - n);
        m_texte.replace(pos - 1, n, std::string(n - t.size(), '0') + t);
    }
    std::string& texte() { return m_texte; }

private:
    std::string m_texte;
};

// The groups of a buffer in the order `attendus`, the last `optionnels` of
// them optional; their field counts. 0 when the buffer has this shape.
std::uint16_t VerifierForme(const groupes::Decoupage& d, const std::vector<std::uint16_t>& attendus,
                            std::size_t optionnels, const std::vector<std::size_t>& champs) {
    // The groups that were read are compared before the cause of a bad split is looked at, so the
    // code returned is that of the earliest fault in the buffer.
    const std::size_t lus = d.groupes.size();
    for (std::size_t i = 0; i < lus; ++i)
        if (i >= attendus.size() || d.groupes[i].numero != attendus[i]) return CodeGroupe(i + 1);
    // The split stopped on the group after the last one read, hence rank lus + 1.
    if (!d.valide)
        return d.faute == groupes::Decoupage::Faute::Champs ? CodeComptage(lus + 1) : CodeGroupe(lus + 1);
    // For a lot, 4 groups are expected and 1 is optional, so 3 are enough; with only 2 read the
    // answer is 0xA003, the rank of the first one lacking.
    if (lus < attendus.size() - optionnels) return CodeGroupe(lus + 1);
    for (std::size_t i = 0; i < lus; ++i)
        if (d.groupes[i].champs.size() != champs[i]) return CodeComptage(i + 1);
    return 0;
}

// The grouping key of a care sheet, 24 characters, classes "S", "D" or "V".
bool EstCleFSE(string_view c) {
    auto chiffres = [&c](std::size_t pos, std::size_t n) { return EstChiffres(c.substr(pos - 1, n)); };
    // The length test must stay first: the indexing and the substr calls after it rely on 24
    // characters being there. The lambda takes positions counted from 1, the c[...] tests count
    // from 0.
    return c.size() == 24 && SansControle(c) && (c[9] == 'S' || c[9] == 'D' || c[9] == 'V') && c[10] == '0' &&
           chiffres(12, 2) && chiffres(14, 3) && chiffres(17, 3) &&
           (c[19] == 'U' || c[19] == 'E' || c[19] == 'F') && chiffres(21, 3) &&
           (c[23] == 'T' || c[23] == 'R');
}

// Fields count from 1, and a rank the group does not have gives an empty view instead of an access
// out of range.
string_view Champ(const groupes::GroupeDecoupe& g, std::size_t n) {
    return n >= 1 && n <= g.champs.size() ? g.champs[n - 1] : string_view();
}

} // namespace

// Walks the text record by record, opening an invoice on a "100" record and closing it on the next
// "190". The views returned point into texte, which must outlive them. An empty text is accepted
// and gives no invoice.
Factures DecouperFactures(string_view texte) {
    Factures r;
    // Once the size is a multiple of 128, each substr of one record below is a full record and its
    // fixed offsets can be read without further tests.
    if (texte.size() % kTailleEnregistrement != 0) {
        r.code = ssv::kFactureAlteree;
        return r;
    }
    std::size_t pos = 0;
    while (pos < texte.size()) {
        const std::size_t debut = pos;
        const string_view entete = texte.substr(pos, kTailleEnregistrement);
        if (entete.substr(0, 3) != "100" || !EstChiffres(entete.substr(3, 9)) ||
            !EstChiffres(entete.substr(32, 3))) {
            r.code = ssv::kFactureAlteree;
            return r;
        }
        const string_view noFSE = entete.substr(3, 9);
        std::size_t sequence = 0;
        bool fin = false;
        while (!fin && pos < texte.size()) {
            const string_view e = texte.substr(pos, kTailleEnregistrement);
            ++sequence;
            // Each record repeats the invoice number of its "100" record and carries its own rank
            // on 3 digits: "001" for the header, then "002", with no gap.
            if (e.substr(3, 9) != noFSE || !EstChiffres(e.substr(12, 3)) ||
                Valeur(e.substr(12, 3)) != sequence || sequence > kEnregistrementsMaxi) {
                r.code = ssv::kFactureAlteree;
                return r;
            }
            fin = e.substr(0, 3) == "190";
            pos += kTailleEnregistrement;
        }
        const string_view facture = texte.substr(debut, pos - debut);
        // The text may run out before a "190" is met, hence the test of fin. The header's count
        // must equal the records walked, and the last 8 characters must be the seal of all that
        // precedes them.
        if (!fin || Valeur(entete.substr(32, 3)) != sequence ||
            Sceau(facture.substr(0, facture.size() - 8)) != facture.substr(facture.size() - 8)) {
            r.code = ssv::kFactureAlteree;
            return r;
        }
        r.factures.push_back(facture);
    }
    return r;
}

// Checks run from the outside in: shape of the buffer, form of the fields, invoices, then the
// signer's card. The records are written only once all have passed, so a refusal returns empty
// groups. The order decides which code is given when several faults are present.
ResultatLot FormaterLot(string_view tampon, const groupes::Decoupage* cps) {
    const auto d = groupes::DecouperStrict(tampon);
    if (const auto code = VerifierForme(d, {8, 6, 9, 15}, 1, {11, 1, 1, 3})) return {code, {}, {}, {}};

    const auto& g8 = d.groupes[0];
    const auto& g6 = d.groupes[1];
    const auto& g9 = d.groupes[2];
    const groupes::GroupeDecoupe* g15 = d.groupes.size() > 3 ? &d.groupes[3] : nullptr;

    // Forms, k counting every field of the buffer from 1.
    bool tropDeFactures = false;
    auto forme8 = [&](std::size_t n, string_view v) {
        switch (n) {
        case 1:
            return !v.empty() && v.size() <= 15;
        case 2:
            return v.size() == 8 && EstChiffres(v);
        case 3:
            return v.size() == 1 && EstChiffres(v);
        case 4:
            return v.size() <= 40;
        case 5:
            return v.size() == 1;
        case 6:
            return !v.empty() && v.size() <= 2;
        case 7:
            return v.size() == 14;
        case 8:
            return EstDate12(v);
        case 9:
            return v == "7";
        case 10:
            return v.size() == 3 && EstChiffres(v) && v != "000";
        default:
            // A count of more than 3 digits is let through here and remembered, so that "1000" is
            // answered later as kTailleMaximale and not as a field of wrong form. "12" is refused
            // at once with 0x900B.
            if (EstChiffres(v) && v.size() > 3) {
                tropDeFactures = true;
                return true;
            }
            return v.size() == 3 && EstChiffres(v) && v != "000";
        }
    };
    // Field 5 is a raw byte that may be below 0x20, so it alone escapes the control character
    // test; record 010 writes its numeric value.
    for (std::size_t n = 1; n <= 11; ++n) {
        const string_view v = Champ(g8, n);
        if ((n != 5 && !SansControle(v)) || !forme8(n, v)) return {CodeChamp(n), {}, {}, {}};
    }
    const string_view cle = Champ(g6, 1);
    // A visit sheet waiting for the reader is never put in a lot.
    if (EstCleFSE(cle) && cle[9] == 'V') return {ssv::kSecurisationIncompatible, {}, {}, {}};
    // The key's first 9 characters must be fields 2 and 3 of group 8 joined, 8 digits and 1 digit.
    // Its rank is 12 because group 8 holds 11 fields.
    if (!EstCleFSE(cle) || cle.substr(0, 9) != std::string(Champ(g8, 2)) + std::string(Champ(g8, 3)))
        return {CodeChamp(12), {}, {}, {}};
    if (g15) {
        const std::size_t maxi[] = {3, 2, 2};
        // Groups 8, 6 and 9 take ranks 1 to 13 (11 + 1 + 1), so the three fields of group 15 are
        // ranks 14 to 16.
        for (std::size_t n = 1; n <= 3; ++n)
            if (Champ(*g15, n).size() > maxi[n - 1] || !SansControle(Champ(*g15, n)))
                return {CodeChamp(13 + n), {}, {}, {}};
    }

    // Class "V" was refused above, so only "S" and "D" remain from here on.
    const char classe = cle[9];
    // This refusal is also what allows cps to be dereferenced further down, where only class "S"
    // reads the card.
    if (classe == 'S' && !cps) return {ssv::kLotSecuriseSansCarte, {}, {}, {}};

    const auto factures = DecouperFactures(Champ(g9, 1));
    if (factures.code != 0) return {factures.code, {}, {}, {}};
    if (factures.factures.size() > kEnregistrementsMaxi || tropDeFactures)
        return {ssv::kTailleMaximale, {}, {}, {}};
    if (factures.factures.size() != Valeur(Champ(g8, 11)))
        return {ssv::kNombreFacturesIncoherent, {}, {}, {}};
    // insert reports a number already present, which is how a repeated invoice is found.
    std::set<string_view> numeros;
    for (const auto f : factures.factures)
        if (!numeros.insert(f.substr(3, 9)).second) return {ssv::kFactureEnDouble, {}, {}, {}};
    // The signature before the key: the key carries the class, so a signed
    // invoice in a lot of degraded sheets is told as a signature refused.
    for (const auto f : factures.factures) {
        // Position 74 of the invoice's last record, its "190". Class "S" admits "C" or "V" there,
        // class "D" only "N".
        const char type = f[f.size() - kTailleEnregistrement + 73];
        const bool permis = classe == 'S' ? (type == 'C' || type == 'V') : type == 'N';
        if (!permis) return {ssv::kSecurisationIncompatible, {}, {}, {}};
    }
    for (const auto f : factures.factures)
        if (f.substr(35, 24) != cle) return {ssv::kFactureHorsLot, {}, {}, {}};
    // The three added records are 010, 011 and 090, so the whole lot, and not just its invoices,
    // stays under 16 777 216 bytes.
    if (Champ(g9, 1).size() + 3 * kTailleEnregistrement >= 16777216u)
        return {ssv::kTailleMaximale, {}, {}, {}};

    // The signer: a situation of the lot's billing number and logical
    // number that may sign lots.
    string_view typeId, id1, id2;
    if (classe == 'S') {
        bool habilitee = false;
        bool porteurLu = false;
        // The holder's identity comes from the first group 1 and the right to sign from any group
        // 2, so the loop goes through the whole card instead of stopping at the first match.
        for (const auto& g : cps->groupes) {
            if (g.numero == 1 && !porteurLu) {
                typeId = Champ(g, 2);
                id1 = Champ(g, 3);
                id2 = Champ(g, 4);
                porteurLu = true;
            } else if (g.numero == 2 &&
                       std::string(Champ(g, 9)) + std::string(Champ(g, 10)) ==
                           std::string(Champ(g8, 2)) + std::string(Champ(g8, 3)) &&
                       Champ(g, 1) == Champ(g8, 5) && Champ(g, 21) == "1") {
                habilitee = true;
            }
        }
        if (!habilitee) return {ssv::kCarteCPSNonConforme, {}, {}, {}};
    }

    // Offsets count from 0: characters 12 and 13 of the key, then 17 to 19, then 21 to 23, all
    // proved to be digits by EstCleFSE.
    const std::string regime(cle.substr(11, 2)), destinataire(cle.substr(16, 3)), centre(cle.substr(20, 3));
    // Field 1 of group 8 can force a lot to test even when its key ends in "R". The file key built
    // next has 2 + 2 + 3 + 3 + 13 + 1 = 24 characters, the form FormaterFichier demands of its
    // first field.
    const bool test = cle[23] == 'T' || Champ(g8, 1) == "TESTCNDA0000";
    const std::string cleFichier =
        "FI" + regime + destinataire + centre + "0000000000000" + (test ? "T" : "R");
    const std::string adresse = "000000" + regime + centre + destinataire;
    const char typeLot = classe == 'S' ? 'C' : 'N';
    const unsigned long long noLot = Valeur(Champ(g8, 10));
    const std::size_t nbFactures = factures.factures.size();

    Enregistrement e010("010");
    e010.N(4, 3, noLot);
    e010.A(7, 8, Champ(g8, 8).substr(0, 8));
    e010.A(15, 2, Champ(g8, 6));
    e010.A(17, 14, Champ(g8, 7));
    e010.A(31, 8, Champ(g8, 2));
    e010.A(39, 1, Champ(g8, 3));
    // Cast to unsigned so that a byte of 0x80 or more gives 128 to 255 and not a huge number; byte
    // 0x01 is written "001".
    e010.N(40, 3, static_cast<unsigned char>(Champ(g8, 5)[0]));
    e010.A(43, 15, Champ(g8, 1));
    e010.A(58, 40, Champ(g8, 4));
    e010.A(98, 1, "7");
    e010.N(99, 3, nbFactures);
    e010.A(102, 24, cle);
    e010.A(126, 1, string_view(&typeLot, 1));

    Enregistrement e011("011");
    e011.N(4, 3, noLot);
    e011.A(7, 14, adresse);
    e011.A(21, 6, "B2S131");
    e011.A(27, 24, cleFichier);
    e011.A(51, 1, g15 ? "1" : "0");
    if (g15) {
        e011.A(52, 3, Champ(*g15, 1));
        e011.A(55, 2, Champ(*g15, 2));
        e011.A(57, 2, Champ(*g15, 3));
    }
    if (typeLot == 'C') {
        e011.A(59, 1, typeId);
        e011.A(60, 22, std::string(id1) + std::string(id2));
    }

    // At most 999 amounts of 11 digits are added, far below the limit of 64 bits.
    unsigned long long total = 0, amo = 0, amc = 0;
    for (const auto f : factures.factures) {
        const string_view e190 = f.substr(f.size() - kTailleEnregistrement);
        total += Valeur(e190.substr(18, 11));
        amo += Valeur(e190.substr(29, 11));
        amc += Valeur(e190.substr(62, 11));
    }
    Enregistrement e090("090");
    e090.N(4, 3, noLot);
    e090.N(7, 3, nbFactures);
    // Counts the lot's own three records too: invoices of 1280 bytes in all are 10 records,
    // written "000013".
    e090.N(10, 6, 3 + Champ(g9, 1).size() / kTailleEnregistrement);
    e090.N(16, 11, total);
    e090.N(27, 11, amo);
    e090.N(38, 11, amc);
    e090.A(49, 1, string_view(&typeLot, 1));

    std::string lot = e010.texte() + e011.texte() + std::string(Champ(g9, 1)) + e090.texte();
    // The seal takes the last 8 characters of 090 and covers all the bytes before them, so it has
    // to be computed after the four parts are joined. Group 13 repeats it.
    const std::string sceau = Sceau(string_view(lot).substr(0, lot.size() - 8));
    lot.replace(lot.size() - 8, 8, sceau);

    ResultatLot r;
    r.groupe10 = groupes::CoderGroupeChamps(10, {cleFichier});
    r.groupe11 = groupes::CoderGroupeChamps(11, {lot});
    r.groupe13 = groupes::CoderGroupeChamps(
        13, {"B2S131", std::string(Champ(g8, 6)), std::string(Champ(g8, 7)), adresse, sceau});
    return r;
}

ResultatFSE FormaterFichier(string_view tampon) {
    const auto d = groupes::DecouperStrict(tampon);
    if (const auto code = VerifierForme(d, {10, 12, 14}, 0, {1, 7, 3})) return {code, {}};
    const auto& g10 = d.groupes[0];
    const auto& g12 = d.groupes[1];
    const auto& g14 = d.groupes[2];

    // The three groups are laid end to end so that the index plus 1 is the rank used in field
    // codes: group 10 is rank 1, group 12 ranks 2 to 8, group 14 ranks 9 to 11.
    std::vector<string_view> champs{Champ(g10, 1)};
    for (std::size_t n = 1; n <= 7; ++n)
        champs.push_back(Champ(g12, n));
    for (std::size_t n = 1; n <= 3; ++n)
        champs.push_back(Champ(g14, n));
    auto forme = [](std::size_t k, string_view v) {
        switch (k) {
        case 1:
            return v.size() == 24 && v.substr(0, 2) == "FI" && (v[23] == 'T' || v[23] == 'R');
        case 2:
            return EstDate12(v);
        case 3:
            return v.size() == 6 && EstChiffres(v);
        case 4:
            return v.size() == 3 && EstChiffres(v) && v != "000";
        case 5:
            // The size of the lots must be a whole, non-zero number of records: "0001280" passes
            // as 10 records, "0001300" does not.
            return v.size() == 7 && EstChiffres(v) && Valeur(v) != 0 &&
                   Valeur(v) % kTailleEnregistrement == 0;
        case 6:
            return v.size() == 2;
        case 7:
            return v.size() <= 2;
        case 8:
            return v.size() == 14;
        case 9:
            return !v.empty() && v.size() <= 2;
        case 10:
            return v.size() == 14;
        default:
            return v.size() <= 37;
        }
    };
    for (std::size_t k = 1; k <= champs.size(); ++k)
        if (!SansControle(champs[k - 1]) || !forme(k, champs[k - 1])) return {CodeChamp(k), {}};

    const string_view cle = champs[0];
    Enregistrement e000("000");
    // champs counts from 0, so champs[8] is the field of rank 9, the first of group 14.
    e000.A(4, 2, champs[8]);
    e000.A(6, 14, champs[9]);
    e000.A(20, 2, champs[5]);
    e000.A(22, 2, champs[6]);
    e000.A(24, 14, champs[7]);
    e000.A(38, 8, champs[1].substr(0, 8));
    e000.A(46, 6, champs[2]);
    e000.A(52, 3, champs[3]);
    e000.A(55, 7, champs[4]);
    e000.A(62, 37, champs[10]);
    e000.A(99, 24, cle);
    e000.A(123, 1, cle.substr(23, 1));
    e000.A(124, 4, "B2S1");

    Enregistrement e999("999");
    e999.A(4, 2, champs[8]);
    e999.A(6, 14, champs[9]);
    e999.A(20, 6, champs[2]);
    e999.A(26, 3, champs[3]);
    // The header and trailer are added to the records of the lots: "0001280" gives 2 + 10, written
    // "00000012".
    e999.N(29, 8, 2 + Valeur(champs[4]) / kTailleEnregistrement);
    e999.A(37, 7, champs[4]);
    e999.A(44, 8, champs[1].substr(0, 8));
    // The seal covers the 128 bytes of the header and the first 120 of the trailer. The lots count
    // in it only through the size that both records carry.
    const std::string scelle = e000.texte() + e999.texte().substr(0, 120);
    e999.A(121, 8, Sceau(scelle));

    return {0,
            groupes::CoderGroupeChamps(20, {e000.texte()}) + groupes::CoderGroupeChamps(21, {e999.texte()})};
}

} // namespace b2s
