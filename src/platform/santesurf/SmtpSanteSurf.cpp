// The stand-in of the SanteSurf mailer component: its seven members as C
// functions, texts passed by reference as 256-byte NUL-terminated buffers.
// The mailer is a folder (CARVONEL_SMTP_SANTESURF):
//   reglages/<identification>.ini  the stored settings (mode 0600)
//   envoi/<lot file>, envoi/<lot file>.entete  what Envoyer took
//   retours/<last 9 digits of the identification>/<ARL|RSP|ANR|MDS|VIR>/
//     returns and their "E_" headers, moved out by Acceptation
//   pannes  member names, one a line, that fail (Init, Login, Envoyer,
//     Acceptation)
// Without the folder nothing is stored, sent or fetched.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

// C linkage keeps the names unmangled for lookup by dlsym, and default visibility exports them
// even from a build that hides its symbols.
#define SANTESURF_EXPORT extern "C" __attribute__((visibility("default")))

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kTaille = 256;
const char* const kGenres[] = {"ARL", "RSP", "ANR", "MDS", "VIR"};

// Read again at each call, and ended with a slash so that callers can append names directly:
// "/tmp/m" gives "/tmp/m/". Empty when the variable is unset.
std::string Dossier() {
    const char* d = std::getenv("CARVONEL_SMTP_SANTESURF");
    std::string s = d ? d : "";
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

// An unset folder counts as a failure of every member asked about, which stops the callers before
// they build paths from an empty prefix. A missing "pannes" file makes nothing fail; a name must
// match its whole line.
bool EnPanne(const std::string& membre) {
    const std::string d = Dossier();
    if (d.empty()) return true;
    std::ifstream f(d + "pannes");
    std::string ligne;
    while (std::getline(f, ligne)) {
        if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
        if (ligne == membre) return true;
    }
    return false;
}

// Reads at most 256 bytes, so a buffer without its NUL is not overrun; null gives an empty text.
std::string Texte(const char* t) {
    return t ? std::string(t, strnlen(t, kTaille)) : std::string();
}

// The buffer must hold 256 bytes: a longer text is cut to 255 to leave room for the NUL. A null
// buffer is skipped.
void Remplir(char* tampon, const std::string& texte) {
    if (!tampon) return;
    const std::size_t n = texte.size() < kTaille - 1 ? texte.size() : kTaille - 1;
    std::memcpy(tampon, texte.data(), n);
    tampon[n] = '\0';
}

// An identification is digits only: it names a file of the mailer.
bool Identification(const std::string& id) {
    if (id.empty() || id.size() > 20) return false;
    for (const char c : id)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string CheminReglages(const std::string& id) {
    return Dossier() + "reglages/" + id + ".ini";
}

// The first line starting with the key and "=" wins: "Login=abc" gives "abc". A missing file, a
// missing key and an empty value all give an empty text.
std::string Cle(const std::string& fichier, const std::string& cle) {
    std::ifstream f(fichier);
    std::string ligne;
    while (std::getline(f, ligne))
        if (ligne.compare(0, cle.size() + 1, cle + "=") == 0) return ligne.substr(cle.size() + 1);
    return {};
}

// Settings are stored one to a line, so a line break inside a value would be read back as another
// key.
bool SansFinDeLigne(const std::string& t) {
    return t.find_first_of("\r\n") == std::string::npos;
}

} // namespace

// Works both ways: `ecrire` at 0 fills the three buffers from the stored settings, any other value
// stores their contents. Reading settings that do not exist returns 0 and leaves the buffers as
// they were.
SANTESURF_EXPORT std::int32_t SanteSurf_Trans_Init(const char* identification, char* login, char* motPasse,
                                                   char* connexion, std::int32_t* drapeau,
                                                   std::int32_t ecrire, const char* /*repEchange*/) {
    if (drapeau) *drapeau = 0;
    const std::string id = Texte(identification);
    if (EnPanne("Init") || !Identification(id)) return 0;
    const std::string chemin = CheminReglages(id);
    if (!ecrire) {
        if (!fs::exists(chemin)) return 0;
        Remplir(login, Cle(chemin, "Login"));
        Remplir(motPasse, Cle(chemin, "MotDePasse"));
        Remplir(connexion, Cle(chemin, "Connexion"));
        return 1;
    }
    const std::string l = Texte(login), m = Texte(motPasse), c = Texte(connexion);
    if (!SansFinDeLigne(l) || !SansFinDeLigne(m) || !SansFinDeLigne(c)) return 0;
    std::error_code e;
    fs::create_directories(Dossier() + "reglages", e);
    // Written beside the settings, then renamed over them: a failed write leaves the earlier
    // settings in place.
    const std::string temp = chemin + ".tmp";
    {
        std::ofstream f(temp, std::ios::trunc);
        if (!f) return 0;
        // The mode is narrowed while the file is still empty, before the password goes in; the
        // rename keeps it.
        fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write, e);
        f << "Login=" << l << "\nMotDePasse=" << m << "\nConnexion=" << c << "\n";
        if (!f.flush()) return 0;
    }
    fs::rename(temp, chemin, e);
    return e ? 0 : 1;
}

// A name with a slash is refused, so the trace stays directly in the mailer's folder.
SANTESURF_EXPORT void SanteSurf_Trans_Trace(const char* fichier) {
    const std::string nom = Texte(fichier);
    if (Dossier().empty() || nom.empty() || nom.find('/') != std::string::npos) return;
    std::ofstream(Dossier() + nom, std::ios::app) << "Trace\n";
}

// Succeeds when Init has stored a non-empty Login for this identification; the code passed is not
// compared.
SANTESURF_EXPORT std::int32_t SanteSurf_Trans_Login(const char* identification, const char* /*code*/,
                                                    const char* /*repEchange*/) {
    const std::string id = Texte(identification);
    if (EnPanne("Login") || !Identification(id)) return 0;
    return Cle(CheminReglages(id), "Login").empty() ? 0 : 1;
}

SANTESURF_EXPORT std::int32_t SanteSurf_Trans_Envoyer(const char* destinataire, const char* chemin,
                                                      const char* mode, const char* sujet,
                                                      const char* /*repEchange*/) {
    if (EnPanne("Envoyer")) return 0;
    const fs::path source(Texte(chemin));
    if (!fs::is_regular_file(source)) return 0;
    std::error_code e;
    const std::string envoi = Dossier() + "envoi/";
    fs::create_directories(envoi, e);
    // Only the file name is kept: "/tmp/lots/A12" becomes envoi/A12, with its header in
    // envoi/A12.entete.
    const std::string cible = envoi + source.filename().string();
    {
        std::ofstream f(cible + ".entete", std::ios::trunc);
        f << "To: " << Texte(destinataire) << "\r\nSubject: " << Texte(sujet) << "\r\nMode: " << Texte(mode)
          << "\r\n";
        if (!f.flush()) return 0;
    }
    // Taken whole, then removed: the file leaves its folder once sent.
    fs::copy_file(source, cible, fs::copy_options::overwrite_existing, e);
    if (e) return 0;
    fs::remove(source, e);
    // A source that cannot be removed gives 0 although its copy is already in envoi; sending it
    // again overwrites copy and header.
    return e ? 0 : 1;
}

SANTESURF_EXPORT std::int32_t SanteSurf_Trans_Acceptation(char* t1, char* t2, char* t3, char* t4, char* t5,
                                                          const char* identification,
                                                          const char* repTeletrans,
                                                          const char* /*repEchange*/) {
    // Emptied before any test, so the five texts are empty on failure too.
    for (char* t : {t1, t2, t3, t4, t5})
        Remplir(t, "");
    const std::string id = Texte(identification);
    std::string rep = Texte(repTeletrans);
    if (EnPanne("Acceptation") || !Identification(id) || id.size() < 13 || rep.empty()) return 0;
    if (rep.back() != '/') rep += '/';
    // The nine digits that stand before the last four: "123456789012345" gives "345678901". The
    // test for 13 digits above keeps the start from going below zero.
    const std::string bal = id.substr(id.size() - 13, 9);
    for (const char* genre : kGenres) {
        const fs::path source = Dossier() + "retours/" + bal + "/" + genre;
        const fs::path cible = rep + bal + "/" + genre;
        std::error_code e;
        // A kind without a folder is no failure: the call returns 1 even when nothing was waiting.
        if (!fs::is_directory(source, e)) continue;
        fs::create_directories(cible, e);
        if (e) return 0;
        for (const auto& f : fs::directory_iterator(source, e)) {
            if (!f.is_regular_file()) continue;
            // Moved, not copied, so a return is fetched once. The target must be on the mailer
            // folder's file system, since rename does not cross over; files moved before a failure
            // stay moved.
            fs::rename(f.path(), cible / f.path().filename(), e);
            if (e) return 0;
        }
    }
    return 1;
}

// Login keeps no session, so there is nothing to close.
SANTESURF_EXPORT void SanteSurf_Trans_Logout(const char* /*repEchange*/) {}

SANTESURF_EXPORT std::int32_t SanteSurf_Trans_Version(char* tampon) {
    Remplir(tampon, "Smtp_SanteSurf 1.0 (Carvonel stand-in)");
    return 1;
}
