#pragma once
// The B2S layout: 128-byte records of our own design that the simulated card
// services write for a formatted care sheet (the invoice), and the checks
// that a care-sheet group buffer passes before it is formatted.
//
// Plain C++ with no Qt, like the group coder it uses: compiled into the
// simulated services library and into the test tools, never into the
// program, which stores and sends invoices as opaque bytes.
//
// Status codes are those of the services library (ServicesSSV.h):
//   0xA000 + n  group n (rank in the buffer, from 1) unknown, out of place,
//               repeated, cut off, or a required group missing;
//   0xA800 + n  group n with the wrong number of fields, or data that do not
//               split exactly into fields;
//   0x9000 + k  field k (rank among every field of the buffer, group by
//               group, from 1) of a wrong form or inconsistent value;
//   0xE000 + n  an act's sub-group whose field 1 is n does not follow the
//               act numbered n;
//   kTailleMaximale (F207) more than 999 records in the invoice;
//   kCarteCPSNonConforme (F024), kCarteVoraraNonConforme (F023) the cards
//               do not match the sheet.
#include "foundation/CodageGroupes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace b2s {

inline constexpr std::size_t kTailleEnregistrement = 128;
// Records an invoice may hold at most (its record count is written on 3 digits).
inline constexpr std::size_t kEnregistrementsMaxi = 999;

// The codes of a group (0xA000 + n), a field count (0xA800 + n) and a field
// (0x9000 + k), their number capped as their range allows.
inline std::uint16_t CodeGroupe(std::size_t n) {
    return static_cast<std::uint16_t>(0xA000 + (n < 0x7FF ? n : 0x7FF));
}
inline std::uint16_t CodeComptage(std::size_t n) {
    return static_cast<std::uint16_t>(0xA800 + (n < 0x7FF ? n : 0x7FF));
}
inline std::uint16_t CodeChamp(std::size_t k) {
    return static_cast<std::uint16_t>(0x9000 + (k < 0xFFF ? k : 0xFFF));
}

// CRC-32 of ISO-HDLC (reflected 0xEDB88320, initial and final XOR 0xFFFFFFFF).
std::uint32_t Crc32(std::string_view octets);
// The seal of a run of bytes: its CRC-32 as 8 upper-case hexadecimal digits.
std::string Sceau(std::string_view octets);

// The cards a care sheet is formatted with, as their files hold them (the
// caller has checked that each given one splits into groups). A mode that
// needs a card it is not given is refused as the card's mismatch.
struct CartesFSE {
    const groupes::Decoupage* cps = nullptr;    // mode "1" and "3"
    const groupes::Decoupage* vorara = nullptr; // mode "3"
};

struct ResultatFSE {
    std::uint16_t code = 0;
    // On success: group 6 (the grouping key) then group 7 (the invoice).
    std::string reponse;
};

// The whole formatting of one care sheet: `mode` is the character "0" to "3"
// (the caller refuses any other), `tampon` the care sheet's groups 100 to
// 1910. The first failure found is returned and nothing is produced. The
// same input always gives the same bytes.
ResultatFSE FormaterFSE(std::string_view tampon, char mode, const CartesFSE& cartes);

// The formatting of one lot: `tampon` holds groups 8, 6, 9 and, in
// health-centre mode, 15. `cps` is the card the lot is called with (its
// presence and holder code already checked by the caller), null for a call
// without the card. On success the three answer groups, in order: 10 (the
// file key), 11 (the lot record) and 13 (norm, emitter, addressee, seal).
struct ResultatLot {
    std::uint16_t code = 0;
    std::string groupe10, groupe11, groupe13;
};
ResultatLot FormaterLot(std::string_view tampon, const groupes::Decoupage* cps);

// The formatting of one transmission file: `tampon` holds groups 10, 12 and
// 14. On success group 20 (the file header) then group 21 (the trailer).
ResultatFSE FormaterFichier(std::string_view tampon);

// The translation of an acknowledgement file: `tampon` holds group 30 with
// one field, the file's text. On success one group 31 of 10 fields per
// accepted lot, per rejection detail, or per refused lot without detail;
// 0xA001, 0xA002, 0xA801 for the input's shape, 0xFD00 + n for record n.
ResultatFSE TraduireARL(std::string_view tampon);

// The translation of a care sheet made on the portable reader: `tampon`
// holds group 73 (secured data, destination code, invoice). On success
// group 6 (the grouping key) then the care sheet's groups rebuilt from the
// invoice; 0xA001, 0xA801, 0x9002 for the input's shape, kFactureAlteree
// for an invoice that does not parse.
ResultatFSE TraduireFSE(std::string_view tampon);

// Parsing of a run of invoices joined without separator: each invoice's
// bytes in order, or the code that refuses the run (kFactureAlteree).
struct Factures {
    std::uint16_t code = 0;
    std::vector<std::string_view> factures;
};
Factures DecouperFactures(std::string_view texte);

} // namespace b2s
