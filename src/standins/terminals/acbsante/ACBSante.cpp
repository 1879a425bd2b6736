// libacbsante.so: the stand-in of the ACBSante card-terminal control. It
// exports the three functions of platform/terminals/InterfaceACBSante.h and
// behaves as a running control: its stored configuration, its offers and
// the answers of its configuration dialogs are in acbsante.ini of its
// folder (CARVONEL_ACBSANTE_DOSSIER, else terminal-acb/ of the Windows
// directory); its session with the terminal is a loopback TCP connection to
// the tests' terminal simulator (tests/outils/terminal), whose address is
// the stored configuration's Liaison. Every invocation is appended to
// journal.log, every debit done to debits.log (docs/terminaux.md).
//
// The terminal's lines: "SESSION" -> "OK"; "DEBIT centimes devise" ->
// "EVT 32 etat detail" and "EVT 28 code" lines, then
// "RESULTAT ok centimes devise"; "FIN" -> "OK".
#include "platform/terminals/InterfaceACBSante.h"
#include "platform/terminals/LigneTcp.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// C linkage keeps the names unmangled, so that a host can look them up by name, and the visibility
// keeps them exported even if the library is built with hidden symbols.
#define ACB_EXPORT extern "C" __attribute__((visibility("default")))

// The terminal stopped answering, or the connection was lost, during an
// operation: the code of event 28, below -8 so the window shows its text.
constexpr std::int32_t kCodeLecteurArrete = -20;
// A debit asked without a session.
constexpr std::int32_t kCodeSansSession = -21;
// Used when the ini file gives no delay, or one that is not a positive number.
constexpr int kDelaiParDefautSecondes = 10;

// One control as the host holds it. The settings here are a working copy: changing them does not
// touch acbsante.ini until member 12 stores them.
struct AcbControle {
    AcbEvenement_t evenement = nullptr;
    void* contexte = nullptr;
    // The current configuration, loaded (11) and stored (12) under a name.
    std::string liaison, impression, modem;
    bool alertes = true;
    std::int32_t fenetre = 0;
    // Negative means no session; every test for an open session relies on this value.
    int fd = -1;
    // The receive buffer handed to each read of a line. It belongs to the connection and is
    // emptied with it, so leftovers of one session cannot be read as answers in the next.
    std::string recu;
};

namespace {

// An empty path stays empty rather than becoming "/", the root.
std::string avecBarre(std::string d) {
    if (!d.empty() && d.back() != '/') d += '/';
    return d;
}

// A variable that is set but empty counts as unset. The environment is read on each call, so a
// test can change folder while a control exists.
std::string dossier() {
    const char* d = std::getenv("CARVONEL_ACBSANTE_DOSSIER");
    if (d && *d) return avecBarre(d);
    const char* w = std::getenv("CARVONEL_WINDOWS_DIR");
    return avecBarre(w && *w ? w : "/etc/carvonel/") + "terminal-acb/";
}

std::string minuscules(std::string t) {
    for (char& c : t)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

std::string sansBlancs(const std::string& t) {
    const std::size_t debut = t.find_first_not_of(" \t\r");
    if (debut == std::string::npos) return {};
    return t.substr(debut, t.find_last_not_of(" \t\r") - debut + 1);
}

// --- acbsante.ini: "[Section]" and "Cle=Valeur" lines, names in any case.

std::vector<std::string> lignesIni() {
    // The file is read again at each lookup, so an edit applies to a running control. A missing
    // file gives no lines, and every key then reads as empty.
    std::vector<std::string> lignes;
    std::ifstream f(dossier() + "acbsante.ini");
    for (std::string l; std::getline(f, l);) {
        // getline leaves the carriage return of the CR LF line ends that ecrire writes.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lignes.push_back(l);
    }
    return lignes;
}

bool estSection(const std::string& ligne, const std::string& section) {
    const std::string t = sansBlancs(ligne);
    return t.size() >= 2 && t.front() == '[' && t.back() == ']' &&
           minuscules(t.substr(1, t.size() - 2)) == minuscules(section);
}

// The key's line in the section: its index, or the index where the section
// ends (npos: no such section).
std::size_t trouver(const std::vector<std::string>& lignes, const std::string& section,
                    const std::string& cle, bool& trouvee) {
    trouvee = false;
    std::size_t i = 0;
    while (i < lignes.size() && !estSection(lignes[i], section))
        ++i;
    if (i == lignes.size()) return std::string::npos;
    // The search stops at the next line starting with '['. In "[A]", "x=1", "[B]", a key absent
    // from A gives index 2, and inserting there puts the new line at the end of A. Only the first
    // section of that name is searched.
    for (++i; i < lignes.size(); ++i) {
        const std::string t = sansBlancs(lignes[i]);
        if (!t.empty() && t.front() == '[') break;
        const std::size_t egal = t.find('=');
        if (egal != std::string::npos && minuscules(sansBlancs(t.substr(0, egal))) == minuscules(cle)) {
            trouvee = true;
            return i;
        }
    }
    return i;
}

std::string lire(const std::string& section, const std::string& cle) {
    const std::vector<std::string> lignes = lignesIni();
    bool trouvee = false;
    const std::size_t i = trouver(lignes, section, cle, trouvee);
    if (!trouvee) return {};
    // Cut at the first '=', so the value may contain others: "Cle=a=b" gives "a=b". An absent key
    // and an empty value look the same to the callers.
    return sansBlancs(lignes[i].substr(lignes[i].find('=') + 1));
}

bool oui(const std::string& section, const std::string& cle) {
    return lire(section, cle) == "1";
}

void ecrire(const std::string& section, const std::string& cle, const std::string& valeur) {
    std::vector<std::string> lignes = lignesIni();
    bool trouvee = false;
    const std::size_t i = trouver(lignes, section, cle, trouvee);
    const std::string ligne = cle + "=" + valeur;
    // Three cases: replace the key's line, append a new section with the key, or insert the key
    // where its section ends. All other lines are written back with their content unchanged,
    // comments included.
    if (trouvee)
        lignes[i] = ligne;
    else if (i == std::string::npos)
        lignes.insert(lignes.end(), {"[" + section + "]", ligne});
    else
        lignes.insert(lignes.begin() + static_cast<std::ptrdiff_t>(i), ligne);
    // Written whole beside it, then put in its place: never half-written.
    const std::string chemin = dossier() + "acbsante.ini";
    const std::string temporaire = chemin + ".tmp";
    {
        std::ofstream f(temporaire, std::ios::binary | std::ios::trunc);
        for (const std::string& l : lignes)
            f << l << "\r\n";
        // When the write fails, the function returns before the rename and the previous file stays
        // in place. The block closes the stream before the rename.
        if (!f.flush()) return;
    }
    // The temporary file is in the same folder, hence normally on the same file system, which
    // rename needs to replace the target in one step.
    std::rename(temporaire.c_str(), chemin.c_str());
}

// --- Logs ------------------------------------------------------------------

std::string horodatage() {
    const auto maintenant = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(maintenant);
    std::tm tm{};
    localtime_r(&t, &tm);
    char texte[32];
    std::strftime(texte, sizeof texte, "%Y-%m-%d %H:%M:%S", &tm);
    return texte;
}

// A run of eight digits or more in a text may be a card number: the logs
// keep its last four.
std::string masquerNumeros(const std::string& t) {
    // "CB 1234567890123456" becomes "CB ############3456", while a run of seven digits is copied
    // whole. A run broken by blanks counts as several runs, each judged on its own length.
    std::string r;
    std::size_t i = 0;
    while (i < t.size()) {
        std::size_t j = i;
        while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j])))
            ++j;
        if (j - i >= 8) {
            r.append(j - i - 4, '#');
            r.append(t, j - 4, 4);
        } else {
            // When the character is not a digit, j equals i and the length would be 0: the max
            // copies that one character, and the one below moves past it, without which the loop
            // would not end.
            r.append(t, i, std::max<std::size_t>(j - i, 1));
        }
        i = std::max(j, i + 1);
    }
    return r;
}

// The file is opened and closed for each line, so the entry can be read as soon as the call
// returns. If it cannot be opened, the line is dropped and the operation goes on.
void journaliser(const char* fichier, const std::string& ligne) {
    std::ofstream f(dossier() + fichier, std::ios::app | std::ios::binary);
    f << horodatage() << '\t' << ligne << '\n';
}

std::string texteValeur(const AcbValeur& v) {
    char montant[64];
    switch (v.genre) {
    case ACB_BOOLEEN:
        return v.entier ? "Vrai" : "Faux";
    case ACB_LONG:
        return std::to_string(v.entier);
    case ACB_DOUBLE:
        std::snprintf(montant, sizeof montant, "%.2f", v.reel);
        return montant;
    case ACB_TEXTE:
        // strnlen bounds the read, in case the host filled the whole array without a final zero.
        return std::string("\"") + masquerNumeros(std::string(v.texte, strnlen(v.texte, ACB_TAILLE_TEXTE))) +
               "\"";
    default:
        return "-";
    }
}

// --- Results ---------------------------------------------------------------

void booleen(AcbValeur* r, bool b) {
    r->genre = ACB_BOOLEEN;
    r->entier = b ? 1 : 0;
}

void texte(AcbValeur* r, const std::string& t) {
    r->genre = ACB_TEXTE;
    // One byte is kept for the final zero; a longer text is cut, not refused.
    const std::size_t n = std::min<std::size_t>(t.size(), ACB_TAILLE_TEXTE - 1);
    std::memcpy(r->texte, t.data(), n);
    r->texte[n] = '\0';
}

std::string texteCode(std::int32_t code) {
    // A text set in the [Textes] section under the code, such as "-20=...", takes precedence over
    // the built-in ones.
    const std::string reglee = lire("Textes", std::to_string(code));
    if (!reglee.empty()) return reglee;
    switch (code) {
    case -9:
        return "Transaction refusée par le lecteur.";
    case kCodeLecteurArrete:
        return "Le lecteur ne répond plus : transaction interrompue.";
    case kCodeSansSession:
        return "Aucune session n'est ouverte avec le lecteur.";
    default:
        return "Erreur N° " + std::to_string(code);
    }
}

// --- The terminal ----------------------------------------------------------

int delaiMs() {
    // atoi gives 0 for an empty or non-numeric value, which selects the default: 10 * 1000 = 10000
    // ms.
    const int secondes = std::atoi(lire("Controle", "Delai").c_str());
    return (secondes > 0 ? secondes : kDelaiParDefautSecondes) * 1000;
}

// May be called on a control already closed: it then just resets the same fields.
void fermerLiaison(AcbControle& c) {
    if (c.fd >= 0) ::close(c.fd);
    c.fd = -1;
    c.recu.clear();
}

// One line sent, one line awaited. Any failure closes the connection, because a late answer could
// otherwise be taken for that of the next request.
bool echanger(AcbControle& c, const std::string& ligne, std::string& reponse) {
    if (c.fd < 0 || !terminaux::EcrireLigneTcp(c.fd, ligne + "\n") ||
        !terminaux::LireLigneTcp(c.fd, c.recu, reponse, delaiMs())) {
        fermerLiaison(c);
        return false;
    }
    return true;
}

void signaler(AcbControle& c, std::int32_t evenement, const std::vector<std::int32_t>& args) {
    // The argument array lives only for the duration of the call; a handler that needs the values
    // later must copy them. A control created without a handler stays silent.
    if (c.evenement) c.evenement(c.contexte, evenement, args.data(), static_cast<std::int32_t>(args.size()));
}

bool ouvrirSession(AcbControle& c) {
    // An open session is kept as it is, without a new exchange with the terminal.
    if (c.fd >= 0) return true;
    if (lire("Session", "Ouverture") == "0") return false;
    if (c.liaison.empty() || c.liaison == "0") return false;
    c.fd = terminaux::ConnecterLigneTcp(c.liaison);
    std::string reponse;
    // The tests run in this order so that nothing is sent on a failed connection. An answer other
    // than "OK" also closes it, leaving no half-open session.
    if (c.fd < 0 || !echanger(c, "SESSION", reponse) || reponse != "OK") {
        fermerLiaison(c);
        return false;
    }
    return true;
}

bool fermerSession(AcbControle& c) {
    // A refusal set in the ini file leaves the session open. Otherwise closing succeeds whatever
    // the terminal answers to "FIN", and even when no session was open.
    if (lire("Session", "Fermeture") == "0") return false;
    std::string reponse;
    if (c.fd >= 0) echanger(c, "FIN", reponse);
    fermerLiaison(c);
    return true;
}

// The first word is dropped and reading stops at the first word that is not a number: "EVT 32 5 7"
// gives {32, 5, 7}, and "RESULTAT 1 1250 1" gives {1, 1250, 1}.
std::vector<std::int32_t> entiers(const std::string& ligne) {
    std::vector<std::int32_t> r;
    std::istringstream in(ligne);
    std::string mot;
    in >> mot;
    for (long long v; in >> v;)
        r.push_back(static_cast<std::int32_t>(v));
    return r;
}

// The debit as the terminal plays it: its events passed on as they come,
// then its result; the amount and currency it answers written back.
bool debiter(AcbControle& c, AcbValeur& montant, AcbValeur& devise) {
    // The debit does not open a session by itself: the host must have done so through member 41.
    if (c.fd < 0) {
        signaler(c, 28, {kCodeSansSession});
        return false;
    }
    // Rounded, not truncated: 19.99 * 100.0 falls just below 1999 in binary, and a plain cast
    // would debit 1998.
    const long long centimes = std::llround(montant.reel * 100.0);
    std::string ligne;
    bool envoye = terminaux::EcrireLigneTcp(c.fd, "DEBIT " + std::to_string(centimes) + " " +
                                                      std::to_string(devise.entier) + "\n");
    // The delay is given afresh to each read, so it bounds the silence between two lines and not
    // the whole debit: every event grants the terminal a new wait.
    while (envoye && terminaux::LireLigneTcp(c.fd, c.recu, ligne, delaiMs())) {
        const std::vector<std::int32_t> v = entiers(ligne);
        if (ligne.rfind("EVT ", 0) == 0 && !v.empty()) {
            // The first number is the event, the others its arguments: "EVT 32 5 7" raises event
            // 32 with {5, 7}. The handler runs inside the debit, before the next line is read.
            signaler(c, v.front(), std::vector<std::int32_t>(v.begin() + 1, v.end()));
            continue;
        }
        // An unknown line, or a result with fewer than three numbers, leaves the loop for the
        // failure path below.
        if (ligne.rfind("RESULTAT ", 0) != 0 || v.size() < 3) break;
        // A refusal is a normal end: the session stays open, the amount and currency keep their
        // values and nothing goes to debits.log.
        if (v[0] != 1) return false;
        // What counts is the amount the terminal answers, not the one asked: 1250 gives 12.50,
        // returned to the host and logged.
        montant.reel = static_cast<double>(v[1]) / 100.0;
        devise.entier = v[2];
        char texteMontant[64];
        std::snprintf(texteMontant, sizeof texteMontant, "%.2f", montant.reel);
        journaliser("debits.log", std::string(texteMontant) + '\t' + (devise.entier != 0 ? "E" : "F"));
        return true;
    }
    // Gone, silent beyond the delay, or speaking nonsense: the terminal stopped.
    fermerLiaison(c);
    signaler(c, 28, {kCodeLecteurArrete});
    return false;
}

// The count is compared before any element is read, so a null array with a count of 0 is never
// dereferenced. Kinds must match exactly; no conversion is tried.
bool genres(const AcbValeur* args, std::int32_t nombre, std::initializer_list<std::int32_t> attendus) {
    if (nombre != static_cast<std::int32_t>(attendus.size())) return false;
    std::int32_t i = 0;
    for (const std::int32_t g : attendus)
        if (args[i++].genre != g) return false;
    return true;
}

// Dispatches one member by its number. Arguments are checked before any effect, so a refused call
// changes nothing. Members that set no result leave r as ACB_Invoquer reset it. A failed operation
// is a false result with code 0; nonzero codes are kept for bad arguments and unknown members.
std::int32_t executer(AcbControle& c, std::int32_t id, AcbValeur* args, std::int32_t nombre, AcbValeur* r) {
    const auto sans = [&] { return nombre == 0; };
    const auto fenetre = [&] { return genres(args, nombre, {ACB_LONG}); };
    switch (id) {
    case 1:
        // With one boolean it sets the value, without arguments it reads it; both return the
        // current value.
        if (nombre == 1 && args[0].genre == ACB_BOOLEEN)
            c.alertes = args[0].entier != 0;
        else if (!sans())
            return terminaux::kAcbMauvaisArguments;
        booleen(r, c.alertes);
        return 0;
    case 7:
        if (!genres(args, nombre, {ACB_LONG})) return terminaux::kAcbMauvaisArguments;
        texte(r, texteCode(args[0].entier));
        return 0;
    case 10:
        if (!sans()) return terminaux::kAcbMauvaisArguments;
        booleen(r, fermerSession(c));
        return 0;
    case 11:
    case 12:
        if (!genres(args, nombre, {ACB_TEXTE})) return terminaux::kAcbMauvaisArguments;
        // Loading replaces all three settings, so a key missing from the section becomes empty
        // instead of keeping its old value. A session already open is not touched: the new link
        // serves at the next opening.
        if (id == 11) {
            c.liaison = lire(args[0].texte, "Liaison");
            c.impression = lire(args[0].texte, "Impression");
            c.modem = lire(args[0].texte, "Modem");
        } else {
            // Each call rewrites the file by itself, so these are three successive replacements,
            // not one.
            ecrire(args[0].texte, "Liaison", c.liaison);
            ecrire(args[0].texte, "Impression", c.impression);
            ecrire(args[0].texte, "Modem", c.modem);
        }
        return 0;
    case 15:
    case 16:
    case 17: {
        if (!fenetre()) return terminaux::kAcbMauvaisArguments;
        const char* cle = id == 15 ? "Liaison" : id == 16 ? "Modem" : "Impression";
        const std::string reponse = lire("Dialogues", cle);
        // The ini file plays the user: no answer or "0" is a cancelled dialog, which returns false
        // and leaves the setting alone. For the link the answer itself becomes the address; the
        // two others are just switched to "1".
        const bool valide = !reponse.empty() && reponse != "0";
        if (valide) (id == 15 ? c.liaison : id == 16 ? c.modem : c.impression) = id == 15 ? reponse : "1";
        booleen(r, valide);
        return 0;
    }
    case 18:
        if (!genres(args, nombre, {ACB_LONG, ACB_DOUBLE, ACB_LONG})) return terminaux::kAcbMauvaisArguments;
        // The amount and the currency are passed by reference into the host's array, which is how
        // it learns the values actually debited.
        booleen(r, debiter(c, args[1], args[2]));
        return 0;
    case 19:
    case 48:
        if (!fenetre()) return terminaux::kAcbMauvaisArguments;
        if (id == 48) c.fenetre = args[0].entier;
        return 0;
    case 20:
    case 21:
    case 26:
    case 32:
    case 50:
    case 51:
    case 52:
        if (!sans()) return terminaux::kAcbMauvaisArguments;
        // 20 tells whether a connection is held, without asking the terminal: a link lost
        // meanwhile still reads as open until an exchange fails. The others read the current
        // settings, except 50 to 52, which read the ini file.
        booleen(r, id == 20   ? c.fd >= 0
                   : id == 21 ? !c.liaison.empty() && c.liaison != "0"
                   : id == 26 ? c.impression == "1"
                   : id == 32 ? c.modem == "1"
                   : id == 50 ? oui("Offres", "Impression")
                   : id == 51 ? oui("Offres", "Modem")
                              : oui("Offres", "Fonctions"));
        return 0;
    case 41:
        if (!sans()) return terminaux::kAcbMauvaisArguments;
        booleen(r, ouvrirSession(c));
        return 0;
    default:
        return terminaux::kAcbMembreInconnu;
    }
}

} // namespace

ACB_EXPORT AcbControle* ACB_Creer(AcbEvenement_t evenement, void* contexte) {
    // A control whose class is not registered cannot be created.
    if (lire("Controle", "Enregistre") == "0") return nullptr;
    // The host owns the control and must give it back through ACB_Detruire. No connection is made
    // yet and the settings start empty, so a link must be loaded or chosen before a session can
    // open.
    auto* c = new AcbControle;
    c->evenement = evenement;
    c->contexte = contexte;
    return c;
}

ACB_EXPORT std::int32_t ACB_Invoquer(AcbControle* c, std::int32_t dispid, AcbValeur* args,
                                     std::int32_t nombre, AcbValeur* resultat) {
    // A null array is accepted when the count is 0. Calls refused here are not written to the
    // journal.
    if (!c || nombre < 0 || (nombre > 0 && !args) || !resultat) return terminaux::kAcbMauvaisArguments;
    // The arguments are put into text before the call, because a debit overwrites them: the
    // journal must show what was asked.
    std::string recus;
    for (std::int32_t i = 0; i < nombre; ++i)
        recus += (i ? "|" : "") + texteValeur(args[i]);
    *resultat = AcbValeur{};
    const std::int32_t erreur = executer(*c, dispid, args, nombre, resultat);
    // Tab-separated: time, member, arguments joined by "|", then the result or the error code. It
    // is written after the call, so a debit's line in debits.log comes before this one.
    journaliser("journal.log", std::to_string(dispid) + '\t' + recus + '\t' +
                                   (erreur ? "Erreur " + std::to_string(erreur) : texteValeur(*resultat)));
    return erreur;
}

ACB_EXPORT void ACB_Detruire(AcbControle* c) {
    if (!c) return;
    // Closes the connection without sending "FIN"; a host that wants the terminal told must invoke
    // member 10 first.
    fermerLiaison(*c);
    delete c;
}
