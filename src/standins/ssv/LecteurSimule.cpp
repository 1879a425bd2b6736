/*
 * Finds the reader folder and reads and writes the files in it. The INI lookup, the forced codes
 * and answers and the clock all rest on one bounded file read, which turns a missing, unusual or
 * oversized file into nullopt. Nothing is kept in memory between calls, so a change to the folder
 * or to the environment shows at the next call. The clock is stored as an offset from the
 * workstation's time: setting it writes that offset through a temporary file, and reading it adds
 * the offset back.
 */
#include "standins/ssv/LecteurSimule.h"

#include "platform/sys/LectureMorceaux.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ssv {

namespace {

std::string Minuscules(std::string s) {
    // The lambda takes an unsigned char because tolower is undefined for a negative char, which an
    // accented byte can be.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string SansBlancs(const std::string& s) {
    const auto debut = s.find_first_not_of(" \t\r\n");
    if (debut == std::string::npos) return {};
    const auto fin = s.find_last_not_of(" \t\r\n");
    return s.substr(debut, fin - debut + 1);
}

fs::path RepertoireWindows() {
    const char* rep = std::getenv("CARVONEL_WINDOWS_DIR");
    return (rep && *rep) ? fs::path(rep) : fs::path("/etc/carvonel/");
}

// A file of the folder found without regard to case (GALSS.INI, galss.ini).
fs::path TrouverSansCasse(const fs::path& dossier, const std::string& nom) {
    std::error_code ec;
    const fs::path exact = dossier / nom;
    if (fs::exists(exact, ec)) return exact;
    for (const auto& e : fs::directory_iterator(dossier, ec))
        if (Minuscules(e.path().filename().string()) == Minuscules(nom)) return e.path();
    // Nothing matched: the exact path goes back all the same, and the caller's read then finds no
    // file.
    return exact;
}

long long DecalageHorloge(const fs::path& lecteur) {
    const auto texte = LireFichierLecteur(lecteur / "horloge.txt");
    if (!texte) return 0;
    // strtoll gives 0 for a text that does not start with a number, so such a file leaves the
    // clock unshifted.
    return std::strtoll(SansBlancs(*texte).c_str(), nullptr, 10);
}

} // namespace

fs::path DossierLecteur() {
    if (const char* rep = std::getenv("CARVONEL_LECTEUR"); rep && *rep) return fs::path(rep);
    const fs::path windows = RepertoireWindows();
    if (const auto lu = LireIni(TrouverSansCasse(windows, "GALSS.INI"), "SIMULATION", "Lecteur");
        lu && !lu->empty()) {
        const fs::path p(*lu);
        return p.is_absolute() ? p : windows / p;
    }
    return windows / "lecteur";
}

std::optional<std::string> LireFichierLecteur(const fs::path& chemin) {
    // A card file is a few kilobytes: a pipe (which would block), a device
    // or a huge file is no card and reads as a missing one.
    constexpr off_t kTailleMax = 4 * 1024 * 1024;
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st;
    // These checks are made on the open descriptor, so they hold for the very file that is read
    // next.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kTailleMax) {
        ::close(fd);
        return std::nullopt;
    }
    std::string contenu;
    const FinLecture fin = LireParMorceaux(fd, [&](const char* morceau, std::size_t taille) {
        // The size is checked again while reading, since a file can grow after fstat has measured
        // it.
        if (static_cast<off_t>(contenu.size() + taille) > kTailleMax) return false;
        contenu.append(morceau, taille);
        return true;
    });
    ::close(fd);
    if (fin != FinLecture::Terminee) return std::nullopt;
    return contenu;
}

bool EcrireFichierLecteur(const fs::path& chemin, const std::string& contenu) {
    // Written beside and renamed, so a reader file is never left half written.
    const fs::path temporaire = chemin.string() + ".tmp";
    {
        std::ofstream f(temporaire, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(contenu.data(), static_cast<std::streamsize>(contenu.size()));
        // Flushing here lets a full disk show in the stream's state before the rename; the closing
        // brace below then closes the file.
        f.flush();
        if (!f) return false;
    }
    std::error_code ec;
    fs::rename(temporaire, chemin, ec);
    if (ec) fs::remove(temporaire, ec);
    return !ec;
}

std::optional<std::string> LireIni(const fs::path& fichier, const std::string& section,
                                   const std::string& cle) {
    const auto texte = LireFichierLecteur(fichier);
    if (!texte) return std::nullopt;
    std::istringstream lignes(*texte);
    std::string ligne;
    bool dansSection = false;
    const std::string sectionCherchee = Minuscules(section);
    const std::string cleCherchee = Minuscules(cle);
    while (std::getline(lignes, ligne)) {
        ligne = SansBlancs(ligne);
        if (ligne.empty() || ligne[0] == ';') continue;
        if (ligne.front() == '[') {
            const auto fin = ligne.find(']');
            // A header without its closing bracket ends the current section and opens none.
            dansSection = fin != std::string::npos &&
                          Minuscules(SansBlancs(ligne.substr(1, fin - 1))) == sectionCherchee;
            continue;
        }
        if (!dansSection) continue;
        // Only the first "=" splits the line, so "a=b=c" gives the value "b=c". The first matching
        // key wins, and a key with nothing after the sign gives an empty text, not nullopt.
        const auto egal = ligne.find('=');
        if (egal == std::string::npos) continue;
        if (Minuscules(SansBlancs(ligne.substr(0, egal))) == cleCherchee)
            return SansBlancs(ligne.substr(egal + 1));
    }
    return std::nullopt;
}

std::optional<std::uint16_t> CodeForce(const fs::path& lecteur, const std::string& fonction) {
    const auto valeur = LireIni(lecteur / "retours.ini", "Retours", fonction);
    if (!valeur || valeur->empty()) return std::nullopt;
    std::string hex = *valeur;
    if (hex.size() > 2 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X')) hex = hex.substr(2);
    char* fin = nullptr;
    const unsigned long code = std::strtoul(hex.c_str(), &fin, 16);
    // A text that is not wholly hexadecimal, or goes above FFFF, counts as no forced code: "F005"
    // gives 0xF005, while "F00Z" and "10000" are ignored.
    if (fin == hex.c_str() || *fin != '\0' || code > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(code);
}

std::optional<std::vector<std::string>> ReponseForcee(const fs::path& lecteur, const std::string& fonction) {
    const fs::path dossier = lecteur / "reponses" / fonction;
    std::error_code ec;
    if (!fs::is_directory(dossier, ec)) return std::nullopt;
    std::vector<std::string> zones;
    for (int i = 1; i <= 8; ++i) {
        const auto z = LireFichierLecteur(dossier / ("zone" + std::to_string(i) + ".bin"));
        // The first missing file ends the list: without zone2.bin, zone3.bin is not read. A folder
        // without zone1.bin gives an empty list, which is still a forced answer.
        if (!z) break;
        zones.push_back(*z);
    }
    return zones;
}

std::string DateHeureLecteur(const fs::path& lecteur) {
    const std::time_t t = std::time(nullptr) + static_cast<std::time_t>(DecalageHorloge(lecteur));
    std::tm tm{};
    localtime_r(&t, &tm);
    char texte[32];
    std::snprintf(texte, sizeof texte, "%04d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min);
    return texte;
}

bool ReglerHorloge(const fs::path& lecteur, const std::string& dateHeure) {
    // Twelve digits are required first, so the stoi calls below cannot throw.
    if (dateHeure.size() != 12 ||
        !std::all_of(dateHeure.begin(), dateHeure.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    std::tm tm{};
    tm.tm_year = std::stoi(dateHeure.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(dateHeure.substr(4, 2)) - 1;
    tm.tm_mday = std::stoi(dateHeure.substr(6, 2));
    tm.tm_hour = std::stoi(dateHeure.substr(8, 2));
    tm.tm_min = std::stoi(dateHeure.substr(10, 2));
    // Lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    const std::tm voulu = tm;
    const std::time_t t = std::mktime(&tm);
    // mktime normalises 31/02 into March: such a text is not a date.
    if (t == static_cast<std::time_t>(-1) || tm.tm_mday != voulu.tm_mday || tm.tm_mon != voulu.tm_mon ||
        tm.tm_year != voulu.tm_year || tm.tm_hour != voulu.tm_hour || tm.tm_min != voulu.tm_min)
        return false;
    // At 10:00:42, a clock set to 10:05 stores an offset of 300, because the seconds are dropped
    // first; the reader then shows 10:06 when the workstation reaches 10:01.
    std::time_t maintenant = std::time(nullptr);
    maintenant -= maintenant % 60; // the reader keeps minutes
    return EcrireFichierLecteur(lecteur / "horloge.txt",
                                std::to_string(static_cast<long long>(t - maintenant)) + "\n");
}

} // namespace ssv
