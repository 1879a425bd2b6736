#pragma once
// Byte format of the information groups exchanged with the card services:
// groups one after the other, each a number on 2 bytes (most significant
// first), a coded length and its data; the data is a run of fields, each a
// coded length and its value. Lengths use the definite form of ASN.1 BER,
// limited to three length bytes.
//
// Plain C++ with no Qt: the same source is compiled into the program, the
// simulated services library and the card generator, so that all three agree
// on every byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace groupes {

// The largest length three length bytes can carry.
inline constexpr std::uint32_t kLongueurMaxi = 0xFFFFFF;

// The group number on 2 bytes, most significant first (0 to 65535; higher
// bits are dropped as the old integer division did for valid numbers).
std::string Entier2Octets(std::uint32_t numero);

// The coded length: 1 byte below 128, else 0x81, 0x82 or 0x83 followed by 1
// to 3 length bytes. A length above kLongueurMaxi cannot be coded: the result
// is empty.
std::string CodageLongueur(std::uint64_t longueur);

struct Longueur {
    std::uint32_t valeur = 0;
    std::size_t taille = 0; // bytes taken by the coding, 1 to 4
};

// Reads a coded length at `position` (0-based). nullopt when there is no byte
// there, when the first byte (0x84 to 0xFF) is not a length, or when the
// length bytes it announces run past the end. 0x80 reads as 128, though the
// coder never writes it.
std::optional<Longueur> LireLongueur(std::string_view tampon, std::size_t position);

// A field: its coded length and its value.
std::string CoderChamp(std::string_view valeur);
// A group: its number, the coded length of the data and the data.
std::string CoderGroupe(std::uint32_t numero, std::string_view donnees);
// A group made of the given fields, in order.
std::string CoderGroupeChamps(std::uint32_t numero, const std::vector<std::string>& champs);

struct GroupeDecoupe {
    std::uint16_t numero = 0;
    std::size_t debut = 0;    // offset of the group's first byte in the buffer
    std::size_t taille = 0;   // bytes of the whole group (number, length, data)
    std::string_view donnees; // the group's data, a view into the buffer
    std::vector<std::string_view> champs;
};

struct Decoupage {
    bool valide = true;
    // When not valid: offset of the byte where the fault was found, and
    // whether the group itself (its header or data running past the end) or
    // its fields (data that do not split exactly) were at fault. Either way
    // the faulty group is the one after the last of `groupes`.
    std::size_t positionErreur = 0;
    enum class Faute { Aucune, Groupe, Champs } faute = Faute::Aucune;
    std::vector<GroupeDecoupe> groupes;
};

// Strict reading of a whole buffer: every group and every field must be
// complete, with nothing left over. A malformed buffer (a length that is not
// one, length bytes cut off, a length beyond the buffer or beyond its group)
// gives valide = false and the groups read before the fault. Views point into
// `tampon`, which must outlive the result. Never reads out of the buffer.
Decoupage DecouperStrict(std::string_view tampon);

// The fields of a group's data, strictly: nullopt when a field is malformed.
std::optional<std::vector<std::string_view>> ChampsStricts(std::string_view donnees);

// The tolerant walks of the program. Each keeps the stopping rule of the
// routine it serves; all stop at a length that is not one (0x84 to 0xFF) or
// whose length bytes are cut off, take a value cut short by the end of its
// data as the bytes that remain, and never read out of the buffer.

struct GroupeLu {
    std::uint16_t numero = 0;
    std::size_t debut = 0;    // offset of the group in the buffer
    std::string_view donnees; // the data (possibly cut short)
    std::string_view codage;  // number, length bytes and data, as in the buffer
};

// Walk of a card-services answer: a group is read while at least two bytes
// remain, so the one extra byte that ends a one-zone answer is never taken
// for a group.
std::vector<GroupeLu> GroupesDeReponse(std::string_view reponse);

// Fields of a group's data for the card data: the first field is always
// read when there is data; the next one only while at least two bytes
// remain, so a lone empty field (0x00) at the very end is not read.
std::vector<std::string_view> ChampsDeGroupe(std::string_view donnees);

// Walk of the field list: a group is read while at least four bytes remain
// (a final group of three bytes, number and a zero length, is not walked);
// its fields while any byte remains, so an empty last field is listed.
std::vector<GroupeLu> GroupesDeListe(std::string_view tampon);
std::vector<std::string_view> ChampsDeListe(std::string_view donnees);

// Offset of the first group numbered `numero` that starts at or after
// `debut`, walking from `debut`; npos when none or when a length is not one.
// For numero < 0: the offset of the group that follows the one at `debut`,
// npos when that one is the last.
std::size_t RechercheGroupe(long numero, std::string_view tampon, std::size_t debut);

// Walk of the group viewer: groups while at least three bytes remain; a
// group with no data, or a length cut off, ends the walk. `complet` is false
// when the walk ended on such a fault.
struct AffichageGroupes {
    struct Groupe {
        std::uint16_t numero = 0;
        std::vector<std::string_view> champs;
        bool termine = true; // false: the walk stopped inside this group
    };
    std::vector<Groupe> groupes;
    bool complet = true;
};
AffichageGroupes GroupesAAfficher(std::string_view tampon);

} // namespace groupes
