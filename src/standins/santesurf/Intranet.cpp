// The stand-in of the SanteSurf Intranet kit's library: four functions,
// each filling the caller's character buffer and returning a 32-bit
// integer. The kit is a folder (CARVONEL_KIT_INTRANET) holding kit.ini:
//   Utilisateur=<the kit's user>
//   DerniereCom=<DD/MM/YYYY, the last successful communication>
//   RepertoireOut=<deposit directory>    default <kit>/depot/
//   RepertoireSesam=<SESAM directory>    default <kit>/sesam/
// A missing key gives nothing written (0), as a kit not set up does.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#define INTRANET_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The buffers the program hands over hold 255 characters at least.
constexpr std::size_t kTailleMax = 255;

std::string DossierKit() {
    const char* d = std::getenv("CARVONEL_KIT_INTRANET");
    std::string s = d ? d : "";
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

std::string Cle(const std::string& cle) {
    const std::string kit = DossierKit();
    if (kit.empty()) return {};
    std::ifstream f(kit + "kit.ini");
    std::string ligne;
    while (std::getline(f, ligne)) {
        if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
        if (ligne.compare(0, cle.size() + 1, cle + "=") == 0) return ligne.substr(cle.size() + 1);
    }
    return {};
}

std::int32_t Ecrire(char* tampon, const std::string& texte) {
    if (!tampon) return 0;
    const std::size_t n = texte.size() < kTailleMax ? texte.size() : kTailleMax;
    std::memcpy(tampon, texte.data(), n);
    return static_cast<std::int32_t>(n);
}

std::string Repertoire(const char* cle, const char* defaut) {
    std::string r = Cle(cle);
    if (r.empty() && !DossierKit().empty()) r = DossierKit() + defaut;
    return r;
}

} // namespace

INTRANET_EXPORT std::int32_t utilisateurCourant(char* tampon) {
    return Ecrire(tampon, Cle("Utilisateur"));
}

INTRANET_EXPORT std::int32_t repertoireOut(char* tampon) {
    return Ecrire(tampon, Repertoire("RepertoireOut", "depot/"));
}

INTRANET_EXPORT std::int32_t dateDerniereComReussie(char* tampon) {
    const std::string d = Cle("DerniereCom");
    if (d.empty()) return 0;
    Ecrire(tampon, d);
    return 1;
}

INTRANET_EXPORT std::int32_t repertoireSesam(char* tampon) {
    return Ecrire(tampon, Repertoire("RepertoireSesam", "sesam/"));
}
