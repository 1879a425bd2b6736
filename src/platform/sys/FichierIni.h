#pragma once
// INI files as the old private-profile functions read and wrote them:
// sections "[NOM]", lines "Cle=Valeur", section and key names matched
// without regard to case, blanks around names and values dropped, lines
// whose first character is ";" taken as comments, a value between a pair
// of the same quotes handed back without them. The file is Windows-1252;
// a write changes one line and keeps every other byte of the file, and
// never creates a file: the installation provides every INI file the
// program writes into.
#include <QString>
#include <optional>

namespace ini {

// Largest file taken as an INI file; a bigger one reads as absent and is
// never rewritten, so a stray binary cannot exhaust the memory.
inline constexpr qint64 kTailleMaxFichier = 4 * 1024 * 1024;

// The whole value of a key, quotes removed, or nullopt when the file, the
// section or the key is missing (a key without "=" has no value).
std::optional<QString> valeur(const QString& chemin, const QString& section, const QString& cle);

// The value as the old reader handed it back into a buffer: cut to
// longueurMax characters (254 for the usual 255-character buffer), an
// empty text when anything is missing.
QString lireValeur(const QString& chemin, const QString& section, const QString& cle, int longueurMax = 254);

// Sets one key in an existing file: its line is rewritten in place, a
// missing key is added at the end of its section, a missing section at the
// end of the file (new lines end with CR LF). False, with the file left as
// it was, when the file is missing, unreadable or too big, when it cannot
// be written, or when a name or the value would not read back as itself:
// an empty section or key, a line break anywhere (it would add lines of
// its own to the file), "]" in the section, "=" in the key, a key that
// begins with ";" or "[".
bool ecrireValeur(const QString& chemin, const QString& section, const QString& cle, const QString& valeur);

// Removes the line of one key (of the first section of that name), every
// other byte of the file kept. True when the key is gone (or was never
// there); false, with the file left as it was, when the file is missing,
// read-only, unreadable or cannot be written.
bool supprimerCle(const QString& chemin, const QString& section, const QString& cle);

} // namespace ini
