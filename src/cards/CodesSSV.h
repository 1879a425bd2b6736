#pragma once
// The card services' return codes the program acts on, one name each, the
// names the card services give them. A code is 16 bits; compare it with
// CodeSSV(code), which keeps those bits.
#include <cstdint>

inline constexpr std::int32_t kCarteCPSAbsente = 0xF001;      // no professional's card in the reader
inline constexpr std::int32_t kCarteVoraraAbsente = 0xF002;   // no patient's card in the reader
inline constexpr std::int32_t kCodePorteurFaux = 0xF004;      // the holder code is not the card's
inline constexpr std::int32_t kCarteCPSBloquee = 0xF005;      // the professional's card is blocked
inline constexpr std::int32_t kCarteIllisible = 0xF011;       // a card whose content cannot be read
inline constexpr std::int32_t kDelaiLecteurDepasse = 0xF014;  // the reader did not answer in time
inline constexpr std::int32_t kCommunicationLecteur = 0xF015; // the link with the reader failed
inline constexpr std::int32_t kFonctionDroitsAbsente =
    0xF022; // the reader's software lacks the rights function
inline constexpr std::int32_t kCarteVoraraNonConforme = 0xF023; // not the patient's card the sheet names
inline constexpr std::int32_t kCarteCPSNonConforme = 0xF024;    // no situation of the card may sign it

inline constexpr std::int32_t CodeSSV(std::int32_t code) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(code) & 0xFFFFu);
}
