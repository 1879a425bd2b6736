// The card-services interface library: the only code that calls the
// SESAM-Vorara services library. Each export loads it by name, calls one
// SSV_ function, copies the output zone into the caller's byte string,
// gives the zone back and unloads the library; nothing survives a call.
#include "cardlib/InterfaceLexbrid.h"
#include "cardlib/ServicesSSV.h"

#include <dlfcn.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

// Turns each exported call into one call of a services function found by name at run time, and
// carries bytes between the caller's strings and the services' memory zones. An export builds a
// Services object, lets Preparer look the function up, then calls it directly or through UneZone
// (one output zone), ListeZones (up to eight zones joined) or AvecZoneEntree (input copied into a
// zone). A step that fails ends the export with its non-zero code. Function pointers and zones are
// usable only while the Services object lives, so copying and giving back come before the return.
#define LEXBRID_EXPORT extern "C" __attribute__((visibility("default")))

// Version and description of the library, as its file properties gave them.
extern "C" __attribute__((used, visibility("default"))) const char LexbridIdentite[] =
    "Lexbrid 1.30 - DLL Interface avec API GIE";

namespace {

// The services library's file: CARVONEL_SSV names another one (tests, or a
// real library installed elsewhere). By default it is looked for beside this
// library first, then by the usual search.
void* ChargerServices() {
    // An empty variable counts as unset. A name that is set is final: if it cannot be loaded the
    // result is null, with no fall back to the default library.
    const char* nom = std::getenv("CARVONEL_SSV");
    // RTLD_NOW resolves every function symbol at load time, so an incomplete library fails here
    // rather than in the middle of a call; RTLD_LOCAL keeps its symbols from serving libraries
    // loaded later.
    if (nom && *nom) return dlopen(nom, RTLD_NOW | RTLD_LOCAL);
    constexpr const char* kNom = "libssvw32.so";
    Dl_info info{};
    // The address of this very function tells dladdr which loaded file holds it, and so the folder
    // this library was loaded from, which need not be the program's.
    if (dladdr(reinterpret_cast<void*>(&ChargerServices), &info) && info.dli_fname) {
        std::string chemin(info.dli_fname);
        const auto barre = chemin.rfind('/');
        if (barre != std::string::npos) {
            // Everything after the last slash is replaced: /opt/x/liblexbrid.so becomes
            // /opt/x/libssvw32.so. A path without a slash names no folder and goes straight to the
            // usual search.
            chemin.replace(barre + 1, std::string::npos, kNom);
            if (void* p = dlopen(chemin.c_str(), RTLD_NOW | RTLD_LOCAL)) return p;
        }
    }
    return dlopen(kNom, RTLD_NOW | RTLD_LOCAL);
}

// Ties the loaded library to a scope: loaded by the constructor, closed by the destructor on every
// way out of an export. Declare it before anything taken from the library, and let no function
// pointer or zone outlive it.
class Services {
public:
    Services() : m_poignee(ChargerServices()) {}
    ~Services() {
        // dlclose must not be given a null handle, which is what a failed load leaves.
        if (m_poignee) dlclose(m_poignee);
    }
    // A copy would close the same handle twice, so copying is forbidden; the helpers take the
    // object by reference.
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    bool charge() const { return m_poignee != nullptr; }

    // Null means either that the library is not loaded or that it lacks the symbol; Preparer tests
    // charge() first to tell the two apart. Nothing checks that F matches the real function, so
    // the name and the type must be changed together.
    template <class F> F fonction(const char* nom) const {
        return m_poignee ? reinterpret_cast<F>(dlsym(m_poignee, nom)) : nullptr;
    }

private:
    void* m_poignee;
};

// Finds `nom` and the zone functions; a non-zero code when anything is missing.
template <class F> std::int32_t Preparer(const Services& s, const char* nom, F& f) {
    // Only `nom` itself is looked up here. The zone functions are looked up by ZoneEntree and
    // LibererZone when they are needed.
    if (!s.charge()) return lexbrid::kBibliothequeAbsente;
    f = s.fonction<F>(nom);
    if (!f) return lexbrid::kFonctionAbsente;
    return 0;
}

// Replaces the caller's string with the zone's bytes and one byte of value 0.
// False when the memory for it cannot be obtained (the string is then kept).
bool RemplacerParZone(ChaineOctets* sortie, const void* zone, std::uint32_t taille) {
    // A caller that passes no handle wants no data, which counts as success.
    if (!sortie) return true;
    // The recorded length includes the closing zero: a zone of 5 bytes gives a string of length 6
    // in a block of 4 + 6 + 2 = 12 bytes. The bound keeps taille + 1 and the block size from
    // wrapping in 32 bits.
    ChaineOctets nouvelle = taille < 0xFFFFFFF0u ? AllouerChaineOctets(nullptr, taille + 1) : nullptr;
    if (!nouvelle) return false;
    // The new string starts zeroed, so a null zone with a non-zero size gives that many zeros.
    if (taille && zone) std::memcpy(nouvelle, zone, taille);
    nouvelle[taille] = '\0';
    // The old string is freed only once the new one is complete, which is why a failed allocation
    // leaves the caller's handle valid.
    LibererChaineOctets(*sortie);
    *sortie = nouvelle;
    return true;
}

// Gives a zone back; a library without the zone function keeps it (it cannot
// be freed by anyone else).
void LibererZone(const Services& s, void* zone) {
    if (!zone) return;
    // The zone must go back through the services' own function, since this library does not know
    // how it was allocated; free() would not do.
    if (auto liberer = s.fonction<SSV_LibererZoneMem_t>("SSV_LibererZoneMem")) liberer(zone);
}

// Common path of the one-zone exports: call, copy on the accepted codes,
// give the zone back.
template <class Appel>
std::int32_t UneZone(const Services& s, ChaineOctets* sortie, Appel appel, bool accepteF001 = false) {
    // Both start at zero, so a call that succeeds without setting them gives a string holding just
    // the closing zero.
    void* zone = nullptr;
    std::uint32_t taille = 0;
    std::int32_t code = appel(&zone, &taille);
    // On any other code the caller's string stays as it was, so its content means something only
    // after an accepted code.
    if (code == 0 || (accepteF001 && code == ssv::kCarteCPSAbsente)) {
        // A success whose data cannot be handed back is not a success.
        if (!RemplacerParZone(sortie, zone, taille)) code = lexbrid::kMemoireListe;
        // Done after the copy, and also when the copy failed, because the zone is no longer needed
        // in either case.
        LibererZone(s, zone);
    }
    return code;
}

// An input zone holding a copy of the caller's bytes.
std::int32_t ZoneEntree(const Services& s, const char* donnees, std::int32_t longueur, void*& zone) {
    zone = nullptr;
    // Checked before the cast below, which would turn -1 into a request for 4294967295 bytes.
    if (longueur < 0) return lexbrid::kLongueurIncorrecte;
    auto allouer = s.fonction<SSV_AllouerZoneMem_t>("SSV_AllouerZoneMem");
    if (!allouer) return lexbrid::kFonctionAbsente;
    // Kept unsigned on 16 bits so that it widens without a sign: 0xF001 is returned as 61441, not
    // -4095.
    const std::uint16_t code = allouer(&zone, static_cast<std::uint32_t>(longueur));
    if (code != 0 || !zone) {
        // Reset so that the caller never holds a pointer from a failed request. A success code
        // with a null zone is also a failure and gets this library's own code.
        zone = nullptr;
        return code != 0 ? code : lexbrid::kZoneEntreeImpossible;
    }
    if (longueur > 0 && donnees) std::memcpy(zone, donnees, static_cast<std::size_t>(longueur));
    return 0;
}

// Common path of the zone-list exports.
template <class Appel>
std::int32_t ListeZones(const Services& s, ChaineOctets* sortie, std::int16_t* nb, Appel appel) {
    // Eight is the room given to the service: *nb carries it in, then is read back as the number
    // of zones filled. Changing it means changing both arrays, the value put in *nb and the limit
    // applied after the call.
    std::array<void*, 8> zones{};
    std::array<std::uint32_t, 8> tailles{};
    *nb = 8;
    std::int32_t code = appel(nb, zones.data(), tailles.data());
    // Nothing is joined on a non-zero code and the caller's string is untouched; *nb then holds
    // whatever the call left there.
    if (code != 0) return code;
    // The count read back is held between 0 and 8 so that the loops stay inside the arrays: 12 is
    // read as 8, -1 as 0. The caller's *nb itself is not corrected.
    const int n = *nb <= 0 ? 0 : (*nb > 8 ? 8 : *nb);
    // Summed on 64 bits because eight 32-bit sizes can exceed 32 bits; a total too large for one
    // string ends as kMemoireListe.
    std::uint64_t total = 0;
    for (int i = 0; i < n; ++i)
        total += tailles[static_cast<std::size_t>(i)];
    // Unlike RemplacerParZone, no closing zero is counted: zones of 3 and 4 bytes give a length of
    // 7. With no zones the caller gets an empty string in place of the old one.
    ChaineOctets jointe =
        total <= 0xFFFFFFF0u ? AllouerChaineOctets(nullptr, static_cast<std::uint32_t>(total)) : nullptr;
    if (!jointe) {
        code = lexbrid::kMemoireListe;
    } else {
        std::size_t p = 0;
        for (int i = 0; i < n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            // The offset moves on even when a zone is null. With sizes 3, 2 and 4 and a null
            // second zone, the copies start at 0 and 5 and bytes 3 and 4 stay zero, so later zones
            // keep their place.
            if (tailles[k] && zones[k]) std::memcpy(jointe + p, zones[k], tailles[k]);
            p += tailles[k];
        }
        if (sortie) {
            LibererChaineOctets(*sortie);
            *sortie = jointe;
        } else {
            // Without a handle to store it in, the joined string has no owner and must be freed
            // here.
            LibererChaineOctets(jointe);
        }
    }
    // Only the first zone of a list is given back, as the services expect.
    LibererZone(s, zones[0]);
    return code;
}

// Shared body of the unloading exports, which differ only in the service name. The zone count
// stays in a local, so the caller receives the joined bytes without knowing how many zones they
// came from.
template <class F>
std::int32_t ExportDecharger(const char* nom, const char* ps, const char* sv, const char* code,
                             const char* numeroPS, ChaineOctets* sortie) {
    Services s;
    F f = nullptr;
    if (const auto rc = Preparer(s, nom, f)) return rc;
    std::int16_t nb = 0;
    return ListeZones(s, sortie, &nb, [&](std::int16_t* n, void** z, std::uint32_t* t) {
        return f(ps, sv, code, numeroPS, n, z, t);
    });
}

// Exports whose input goes through a zone of the services library.
template <class Appel>
std::int32_t AvecZoneEntree(const Services& s, const char* donnees, std::int32_t longueur, Appel appel) {
    void* zone = nullptr;
    // No clean-up is needed on this return: ZoneEntree leaves the zone null when it fails.
    if (const auto rc = ZoneEntree(s, donnees, longueur, zone)) return rc;
    auto taille = static_cast<std::uint32_t>(longueur);
    const std::int32_t code = appel(&zone, &taille);
    // The input zone is given back whatever the service answered, and the service's code is
    // returned unchanged.
    LibererZone(s, zone);
    return code;
}

} // namespace

// Pattern of the exports with one output zone: load, look up, then let UneZone run the call. The
// last parameter has no name because its value is not used.
LEXBRID_EXPORT std::int32_t Lire_CPS(const char* ressourcePS, const char* ressourceSV,
                                     const char* codePorteur, ChaineOctets* sortie, std::int32_t) {
    Services s;
    SSV_LireCartePS_t f = nullptr;
    if (const auto rc = Preparer(s, "SSV_LireCartePS", f)) return rc;
    return UneZone(s, sortie, [&](void** z, std::uint32_t* t) {
        return f(ressourcePS, ressourceSV, codePorteur, z, t);
    });
}

LEXBRID_EXPORT std::int32_t Lire_Vorara(const char* ressourceSV, const char* groupes, std::int32_t longueur,
                                        ChaineOctets* sortie, std::int32_t) {
    // Refused before the library is loaded, so a negative length is reported even where the
    // services are missing.
    if (longueur < 0) return lexbrid::kLongueurIncorrecte;
    Services s;
    SSV_LireVORARA_t f = nullptr;
    if (const auto rc = Preparer(s, "SSV_LireVORARA", f)) return rc;
    return UneZone(s, sortie, [&](void** z, std::uint32_t* t) {
        return f(ressourceSV, groupes, static_cast<std::uint32_t>(longueur), z, t);
    });
}

LEXBRID_EXPORT std::int32_t Formater_FSE(const char* ressourcePS, const char* ressourceSV,
                                         const char* codePorteur, const char* mode, const char* groupes,
                                         std::int32_t longueur, ChaineOctets* sortie, std::int32_t) {
    if (longueur < 0) return lexbrid::kLongueurIncorrecte;
    Services s;
    SSV_FormaterFSE_t f = nullptr;
    if (const auto rc = Preparer(s, "SSV_FormaterFSE", f)) return rc;
    // Only the first character of the mode travels.
    const char m = mode ? mode[0] : '\0';
    // A null mode reaches the service as the character of value 0.
    return UneZone(s, sortie, [&](void** z, std::uint32_t* t) {
        return f(ressourcePS, ressourceSV, codePorteur, m, groupes, static_cast<std::uint32_t>(longueur), z,
                 t);
    });
}

LEXBRID_EXPORT std::int32_t Formater_LOT(const char* ressourcePS, const char* ressourceSV,
                                         const char* codePorteur, std::int32_t nbZonesEntree,
                                         const char* donnees, std::int32_t longueur, std::int16_t* nbZones,
                                         ChaineOctets* sortie, std::int32_t) {
    // No length test comes first here: ZoneEntree makes it, after the look-up. With the library
    // missing, a negative length therefore gives kBibliothequeAbsente, not kLongueurIncorrecte.
    Services s;
    SSV_FormaterLot_t f = nullptr;
    if (const auto rc = Preparer(s, "SSV_FormaterLot", f)) return rc;
    void* zoneEntree = nullptr;
    if (const auto rc = ZoneEntree(s, donnees, longueur, zoneEntree)) return rc;
    std::uint32_t tailleEntree = static_cast<std::uint32_t>(longueur);
    std::int16_t compteLocal = 0;
    // ListeZones writes through this pointer without testing it, so a caller that does not want
    // the count gets a local in its place.
    std::int16_t* nb = nbZones ? nbZones : &compteLocal;
    const std::int32_t code = ListeZones(s, sortie, nb, [&](std::int16_t* n, void** z, std::uint32_t* t) {
        return f(ressourcePS, ressourceSV, codePorteur, static_cast<std::int16_t>(nbZonesEntree), &zoneEntree,
                 &tailleEntree, n, z, t);
    });
    // Given back after the output has been joined, on success and failure alike, while `s` still
    // keeps the library loaded.
    LibererZone(s, zoneEntree);
    return code;
}

// The input goes to the service straight from the caller's buffer; only the output uses a zone.
LEXBRID_EXPORT std::int32_t Formater_Fichier(const char* entree, std::int32_t longueur, ChaineOctets* sortie,
                                             std::int32_t) {
    if (longueur < 0) return lexbrid::kLongueurIncorrecte;
    Services s;
    SSV_FormaterFichier_t f = nullptr;
    if (const auto rc = Preparer(s, "SSV_FormaterFichier", f)) return rc;
    return UneZone(s, sortie, [&](void** z, std::uint32_t* t) {
        return f(entree, static_cast<std::uint32_t>(longueur), z, t);
    });
}

LEXBRID_EXPORT std::int32_t Lire_Config(ChaineOctets* sortie, std::int32_t) {
    Services s;
    SSV_LireConfig_t f = nullptr;
    if (const auto rc = Preparer(s, "SSV_LireConfig", f)) return rc;
    return UneZone(s, sortie, [&](void** z, std::uint32_t* t) { return f(z, t); });
}

LEXBRID_EXPORT std::int32_t Traduire_ARL(std::int32_t nbZonesEntree, const char* entree,
                                         std::int32_t longueur, ChaineOctets* sortie, std::int32_t) {
    if (longueur < 0) return lexbrid::kLongueurIncorrecte;
    Services s;
    SSV_TraduireARL_t f = nullptr;
    if (const auto rc = Preparer(s, "SSV_TraduireARL", f)) return rc;
    // The caller's own buffer and length, as arrays of one element.
    void* zones[1] = {const_cast<char*>(entree)};
    std::uint32_t tailles[1] = {static_cast<std::uint32_t>(longueur)};
    return UneZone(s, sortie, [&](void** z, std::uint32_t* t) {
        return f(static_cast<std::int16_t>(nbZonesEntree), zones, tailles, z, t);
    });
}

LEXBRID_EXPORT std::int32_t Charger_Lecteur(const char* ressourceSV, std::int32_t nbZonesEntree,
                                            const char* donnees, std::int32_t longueur) {
    if (longueur < 0) return lexbrid::kLongueurIncorrecte;
    Services s;
    SSV_ChargerLecteur_t f = nullptr;
    if (const auto rc = Preparer(s, "SSV_ChargerLecteur", f)) return rc;
    // The caller's bytes are passed without a copy, unlike Charger_Appli, which goes through a
    // zone. The const_cast only fits the pointer type the service takes.
    void* zones[1] = {const_cast<char*>(donnees)};
    std::uint32_t tailles[1] = {static_cast<std::uint32_t>(longueur)};
    return f(ressourceSV, static_cast<std::int16_t>(nbZonesEntree), zones, tailles);
}

LEXBRID_EXPORT std::int32_t InitTrace(const char* valeur1, const char* valeur2, const char* valeur3,
                                      const char* valeur4) {
    Services s;
    SSV_InitTrace_t f = nullptr;
    if (const auto rc = Preparer(s, "SSV_InitTrace", f)) return rc;
    return f(valeur1, valeur2, valeur3, valeur4);
}

// The one export that passes true to UneZone: on kCarteCPSAbsente the caller gets that non-zero
// code together with fresh data, so here a non-zero code does not always mean that the string is
// unchanged.
LEXBRID_EXPORT std::int32_t Lire_Droits(const char* ressourcePS, const char* ressourceSV,
                                        const char* codePorteur, const char* dateConsultation,
                                        ChaineOctets* sortie, std::int32_t) {
    Services s;
    SSV_LireDroitsVorara_t f = nullptr;
    if (const auto rc = Preparer(s, "SSV_LireDroitsVorara", f)) return rc;
    // Without a professional's card the services still answer the rights.
    return UneZone(
        s, sortie,
        [&](void** z, std::uint32_t* t) {
            return f(ressourcePS, ressourceSV, codePorteur, dateConsultation, z, t);
        },
        true);
}

LEXBRID_EXPORT std::int32_t Maj_DateLecteur(const char* ressourceSV, const char* dateHeure, std::int32_t) {
    Services s;
    SSV_MajDateLecteur_t f = nullptr;
    if (const auto rc = Preparer(s, "SSV_MajDateLecteur", f)) return rc;
    return f(ressourceSV, dateHeure);
}

// The service writes straight into the caller's buffer and no size travels with it, so the caller
// must provide all the room the answer needs.
LEXBRID_EXPORT std::int32_t Lire_DateLecteur(const char* ressourceSV, char* tampon, std::int32_t) {
    Services s;
    SSV_LireDateLecteur_t f = nullptr;
    if (const auto rc = Preparer(s, "SSV_LireDateLecteur", f)) return rc;
    return f(ressourceSV, tampon);
}

LEXBRID_EXPORT std::int32_t IdentifierTLA(const char* ressourceSV, const char* version, ChaineOctets* sortie,
                                          std::int32_t) {
    Services s;
    SSV_IdentifierTLA_t f = nullptr;
    if (const auto rc = Preparer(s, "SSV_IdentifierTLA", f)) return rc;
    return UneZone(s, sortie, [&](void** z, std::uint32_t* t) { return f(ressourceSV, version, z, t); });
}

LEXBRID_EXPORT std::int32_t DechargerBeneficiaires(const char* ressourcePS, const char* ressourceSV,
                                                   const char* codePorteur, const char* numeroPS,
                                                   ChaineOctets* sortie, std::int32_t) {
    return ExportDecharger<SSV_Decharger_t>("SSV_DechargerBeneficiaires", ressourcePS, ressourceSV,
                                            codePorteur, numeroPS, sortie);
}

LEXBRID_EXPORT std::int32_t Charger_FSE_PDT(const char* ressourceSV, const char* numeroPS,
                                            std::int32_t nbZonesEntree, const char* donnees,
                                            std::int32_t longueur) {
    Services s;
    SSV_ChargerFSEPdT_t f = nullptr;
    if (const auto rc = Preparer(s, "SSV_ChargerFSEPdT", f)) return rc;
    // The lambda receives the address of the zone and of its length, which serve the service as
    // arrays of one element.
    return AvecZoneEntree(s, donnees, longueur, [&](void** zone, std::uint32_t* taille) {
        return f(ressourceSV, numeroPS, static_cast<std::int16_t>(nbZonesEntree), zone, taille);
    });
}

LEXBRID_EXPORT std::int32_t DechargerFSE_PDT(const char* ressourcePS, const char* ressourceSV,
                                             const char* codePorteur, const char* numeroPS,
                                             ChaineOctets* sortie, std::int32_t) {
    return ExportDecharger<SSV_Decharger_t>("SSV_DechargerFSEPdT", ressourcePS, ressourceSV, codePorteur,
                                            numeroPS, sortie);
}

LEXBRID_EXPORT std::int32_t DechargerFSE_TLA(const char* ressourcePS, const char* ressourceSV,
                                             const char* codePorteur, const char* numeroPS,
                                             ChaineOctets* sortie, std::int32_t) {
    return ExportDecharger<SSV_Decharger_t>("SSV_DechargerFSETLA", ressourcePS, ressourceSV, codePorteur,
                                            numeroPS, sortie);
}

LEXBRID_EXPORT std::int32_t Traduire_FSE(const char* entree, std::int32_t longueur, ChaineOctets* sortie,
                                         std::int32_t) {
    if (longueur < 0) return lexbrid::kLongueurIncorrecte;
    Services s;
    SSV_TraduireFSE_t f = nullptr;
    if (const auto rc = Preparer(s, "SSV_TraduireFSE", f)) return rc;
    return UneZone(s, sortie, [&](void** z, std::uint32_t* t) {
        return f(entree, static_cast<std::uint32_t>(longueur), z, t);
    });
}

LEXBRID_EXPORT std::int32_t Effacer_TLA(const char* ressourcePS, const char* ressourceSV,
                                        const char* codePorteur, const char* numeroPS, const char* nature) {
    Services s;
    SSV_EffacerTLA_t f = nullptr;
    if (const auto rc = Preparer(s, "SSV_EffacerTLA", f)) return rc;
    return f(ressourcePS, ressourceSV, codePorteur, numeroPS, nature);
}

// As in Charger_FSE_PDT, the input is copied into a zone and a negative length is refused only
// after the function has been found. Nothing comes back but the code.
LEXBRID_EXPORT std::int32_t Charger_Appli(const char* ressourceSV, std::int32_t nbZonesEntree,
                                          const char* donnees, std::int32_t longueur) {
    Services s;
    SSV_ChargerAppli_t f = nullptr;
    if (const auto rc = Preparer(s, "SSV_ChargerAppli", f)) return rc;
    return AvecZoneEntree(s, donnees, longueur, [&](void** zone, std::uint32_t* taille) {
        return f(ressourceSV, static_cast<std::int16_t>(nbZonesEntree), zone, taille);
    });
}
