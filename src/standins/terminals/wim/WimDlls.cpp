// libwim_dlls.so: the stand-in of the terminal server's library. It exports
// the six functions of platform/terminals/InterfaceWim.h and forwards each
// call, as one line over a loopback TCP connection, to the tests' terminal
// server (tests/outils/terminal, docs/terminaux.md), which plays the
// terminal and the bank. One connection per process, opened at the first
// call that needs the server and opened again after a failure; a server
// that cannot be reached, or that does not answer within the delay, gives
// code 6 ("Serveur monétique arrêté.").
//
// Lines, one request and one answer per call, fields separated by one
// blank, every text percent-encoded (an empty text written "%"):
//   REQ poste constante requete   ->  code
//   MSG poste                     ->  code type texte
//   RES poste constante           ->  code resultat ticket
//   KEY poste type touche         ->  code
//   FORCE valeur                  ->  code
#include "platform/terminals/InterfaceWim.h"
#include "platform/terminals/LigneTcp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#define WIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr std::int16_t kServeurArrete = 6;
constexpr const char* kAdresseParDefaut = "127.0.0.1:47200";
constexpr int kDelaiParDefautSecondes = 10;

struct Liaison {
    std::mutex verrou;
    int fd = -1;
    std::string adresse; // the address the connection was opened to
    bool forcage = false;
    std::string repertoire;
    std::string recu; // bytes read past the last answer line
};

Liaison& liaison() {
    static Liaison l;
    return l;
}

int delaiMs() {
    const char* v = std::getenv("CARVONEL_SERVEUR_MONETIQUE_DELAI");
    const int secondes = v && *v ? std::atoi(v) : kDelaiParDefautSecondes;
    return (secondes > 0 ? secondes : kDelaiParDefautSecondes) * 1000;
}

bool estSur(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
           c == '_' || c == '.' || c == ':' || c == '/';
}

std::string encoder(const std::string& t) {
    if (t.empty()) return "%";
    static const char hexa[] = "0123456789ABCDEF";
    std::string r;
    for (const unsigned char c : t) {
        if (estSur(c)) {
            r += static_cast<char>(c);
        } else {
            r += '%';
            r += hexa[c >> 4];
            r += hexa[c & 15];
        }
    }
    return r;
}

int chiffre(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string decoder(const std::string& t) {
    if (t == "%") return {};
    std::string r;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '%' && i + 2 < t.size() && chiffre(t[i + 1]) >= 0 && chiffre(t[i + 2]) >= 0) {
            r += static_cast<char>(chiffre(t[i + 1]) * 16 + chiffre(t[i + 2]));
            i += 2;
        } else {
            r += t[i];
        }
    }
    return r;
}

std::vector<std::string> champs(const std::string& ligne) {
    std::vector<std::string> r;
    std::size_t debut = 0;
    while (debut <= ligne.size()) {
        const std::size_t blanc = ligne.find(' ', debut);
        r.push_back(ligne.substr(debut, blanc == std::string::npos ? std::string::npos : blanc - debut));
        if (blanc == std::string::npos) break;
        debut = blanc + 1;
    }
    return r;
}

void fermer(Liaison& l) {
    if (l.fd >= 0) ::close(l.fd);
    l.fd = -1;
    l.recu.clear();
}

std::string adresseReglee() {
    const char* v = std::getenv("CARVONEL_SERVEUR_MONETIQUE");
    return v && *v ? v : kAdresseParDefaut;
}

// One answer line, within the delay.
bool lireLigne(Liaison& l, std::string& ligne) {
    return terminaux::LireLigneTcp(l.fd, l.recu, ligne, delaiMs());
}

bool echanger(Liaison& l, const std::string& requete, std::string& reponse);

// A connection the server closed since the last call (a server started
// again), or opened to another address than the one set now, is no longer
// of use: the call opens a new one rather than fail on it.
bool utilisable(const Liaison& l, const std::string& reglee) {
    if (l.fd < 0 || l.adresse != reglee || !l.recu.empty()) return false;
    pollfd p{l.fd, POLLIN, 0};
    if (::poll(&p, 1, 0) == 0) return true;
    char octet = 0;
    return ::recv(l.fd, &octet, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

bool connecter(Liaison& l) {
    const std::string reglee = adresseReglee();
    if (utilisable(l, reglee)) return true;
    fermer(l);
    l.adresse = reglee;
    l.fd = terminaux::ConnecterLigneTcp(reglee);
    if (l.fd < 0) return false;
    // A server started again learns that this process allows forcing.
    std::string reponse;
    if (l.forcage && !echanger(l, "FORCE 1", reponse)) return false;
    return true;
}

bool echanger(Liaison& l, const std::string& requete, std::string& reponse) {
    if (!connecter(l)) return false;
    if (!terminaux::EcrireLigneTcp(l.fd, requete + "\n") || !lireLigne(l, reponse)) {
        fermer(l);
        return false;
    }
    return true;
}

// The answer's fields, its code first; code 6 when the server cannot be
// reached or answers something that is no code.
std::int16_t appeler(const std::string& requete, std::vector<std::string>& reponse) {
    Liaison& l = liaison();
    std::lock_guard<std::mutex> garde(l.verrou);
    std::string ligne;
    if (!echanger(l, requete, ligne)) return kServeurArrete;
    reponse = champs(ligne);
    char* fin = nullptr;
    const long code = std::strtol(reponse.at(0).c_str(), &fin, 10);
    if (reponse.at(0).empty() || *fin || code < -32768 || code > 32767) {
        fermer(l);
        return kServeurArrete;
    }
    return static_cast<std::int16_t>(code);
}

// Copies a text into a caller's buffer of `taille` bytes, cut to fit.
void copier(const std::string& texte, char* tampon, std::size_t taille) {
    if (!tampon || taille == 0) return;
    const std::size_t n = texte.size() < taille - 1 ? texte.size() : taille - 1;
    std::memcpy(tampon, texte.data(), n);
    tampon[n] = '\0';
}

std::string texte(const char* t) {
    return t ? std::string(t) : std::string();
}

std::string champ(const std::vector<std::string>& r, std::size_t i) {
    return i < r.size() ? decoder(r[i]) : std::string();
}

} // namespace

WIM_EXPORT std::int16_t WimApiSetWorkingDirectory(const char* repertoire) {
    Liaison& l = liaison();
    std::lock_guard<std::mutex> garde(l.verrou);
    l.repertoire = texte(repertoire);
    return 0;
}

WIM_EXPORT std::int16_t WimApiEnableForce(std::int32_t autoriser) {
    {
        Liaison& l = liaison();
        std::lock_guard<std::mutex> garde(l.verrou);
        l.forcage = autoriser != 0;
    }
    std::vector<std::string> r;
    return appeler("FORCE " + std::to_string(autoriser), r);
}

WIM_EXPORT std::int16_t WimApiSendRequest(std::int32_t poste, std::int32_t constante, const char* requete) {
    std::vector<std::string> r;
    return appeler(
        "REQ " + std::to_string(poste) + ' ' + std::to_string(constante) + ' ' + encoder(texte(requete)), r);
}

WIM_EXPORT std::int16_t WimApiGetMessage(std::int32_t poste, char* type, char* texteMessage) {
    std::vector<std::string> r;
    const std::int16_t code = appeler("MSG " + std::to_string(poste), r);
    copier(champ(r, 1), type, terminaux::kTailleTamponType);
    copier(champ(r, 2), texteMessage, terminaux::kTailleTamponTexte);
    return code;
}

WIM_EXPORT std::int16_t WimApiGetResult(std::int32_t poste, std::int32_t constante, char* resultat,
                                        char* ticket) {
    std::vector<std::string> r;
    const std::int16_t code = appeler("RES " + std::to_string(poste) + ' ' + std::to_string(constante), r);
    // Only a result handed over is written into the caller's buffers.
    if (code == 0) {
        copier(champ(r, 1), resultat, terminaux::kTailleTamponTexte);
        copier(champ(r, 2), ticket, terminaux::kTailleTamponType);
    }
    return code;
}

WIM_EXPORT std::int16_t WimApiSendMessage(std::int32_t poste, const char* type, const char* message) {
    std::vector<std::string> r;
    return appeler(
        "KEY " + std::to_string(poste) + ' ' + encoder(texte(type)) + ' ' + encoder(texte(message)), r);
}
