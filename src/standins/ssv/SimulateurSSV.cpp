// libssvw32.so: our stand-in for the SESAM-Vorara services library. It
// answers from the simulated reader folder (LecteurSimule.h): the cards
// inserted, the holder code, the clock, the configuration, forced codes and
// answers for tests; it formats care sheets into B2S invoices
// (FormatB2S.h), lots and transmission files, and translates them back;
// it keeps the portable reader's identity and memory (LecteurPortable.h).
// Functions not simulated answer kFonctionNonDisponible (F0F0).
#include "cardlib/ServicesSSV.h"
#include "foundation/CodageGroupes.h"
#include "standins/ssv/FormatB2S.h"
#include "standins/ssv/LecteurPortable.h"
#include "standins/ssv/LecteurSimule.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// extern "C" keeps the function names unmangled, so that they can be looked up by name in the
// shared library, and the visibility attribute exports them even when the build hides symbols by
// default.
#define SSV_EXPORT extern "C" __attribute__((visibility("default")))

namespace fs = std::filesystem;

namespace {

using namespace ssv;

// Copies an answer into a malloc block that the caller then owns and gives back through
// SSV_LibererZoneMem. The two outputs are written only on success. An empty answer still gets a
// one-byte block, so the caller receives a real pointer with a size of 0.
std::uint16_t RendreZone(const std::string& octets, void** zone, std::uint32_t* taille) {
    if (!zone || !taille) return kParametreIncorrect;
    void* z = std::malloc(octets.empty() ? 1 : octets.size());
    if (!z) return kMemoireInsuffisante;
    if (!octets.empty()) std::memcpy(z, octets.data(), octets.size());
    *zone = z;
    *taille = static_cast<std::uint32_t>(octets.size());
    return 0;
}

// Forced code and answer of a one-zone function; nullopt when nothing is forced.
std::optional<std::uint16_t> Forcage(const fs::path& lecteur, const char* fonction, void** zone,
                                     std::uint32_t* taille) {
    // The two forcings are independent. A code without an answer folder is returned alone, an
    // answer without a code counts as code 0, and nullopt, when neither exists, tells the caller
    // to do the real work.
    const auto code = CodeForce(lecteur, fonction);
    const auto reponse = ReponseForcee(lecteur, fonction);
    if (!reponse) return code;
    const std::uint16_t rc = code.value_or(0);
    // A forced error hands out no zone, even when an answer folder exists, so the caller has
    // nothing to free.
    if (rc == 0) {
        // Only the first zone matters to a one-zone function; an empty answer folder gives a zone
        // of size 0.
        const std::uint16_t z = RendreZone(reponse->empty() ? std::string() : reponse->front(), zone, taille);
        if (z != 0) return z;
    }
    return rc;
}

// A zone list in one block whose start is the first zone: giving back the
// first zone, all the caller does, frees every zone. The capacity (`*nb` on
// entry) must hold the list.
std::uint16_t RendreZones(const std::vector<std::string>& liste, std::int16_t* nb, void** zones,
                          std::uint32_t* tailles) {
    if (!nb || !zones || !tailles) return kParametreIncorrect;
    // A negative capacity is taken as 0; converted directly to size_t it would become huge and let
    // any list through.
    const std::size_t capacite = *nb < 0 ? 0 : static_cast<std::size_t>(*nb);
    // A list that does not fit is refused whole, before anything is allocated or written, rather
    // than cut short.
    if (liste.size() > capacite) return kParametreIncorrect;
    std::string bloc;
    for (const std::string& z : liste)
        bloc += z;
    void* debut = nullptr;
    std::uint32_t total = 0;
    if (const auto z = RendreZone(bloc, &debut, &total); z != 0) return z;
    std::uint32_t position = 0;
    for (std::size_t i = 0; i < liste.size(); ++i) {
        // Each pointer is an offset into the single block. With zones of 5 and 3 bytes, zones[0]
        // is the start of the block and zones[1] is the start plus 5. Only zones[0] may therefore
        // be passed to free.
        zones[i] = static_cast<char*>(debut) + position;
        tailles[i] = static_cast<std::uint32_t>(liste[i].size());
        position += tailles[i];
    }
    // With an empty list no pointer is handed out, so nobody else could free the one-byte block
    // made above. The call still succeeds, with *nb at 0 and the two arrays untouched.
    if (liste.empty()) std::free(debut);
    *nb = static_cast<std::int16_t>(liste.size());
    return 0;
}

// Forced code and answer of a zone-list function.
std::optional<std::uint16_t> ForcageListe(const fs::path& lecteur, const char* fonction, std::int16_t* nb,
                                          void** zones, std::uint32_t* tailles) {
    // Follows the same rules as the one-zone forcing: a code alone is returned as it is, and a
    // nonzero code hands out no zones. A forced list is also held to the caller's capacity, so
    // three zone files with *nb at 2 give kParametreIncorrect.
    const auto code = CodeForce(lecteur, fonction);
    const auto reponse = ReponseForcee(lecteur, fonction);
    if (!reponse) return code;
    const std::uint16_t rc = code.value_or(0);
    if (rc != 0) return rc;
    return RendreZones(*reponse, nb, zones, tailles);
}

// Checks the form only, eight digits, and not the calendar. The dates are compared as text further
// on, and that comparison relies on this fixed width.
bool EstDate(std::string_view t) {
    if (t.size() != 8) return false;
    for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The exported functions receive C strings that may be null, and building a std::string from null
// is undefined. Null and empty texts become the same thing here.
std::string Texte(const char* s) {
    return s ? std::string(s) : std::string();
}

// A card of the reader, checked byte by byte.
enum class EtatCarte { Absente, Illisible, Lue };
// The bytes are kept with the state because the cut-up groups hold string_view fields: a Carte
// must outlive, unmoved and unchanged, any Decoupage made from its bytes.
struct Carte {
    EtatCarte etat = EtatCarte::Absente;
    std::string octets;
};
Carte LireCarte(const fs::path& fichier) {
    Carte c;
    auto octets = LireFichierLecteur(fichier);
    if (!octets) return c;
    c.octets = std::move(*octets);
    // The strict cut serves only as a test here and its result is dropped; callers that need the
    // groups cut the bytes again. The bytes stay filled for an unreadable card, so the state has
    // to be looked at before they are used.
    c.etat = groupes::DecouperStrict(c.octets).valide ? EtatCarte::Lue : EtatCarte::Illisible;
    return c;
}

// Only the first line counts, with its trailing spaces and tabs removed; leading ones are kept.
// The default applies to a missing file alone: a file whose first line is empty gives an empty
// code, which no typed code equals.
std::string CodePorteurCarte(const fs::path& lecteur) {
    const auto texte = LireFichierLecteur(lecteur / "codeporteur.txt");
    if (!texte) return "1234";
    std::string code = texte->substr(0, texte->find_first_of("\r\n"));
    while (!code.empty() && (code.back() == ' ' || code.back() == '\t'))
        code.pop_back();
    return code;
}

// --- Vorara card -----------------------------------------------------------

// Periods of a rights group 41 (field 10 on): AMO, AMC and coverage periods.
struct Periodes {
    // The four values are kept as the texts found on the card; padding the code and comparing the
    // dates are left to the functions that use them.
    struct Couverture {
        std::string debut, fin, indicateur, code;
    };
    std::vector<std::pair<std::string, std::string>> amc;
    std::vector<Couverture> couvertures;
};

// Reads three lists laid end to end, each led by its count: AMO periods in pairs, AMC periods in
// pairs, then coverages in fours. Fields "1", "20260101", "20261231", "0", "1", "20260101", "",
// "01", "100" from field 10 on give one AMO period, no AMC period, and one coverage with an open
// end, indicator "01" and code "100".
Periodes LirePeriodes(const std::vector<std::string_view>& champs) {
    Periodes r;
    std::size_t p = 9; // field 10
    // Moves the shared position forward by one field and returns false once the fields run out.
    // Each caller then returns what has been read so far, so a short group gives fewer periods and
    // no read past the end.
    auto suivant = [&](std::string_view& v) {
        if (p >= champs.size()) return false;
        v = champs[p++];
        return true;
    };
    // The field is copied because atoi needs a terminated text, which a view does not promise. An
    // empty or non-numeric count gives 0, that is, an empty list.
    auto nombre = [](std::string_view v) { return std::atoi(std::string(v).c_str()); };
    std::string_view v, a, b, c, d;
    if (!suivant(v)) return r;
    // The AMO periods are read but not kept. The loop is still needed, since it brings the
    // position to the count of the AMC periods.
    for (int i = 0, n = nombre(v); i < n && i < 3; ++i)
        if (!suivant(a) || !suivant(b)) return r;
    if (!suivant(v)) return r;
    for (int i = 0, n = nombre(v); i < n && i < 3; ++i) {
        if (!suivant(a) || !suivant(b)) return r;
        r.amc.emplace_back(std::string(a), std::string(b));
    }
    if (!suivant(v)) return r;
    for (int i = 0, n = nombre(v); i < n && i < 5; ++i) {
        if (!suivant(a) || !suivant(b) || !suivant(c) || !suivant(d)) return r;
        r.couvertures.push_back({std::string(a), std::string(b), std::string(c), std::string(d)});
    }
    return r;
}

// Both bounds are included and an empty bound is open. Comparing as text gives date order because
// YYYYMMDD puts the largest unit first, and cutting each bound to 8 characters leaves out anything
// that follows the day. A period from 20260101 to 20261231 thus contains 20261231 but not
// 20270101.
bool Contient(const std::string& debut, const std::string& fin, const std::string& date) {
    return (debut.empty() || debut.substr(0, 8) <= date) && (fin.empty() || date <= fin.substr(0, 8));
}

// "100" becomes "0100", and a code of four characters or more is unchanged. An empty code stays
// empty, so that an absent value is not turned into "0000".
std::string Sur4Chiffres(const std::string& code) {
    if (code.empty()) return code;
    return std::string(code.size() < 4 ? 4 - code.size() : 0, '0') + code;
}

// The full card reading, derived from the rights form of the card: group 4
// (the insured's identity) and one group 5 per beneficiary, the coverage
// and AMC rights judged at the reference date.
std::string LectureComplete(const groupes::Decoupage& carte, const std::string& dateReference) {
    // The output follows the order of the groups on the card. Groups other than 40 and 41, such as
    // 42, add nothing to it.
    std::string r;
    for (const auto& g : carte.groupes) {
        const auto& f = g.champs;
        // Takes field numbers starting at 1, as the format counts them, and gives an empty text
        // for a field the group does not have, so short groups need no checks below.
        auto champ = [&f](std::size_t n) { return n <= f.size() ? std::string(f[n - 1]) : std::string(); };
        if (g.numero == 40) {
            r += groupes::CoderGroupeChamps(
                4, {champ(3), champ(4), champ(5), champ(6), champ(7), champ(8), champ(9)});
        } else if (g.numero == 41) {
            // The coverage chosen below is a pointer into this object, which therefore has to live
            // until the group 5 has been coded.
            const Periodes p = LirePeriodes(f);
            const Periodes::Couverture* enVigueur = nullptr;
            // The first coverage containing the reference date wins, so the order on the card
            // decides between overlapping periods.
            for (const auto& c : p.couvertures)
                if (Contient(c.debut, c.fin, dateReference)) {
                    enVigueur = &c;
                    break;
                }
            // When no coverage contains the date, the first one on the card is shown anyway; the
            // two coverage fields are empty only if the card lists no coverage at all.
            if (!enVigueur && !p.couvertures.empty()) enVigueur = &p.couvertures.front();
            bool amcOuverte = false;
            // One open AMC period is enough for "O"; a card without any AMC period gives "N".
            for (const auto& [debut, fin] : p.amc)
                amcOuverte = amcOuverte || Contient(debut, fin, dateReference);
            // The fields change place between the two forms: 1 to 7 keep theirs, 8 is left empty,
            // the coverage indicator and code take 9 and 10, field 8 of the card moves to 11, the
            // AMC answer is 12, and field 9 of the card moves to 13. Changing the list shifts
            // every later field for the caller.
            r += groupes::CoderGroupeChamps(5, {champ(1), champ(2), champ(3), champ(4), champ(5), champ(6),
                                                champ(7), std::string(),
                                                enVigueur ? enVigueur->indicateur : std::string(),
                                                enVigueur ? Sur4Chiffres(enVigueur->code) : std::string(),
                                                champ(8), amcOuverte ? "O" : "N", champ(9)});
        }
    }
    return r;
}

// --- Configuration ---------------------------------------------------------

std::string VersionLogicielInstallee(const fs::path& lecteur) {
    // The version is the first field of the stored download, the file that SSV_ChargerLecteur
    // writes, so an accepted download becomes the installed version at the next call. A missing or
    // malformed file falls back to the default below.
    const auto tel = LireFichierLecteur(lecteur / "telechargement.grp");
    if (tel) {
        const auto d = groupes::DecouperStrict(*tel);
        if (d.valide && !d.groupes.empty() && !d.groupes.front().champs.empty())
            return std::string(d.groupes.front().champs.front());
    }
    return "0100";
}

std::string ConfigurationParDefaut(const fs::path& lecteur) {
    using groupes::CoderGroupeChamps;
    // The installed version is read afresh, so a download shows in this answer. The accented text
    // is split into two literals because a hexadecimal escape takes every hex digit after it:
    // written in one piece, the "e" that follows \xE9 would be read as part of the number.
    return CoderGroupeChamps(60, {"0131", "0300", "0131"}) +
           CoderGroupeChamps(61, {"CARVONEL", "LECTEUR SIMULE", "0000000001", "LINUX", "1", "SIMU",
                                  VersionLogicielInstallee(lecteur), "20261201", "0000"}) +
           // Card-services texts are Windows-1252, one byte a character.
           CoderGroupeChamps(62, {"0131",
                                  "Tables externes simul\xE9"
                                  "es",
                                  "0001", "2", "01 0100", "02 0100"}) +
           CoderGroupeChamps(63, {"0300", "0300", "0300", "0300"});
}

} // namespace

// --- Zones -----------------------------------------------------------------

SSV_EXPORT std::uint16_t SSV_AllouerZoneMem(void** zone, std::uint32_t taille) {
    // A request for 0 bytes allocates one, since malloc(0) may return null and would then look
    // like a lack of memory.
    if (!zone) return kParametreIncorrect;
    *zone = std::malloc(taille == 0 ? 1 : taille);
    return *zone ? 0 : kMemoireInsuffisante;
}

// Frees what SSV_AllouerZoneMem and the answering functions allocate, all of it with malloc. Null
// is accepted, as free does nothing with it. For a zone list, only the first zone may be passed,
// and that one call releases them all.
SSV_EXPORT std::uint16_t SSV_LibererZoneMem(void* zone) {
    std::free(zone);
    return 0;
}

// --- Cards -----------------------------------------------------------------

SSV_EXPORT std::uint16_t SSV_LireCartePS(const char*, const char*, const char* codePorteur, void** zone,
                                         std::uint32_t* taille) {
    const fs::path lecteur = DossierLecteur();
    // Forcing comes before the cards are looked at, so a test can obtain any code whatever the
    // folder holds.
    if (const auto f = Forcage(lecteur, "SSV_LireCartePS", zone, taille)) return *f;
    const Carte cps = LireCarte(lecteur / "cps.grp");
    if (cps.etat == EtatCarte::Absente) return kCarteCPSAbsente;
    if (cps.etat == EtatCarte::Illisible) return kCarteIllisible;
    // The card's public data need no code; a code given must be the card's.
    const std::string code = Texte(codePorteur);
    // A null or empty code skips the comparison; any other text must equal the card's code
    // exactly.
    if (!code.empty() && code != CodePorteurCarte(lecteur)) return kCodePorteurFaux;
    return RendreZone(cps.octets, zone, taille);
}

SSV_EXPORT std::uint16_t SSV_LireVORARA(const char*, const char* groupesEntree, std::uint32_t longueur,
                                        void** zone, std::uint32_t* taille) {
    const fs::path lecteur = DossierLecteur();
    if (const auto f = Forcage(lecteur, "SSV_LireVORARA", zone, taille)) return *f;
    // A null pointer is accepted only with a length of 0; otherwise the view built next would
    // cover memory that does not exist.
    if (!groupesEntree && longueur > 0) return kParametreIncorrect;
    const std::string_view entree(groupesEntree ? groupesEntree : "", longueur);
    const auto d = groupes::DecouperStrict(entree);
    // The input must be exactly one group 3 holding two dates. Both must have the right form, but
    // only the second is used, as the reference date for the rights. The card is read after this
    // check, so a bad call gives the same code with or without a card.
    if (!d.valide || d.groupes.size() != 1 || d.groupes[0].numero != 3 || d.groupes[0].champs.size() != 2 ||
        !EstDate(d.groupes[0].champs[0]) || !EstDate(d.groupes[0].champs[1]))
        return kParametreIncorrect;
    const Carte vorara = LireCarte(lecteur / "vorara.grp");
    if (vorara.etat == EtatCarte::Absente) return kCarteVoraraAbsente;
    if (vorara.etat == EtatCarte::Illisible) return kCarteIllisible;
    // The reading is built from views into the card's bytes, but it is a string of its own, which
    // RendreZone then copies for the caller.
    return RendreZone(
        LectureComplete(groupes::DecouperStrict(vorara.octets), std::string(d.groupes[0].champs[1])), zone,
        taille);
}

SSV_EXPORT std::uint16_t SSV_LireDroitsVorara(const char*, const char*, const char*,
                                              const char* dateConsultation, void** zone,
                                              std::uint32_t* taille) {
    const fs::path lecteur = DossierLecteur();
    const auto force = CodeForce(lecteur, "SSV_LireDroitsVorara");
    // Any forced code other than F001 ends the call here. A forced F001 goes on to the real
    // reading and skips the forced answer folder, so the rights come from the inserted card.
    if (force && *force != kCarteCPSAbsente) return *force;
    if (!force)
        if (const auto f = Forcage(lecteur, "SSV_LireDroitsVorara", zone, taille)) return *f;
    // The date only has to be well formed: the card's bytes are returned whole, without being
    // filtered by it.
    if (!EstDate(Texte(dateConsultation))) return kParametreIncorrect;
    const Carte vorara = LireCarte(lecteur / "vorara.grp");
    if (vorara.etat == EtatCarte::Absente) return kCarteVoraraAbsente;
    if (vorara.etat == EtatCarte::Illisible) return kCarteIllisible;
    // The rights are answered with or without the professional's card; the
    // code says which.
    const bool sansCPS = force.has_value() || LireCarte(lecteur / "cps.grp").etat != EtatCarte::Lue;
    // The zone is filled before the code is chosen, so a caller that receives kCarteCPSAbsente at
    // the end of this function also holds a block to use and free. The errors returned earlier
    // leave the outputs untouched.
    const std::uint16_t rc = RendreZone(vorara.octets, zone, taille);
    if (rc != 0) return rc;
    return sansCPS ? kCarteCPSAbsente : 0;
}

// --- Reader ----------------------------------------------------------------

SSV_EXPORT std::uint16_t SSV_LireConfig(void** zone, std::uint32_t* taille) {
    const fs::path lecteur = DossierLecteur();
    if (const auto f = Forcage(lecteur, "SSV_LireConfig", zone, taille)) return *f;
    const Carte config = LireCarte(lecteur / "configuration.grp");
    // Only an absent file leads to the built-in configuration. A malformed one is reported, so
    // that a mistake in a test folder is not hidden behind the default.
    if (config.etat == EtatCarte::Illisible) return kCarteIllisible;
    return RendreZone(config.etat == EtatCarte::Lue ? config.octets : ConfigurationParDefaut(lecteur), zone,
                      taille);
}

SSV_EXPORT std::uint16_t SSV_LireDateLecteur(const char*, char* tampon) {
    const fs::path lecteur = DossierLecteur();
    // The answer goes into the caller's own text and not into an allocated zone, so only a code
    // can be forced here.
    if (const auto f = CodeForce(lecteur, "SSV_LireDateLecteur")) return *f;
    if (!tampon) return kParametreIncorrect;
    const std::string date = DateHeureLecteur(lecteur);
    // Never beyond the caller's text: the program hands a text of blanks.
    if (std::strlen(tampon) < date.size()) return kParametreIncorrect;
    // Twelve characters are copied without a terminator: the caller's own one stays where it was,
    // and a longer text keeps its tail.
    std::memcpy(tampon, date.data(), date.size());
    return 0;
}

SSV_EXPORT std::uint16_t SSV_MajDateLecteur(const char*, const char* dateHeure) {
    const fs::path lecteur = DossierLecteur();
    if (const auto f = CodeForce(lecteur, "SSV_MajDateLecteur")) return *f;
    // A null text becomes empty and is refused for its length. The same code also covers a clock
    // file that cannot be opened for writing.
    return ReglerHorloge(lecteur, Texte(dateHeure)) ? 0 : kParametreIncorrect;
}

SSV_EXPORT std::uint16_t SSV_ChargerLecteur(const char*, std::int16_t nbZonesEntree, void** zonesEntree,
                                            std::uint32_t* taillesEntree) {
    const fs::path lecteur = DossierLecteur();
    if (const auto f = CodeForce(lecteur, "SSV_ChargerLecteur")) return *f;
    // A single input zone is taken, and its pointer may be null only when its size is 0.
    if (nbZonesEntree != 1 || !zonesEntree || !taillesEntree || (!zonesEntree[0] && taillesEntree[0] > 0))
        return kParametreIncorrect;
    const std::string_view entree(zonesEntree[0] ? static_cast<const char*>(zonesEntree[0]) : "",
                                  taillesEntree[0]);
    const auto d = groupes::DecouperStrict(entree);
    // The four-character version required here is what makes the text comparison below follow the
    // order of the numbers.
    if (!d.valide || d.groupes.size() != 1 || d.groupes[0].numero != 50 || d.groupes[0].champs.size() != 2 ||
        d.groupes[0].champs[0].size() != 4)
        return kParametreIncorrect;
    const std::string version(d.groupes[0].champs[0]);
    // With "0100" installed, "0100" and "0099" are refused and "0101" is accepted. "0000" would
    // lose every comparison, so it is tested first.
    if (version != "0000" && version <= VersionLogicielInstallee(lecteur)) return kTelechargementRefuse;
    // The group is stored byte for byte, since VersionLogicielInstallee cuts it again to find the
    // version.
    return EcrireFichierLecteur(lecteur / "telechargement.grp", std::string(entree)) ? 0
                                                                                     : kParametreIncorrect;
}

SSV_EXPORT std::uint16_t SSV_InitTrace(const char*, const char*, const char*, const char*) {
    // The simulated reader keeps no trace of its own.
    const auto f = CodeForce(DossierLecteur(), "SSV_InitTrace");
    return f.value_or(0);
}

// --- Formatting ------------------------------------------------------------

// A care sheet into its grouping key and B2S invoice. The mode says which
// cards sign it: "0" none (degraded), "1" the CPS, "2" none yet (visit sheet
// for the portable reader), "3" the CPS and the Vorara card; the holder code
// is not read.
SSV_EXPORT std::uint16_t SSV_FormaterFSE(const char*, const char*, const char*, char mode,
                                         const char* groupesFSE, std::uint32_t longueur, void** zone,
                                         std::uint32_t* taille) {
    const fs::path lecteur = DossierLecteur();
    if (const auto f = Forcage(lecteur, "SSV_FormaterFSE", zone, taille)) return *f;
    // The outputs are checked here as well as in RendreZone, so a call that could not receive its
    // answer fails before any card is read.
    if (!zone || !taille || (!groupesFSE && longueur > 0) || mode < '0' || mode > '3')
        return kParametreIncorrect;

    // Declared outside the blocks that fill them because cartes keeps pointers to the cut-up
    // groups, whose fields are views into the card bytes. All of them must still exist when
    // b2s::FormaterFSE runs.
    Carte cps, vorara;
    groupes::Decoupage groupesCPS, groupesVorara;
    b2s::CartesFSE cartes;
    // Modes "0" and "2" pass through both blocks without reading a card, so those sheets can be
    // formatted with an empty reader.
    if (mode == '1' || mode == '3') {
        cps = LireCarte(lecteur / "cps.grp");
        if (cps.etat == EtatCarte::Absente) return kCarteCPSAbsente;
        if (cps.etat == EtatCarte::Illisible) return kCarteIllisible;
        groupesCPS = groupes::DecouperStrict(cps.octets);
        cartes.cps = &groupesCPS;
    }
    if (mode == '3') {
        // An absent card is the sheet's card not inserted: the practitioner
        // inserts it and tries again.
        vorara = LireCarte(lecteur / "vorara.grp");
        // Here an absent card has its own code, unlike in the reading functions, which answer
        // kCarteVoraraAbsente.
        if (vorara.etat == EtatCarte::Absente) return kCarteVoraraNonConforme;
        if (vorara.etat == EtatCarte::Illisible) return kCarteIllisible;
        groupesVorara = groupes::DecouperStrict(vorara.octets);
        cartes.vorara = &groupesVorara;
    }

    // A refusal by the formatter is passed on unchanged, and no zone is allocated for it.
    const auto r = b2s::FormaterFSE(std::string_view(groupesFSE ? groupesFSE : "", longueur), mode, cartes);
    if (r.code != 0) return r.code;
    return RendreZone(r.reponse, zone, taille);
}

// A lot of care sheets into its lot record. Called with the card when any
// of the three texts is not empty: the CPS must be there, readable, and the
// holder code the card's (an empty code is wrong). A lot of degraded sheets
// called with the card is formatted as such; the card is not used.
SSV_EXPORT std::uint16_t SSV_FormaterLot(const char* ressourcePS, const char* ressourceSV,
                                         const char* codePorteur, std::int16_t nbZonesEntree,
                                         void** zonesEntree, std::uint32_t* taillesEntree, std::int16_t* nb,
                                         void** zones, std::uint32_t* tailles) {
    const fs::path lecteur = DossierLecteur();
    if (const auto f = ForcageListe(lecteur, "SSV_FormaterLot", nb, zones, tailles)) return *f;
    // Three groups come back, each in its own zone, so room for fewer than three is refused before
    // the lot is formatted.
    if (nbZonesEntree != 1 || !zonesEntree || !taillesEntree || (!zonesEntree[0] && taillesEntree[0] > 0) ||
        !nb || *nb < 3 || !zones || !tailles)
        return kParametreIncorrect;
    // Null and empty texts count alike, and a single filled text is enough to call for the card.
    // Giving a resource name without a holder code therefore ends in kCodePorteurFaux when the
    // card is readable.
    const bool avecCarte =
        !Texte(ressourcePS).empty() || !Texte(ressourceSV).empty() || !Texte(codePorteur).empty();
    Carte cps;
    groupes::Decoupage groupesCPS;
    if (avecCarte) {
        cps = LireCarte(lecteur / "cps.grp");
        if (cps.etat == EtatCarte::Absente) return kCarteCPSAbsente;
        if (cps.etat == EtatCarte::Illisible) return kCarteIllisible;
        const std::string code = Texte(codePorteur);
        // Stricter than SSV_LireCartePS, which lets an empty code through. The explicit test also
        // refuses an empty code when the card's own code is empty.
        if (code.empty() || code != CodePorteurCarte(lecteur)) return kCodePorteurFaux;
        groupesCPS = groupes::DecouperStrict(cps.octets);
    }
    const std::string_view entree(zonesEntree[0] ? static_cast<const char*>(zonesEntree[0]) : "",
                                  taillesEntree[0]);
    // A null pointer tells the formatter that the lot was called without the card.
    const auto r = b2s::FormaterLot(entree, avecCarte ? &groupesCPS : nullptr);
    if (r.code != 0) return r.code;
    // The order 10, 11, 13 is fixed, and the caller finds each group by its position. The three
    // zones share one block, freed through the first.
    return RendreZones({r.groupe10, r.groupe11, r.groupe13}, nb, zones, tailles);
}

// A group of formatted lots into the header and trailer of its
// transmission file; the lots themselves never reach the services.
SSV_EXPORT std::uint16_t SSV_FormaterFichier(const char* entree, std::uint32_t longueur, void** zone,
                                             std::uint32_t* taille) {
    const fs::path lecteur = DossierLecteur();
    if (const auto f = Forcage(lecteur, "SSV_FormaterFichier", zone, taille)) return *f;
    // Checked after the forcing, which makes its own check of the outputs when it has an answer to
    // hand out.
    if (!zone || !taille || (!entree && longueur > 0)) return kParametreIncorrect;
    const auto r = b2s::FormaterFichier(std::string_view(entree ? entree : "", longueur));
    if (r.code != 0) return r.code;
    return RendreZone(r.reponse, zone, taille);
}

// An acknowledgement file into its groups 31 (one input zone only).
SSV_EXPORT std::uint16_t SSV_TraduireARL(std::int16_t nbZonesEntree, void** zonesEntree,
                                         std::uint32_t* taillesEntree, void** zone, std::uint32_t* taille) {
    if (const auto f = Forcage(DossierLecteur(), "SSV_TraduireARL", zone, taille)) return *f;
    if (nbZonesEntree != 1 || !zonesEntree || !taillesEntree || !zone || !taille ||
        (!zonesEntree[0] && taillesEntree[0] > 0))
        return kParametreIncorrect;
    // A null zone of size 0 becomes an empty view, so the translator decides what an empty file is
    // worth.
    const std::string_view entree(zonesEntree[0] ? static_cast<const char*>(zonesEntree[0]) : "",
                                  taillesEntree[0]);
    const auto r = b2s::TraduireARL(entree);
    if (r.code != 0) return r.code;
    return RendreZone(r.reponse, zone, taille);
}

// --- Portable reader (LecteurPortable.h) -----------------------------------

namespace {

// The services hand a zone list back in at most `*nb` zones: one group in
// each of the first ones, every remaining group in the last.
std::uint16_t RendreGroupes(const std::vector<std::string>& groupes, std::int16_t* nb, void** zones,
                            std::uint32_t* tailles) {
    // At least one zone is required, which guarantees that the first group is pushed and that
    // back() below is not called on an empty list.
    if (!nb || *nb < 1) return kParametreIncorrect;
    const std::size_t capacite = static_cast<std::size_t>(*nb);
    std::vector<std::string> liste;
    for (std::size_t i = 0; i < groupes.size(); ++i) {
        // With *nb at 3 and five groups, the zones hold g1, g2, and g3 g4 g5 joined. No group is
        // cut or dropped, and the list cannot exceed the capacity that RendreZones checks. The
        // caller has to be ready to find several groups in the last zone.
        if (liste.size() < capacite)
            liste.push_back(groupes[i]);
        else
            liste.back() += groupes[i];
    }
    return RendreZones(liste, nb, zones, tailles);
}

} // namespace

SSV_EXPORT std::uint16_t SSV_IdentifierTLA(const char*, const char*, void** zone, std::uint32_t* taille) {
    const fs::path lecteur = DossierLecteur();
    if (const auto f = Forcage(lecteur, "SSV_IdentifierTLA", zone, taille)) return *f;
    if (!zone || !taille) return kParametreIncorrect;
    const tla::Reponse r = tla::Identifier(lecteur);
    if (r.code != 0) return r.code;
    std::string reponse;
    // This function has one output zone, so the groups are joined in the order received; the
    // caller separates them by their numbers.
    for (const std::string& g : r.groupes)
        reponse += g;
    return RendreZone(reponse, zone, taille);
}

SSV_EXPORT std::uint16_t SSV_DechargerFSEPdT(const char*, const char*, const char*, const char* numeroPS,
                                             std::int16_t* nb, void** zones, std::uint32_t* tailles) {
    const fs::path lecteur = DossierLecteur();
    if (const auto f = ForcageListe(lecteur, "SSV_DechargerFSEPdT", nb, zones, tailles)) return *f;
    // The outputs must be checked before the unloading, because tla::DechargerPdT may secure
    // sheets and write them to disk. A call that could not receive the answer must not change the
    // reader's memory.
    if (!nb || *nb < 1 || !zones || !tailles) return kParametreIncorrect;
    const tla::Reponse r = tla::DechargerPdT(lecteur, Texte(numeroPS));
    if (r.code != 0) return r.code;
    // When there is no group to give back, the call succeeds with *nb set to 0 and no zone to
    // free.
    return RendreGroupes(r.groupes, nb, zones, tailles);
}

SSV_EXPORT std::uint16_t SSV_EffacerTLA(const char*, const char*, const char*, const char* numeroPS,
                                        const char* nature) {
    const fs::path lecteur = DossierLecteur();
    // A forced code returns before anything is erased, so a test can play a failed erasure and
    // find the memory intact.
    if (const auto f = CodeForce(lecteur, "SSV_EffacerTLA")) return *f;
    return tla::Effacer(lecteur, Texte(numeroPS), Texte(nature));
}

SSV_EXPORT std::uint16_t SSV_ChargerFSEPdT(const char*, const char* numeroPS, std::int16_t nbZonesEntree,
                                           void** zonesEntree, std::uint32_t* taillesEntree) {
    const fs::path lecteur = DossierLecteur();
    if (const auto f = CodeForce(lecteur, "SSV_ChargerFSEPdT")) return *f;
    if (nbZonesEntree != 1 || !zonesEntree || !taillesEntree || (!zonesEntree[0] && taillesEntree[0] > 0))
        return kParametreIncorrect;
    // The view points straight into the caller's zone, which has to stay valid until this call
    // returns. A null professional number is passed on as an empty text.
    return tla::ChargerPdT(
        lecteur, Texte(numeroPS),
        std::string_view(zonesEntree[0] ? static_cast<const char*>(zonesEntree[0]) : "", taillesEntree[0]));
}

SSV_EXPORT std::uint16_t SSV_ChargerAppli(const char*, std::int16_t nbZonesEntree, void** zonesEntree,
                                          std::uint32_t* taillesEntree) {
    const fs::path lecteur = DossierLecteur();
    if (const auto f = CodeForce(lecteur, "SSV_ChargerAppli")) return *f;
    // Only the shape of the call is checked here; the group and its version are judged by
    // tla::ChargerApplication.
    if (nbZonesEntree != 1 || !zonesEntree || !taillesEntree || (!zonesEntree[0] && taillesEntree[0] > 0))
        return kParametreIncorrect;
    return tla::ChargerApplication(
        lecteur,
        std::string_view(zonesEntree[0] ? static_cast<const char*>(zonesEntree[0]) : "", taillesEntree[0]));
}

// A care sheet made on the reader (group 73) back into its groups.
SSV_EXPORT std::uint16_t SSV_TraduireFSE(const char* entree, std::uint32_t longueur, void** zone,
                                         std::uint32_t* taille) {
    if (const auto f = Forcage(DossierLecteur(), "SSV_TraduireFSE", zone, taille)) return *f;
    // Checked before translating, so that an accepted call has somewhere to put its answer.
    if (!zone || !taille || (!entree && longueur > 0)) return kParametreIncorrect;
    const auto r = b2s::TraduireFSE(std::string_view(entree ? entree : "", longueur));
    if (r.code != 0) return r.code;
    return RendreZone(r.reponse, zone, taille);
}

SSV_EXPORT std::uint16_t SSV_DechargerBeneficiaires(const char*, const char*, const char*,
                                                    const char* numeroPS, std::int16_t* nb, void** zones,
                                                    std::uint32_t* tailles) {
    const fs::path lecteur = DossierLecteur();
    if (const auto f = ForcageListe(lecteur, "SSV_DechargerBeneficiaires", nb, zones, tailles)) return *f;
    if (!nb || *nb < 1 || !zones || !tailles) return kParametreIncorrect;
    const tla::Reponse r = tla::DechargerBeneficiaires(lecteur, Texte(numeroPS));
    if (r.code != 0) return r.code;
    // With fewer zones than groups, the last zone may mix the groups of several beneficiaries, so
    // the caller has to split it by group number and not by zone.
    return RendreGroupes(r.groupes, nb, zones, tailles);
}

SSV_EXPORT std::uint16_t SSV_DechargerFSETLA(const char*, const char*, const char*, const char* numeroPS,
                                             std::int16_t* nb, void** zones, std::uint32_t* tailles) {
    const fs::path lecteur = DossierLecteur();
    if (const auto f = ForcageListe(lecteur, "SSV_DechargerFSETLA", nb, zones, tailles)) return *f;
    // This repeats part of what RendreGroupes and RendreZones check, but it does so before the
    // reader's memory is read.
    if (!nb || *nb < 1 || !zones || !tailles) return kParametreIncorrect;
    const tla::Reponse r = tla::DechargerFSETLA(lecteur, Texte(numeroPS));
    if (r.code != 0) return r.code;
    return RendreGroupes(r.groupes, nb, zones, tailles);
}
