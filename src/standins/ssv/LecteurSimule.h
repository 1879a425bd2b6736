#pragma once
// The simulated card reader: a folder that stands for the reader, the cards
// inserted in it and its memory.
//
// Which folder: the environment variable CARVONEL_LECTEUR when it is set;
// else the key Lecteur of the section [SIMULATION] of GALSS.INI in the
// Windows directory (CARVONEL_WINDOWS_DIR, else /etc/carvonel/), a relative
// path being taken from that directory; else the folder lecteur/ of the
// Windows directory. The resource names the program passes are not used.
//
// Files of the folder (all optional):
//   cps.grp            the CPS card inserted: the raw answer of a CPS reading
//                      (group 1, then one group 2 per practice situation).
//                      Absent: no CPS card (code F001).
//   vorara.grp         the Vorara card inserted: the raw answer of a rights
//                      reading (group 40, one group 41 per beneficiary, and
//                      a group 42 when the card holds one). The full card
//                      reading (groups 4 and 5) is derived from it.
//                      Absent: no Vorara card (code F002).
//   codeporteur.txt    the CPS holder code on its first line (4 digits);
//                      absent: 1234. A test card's code, not a real secret;
//                      the simulator never writes it anywhere.
//   horloge.txt        the reader's clock: its offset in seconds from the
//                      workstation's clock (written when the clock is set);
//                      absent: 0.
//   configuration.grp  the answer of the configuration reading (groups 60 to
//                      63); absent: a built-in configuration of one reader.
//   telechargement.grp the last reader software accepted (group 50); its
//                      version is the installed one (absent: 0100). A
//                      download of a version not above it is refused (code
//                      F033) unless forced with the version 0000.
//   retours.ini        forced return codes, section [Retours], one key per
//                      function, the code in hexadecimal:
//                          [Retours]
//                          SSV_LireCartePS=F005
//                      A forced code is returned without doing anything,
//                      except F001 on SSV_LireDroitsVorara, which still
//                      answers the rights (as without a CPS card).
//   reponses/<SSV function>/zone1.bin ... zone8.bin
//                      a forced answer: a one-zone function answers the bytes
//                      of zone1.bin, a zone-list function one zone per file in
//                      order (with the forced code, 0 when none).
//
// Codes of the simulated reader: see ServicesSSV.h.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ssv {

std::filesystem::path DossierLecteur();

// The whole file, or nullopt when it does not exist or cannot be read.
std::optional<std::string> LireFichierLecteur(const std::filesystem::path& chemin);
bool EcrireFichierLecteur(const std::filesystem::path& chemin, const std::string& contenu);

// The value of a key in an INI file (sections and keys without regard to
// case); nullopt when absent.
std::optional<std::string> LireIni(const std::filesystem::path& fichier, const std::string& section,
                                   const std::string& cle);

// The forced code of a function, when retours.ini holds one.
std::optional<std::uint16_t> CodeForce(const std::filesystem::path& lecteur, const std::string& fonction);

// The forced answer zones of a function (reponses/<fonction>/zoneN.bin).
std::optional<std::vector<std::string>> ReponseForcee(const std::filesystem::path& lecteur,
                                                      const std::string& fonction);

// The reader's clock as "YYYYMMDDHHNN" (local time plus the offset).
std::string DateHeureLecteur(const std::filesystem::path& lecteur);
// Sets the reader's clock; false when the text is not 12 digits of a valid
// date and time.
bool ReglerHorloge(const std::filesystem::path& lecteur, const std::string& dateHeure);

} // namespace ssv
