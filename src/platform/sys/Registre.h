#pragma once
// The registry of the old system, kept as an INI-format file "registre.ini"
// in the Windows directory (RepWindows): one section per key, named
// "<root>\<sub-key path>" (for instance
// "[HKEY_LOCAL_MACHINE\SOFTWARE\ASCOM Monetel\FSECB]"), one "name=value"
// line per text value. Keys and names match without regard to case, as the
// registry's do. The file is CP1252 with CR LF, rewritten whole through a
// temporary file so a failed write never leaves it half-written.
#include <QString>
#include <cstdint>

namespace registre {

inline constexpr std::uint32_t HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr std::uint32_t HKEY_CURRENT_USER = 0x80000001u;
inline constexpr std::uint32_t HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr std::uint32_t HKEY_USERS = 0x80000003u;
inline constexpr std::uint32_t HKEY_CURRENT_CONFIG = 0x80000005u;

// A value read is at most this long; a longer one reads as an empty text.
inline constexpr qsizetype TailleMaxValeur = 511;

// The file behind the registry for a Windows directory ending with "/".
QString fichierRegistre(const QString& repWindows);

} // namespace registre

// The value, or an empty text when the key, the value or the file is
// missing or unreadable, or when the value is longer than 511 characters.
QString LireCleRegistre(const QString& repWindows, std::uint32_t racine, const QString& sousCle,
                        const QString& nomValeur);

// Creates the key when missing and writes the value; false when the key
// cannot be created (unknown root, unwritable file) or when a name or value
// would break the file's lines (a line break, "=" or "]" in a name).
bool EcrireCleRegistre(const QString& repWindows, std::uint32_t racine, const QString& sousCle,
                       const QString& nomValeur, const QString& valeur);
