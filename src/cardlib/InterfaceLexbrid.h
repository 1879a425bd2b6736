#pragma once
// The exports of the card-services interface library (liblexbrid.so) and the
// byte string they hand back. The program binds each export by name at its
// first call in a run; the library loads the services library by name for
// each call and unloads it before returning.
#include <cstdint>
#include <cstdlib>
#include <cstring>

// A byte string crossing the library boundary, the automation string of the
// old platform: one block from malloc holding a 32-bit length, the bytes and
// two NUL bytes; the handle points at the bytes. An export that hands back
// data frees the string the handle held and stores a new one; the caller owns
// and frees it. Both sides use the malloc of the one process.
using ChaineOctets = char*;

inline ChaineOctets AllouerChaineOctets(const char* octets, std::uint32_t longueur) {
    auto* bloc = static_cast<char*>(std::malloc(sizeof(std::uint32_t) + std::size_t{longueur} + 2));
    if (!bloc) return nullptr;
    std::memcpy(bloc, &longueur, sizeof longueur);
    char* donnees = bloc + sizeof longueur;
    // Without bytes to copy the string starts zeroed, never with stale memory.
    if (longueur && octets)
        std::memcpy(donnees, octets, longueur);
    else if (longueur)
        std::memset(donnees, 0, longueur);
    donnees[longueur] = '\0';
    donnees[longueur + 1] = '\0';
    return donnees;
}

inline void LibererChaineOctets(ChaineOctets chaine) {
    if (chaine) std::free(chaine - sizeof(std::uint32_t));
}

inline std::uint32_t LongueurChaineOctets(ChaineOctets chaine) {
    if (!chaine) return 0;
    std::uint32_t n = 0;
    std::memcpy(&n, chaine - sizeof n, sizeof n);
    return n;
}

// Codes of the interface library itself (the others are the services
// library's own, passed on unchanged).
namespace lexbrid {
// Memory to join a zone list could not be obtained.
inline constexpr std::int32_t kMemoireListe = 0xF801;
// The services library could not be loaded.
inline constexpr std::int32_t kBibliothequeAbsente = 0xF802;
// The services library does not export the function.
inline constexpr std::int32_t kFonctionAbsente = 0xF803;
// An input zone could not be obtained.
inline constexpr std::int32_t kZoneEntreeImpossible = 0xF804;
// A negative length was given.
inline constexpr std::int32_t kLongueurIncorrecte = 0xF805;
} // namespace lexbrid

extern "C" {
// Every export returns the 16-bit code of the services function, widened
// (0 to 65535), or one of the library's own codes above. `drapeau` is
// reserved: the program always passes 0.
using Lire_CPS_t = std::int32_t (*)(const char* ressourcePS, const char* ressourceSV, const char* codePorteur,
                                    ChaineOctets* sortie, std::int32_t drapeau);
using Lire_Vorara_t = std::int32_t (*)(const char* ressourceSV, const char* groupes, std::int32_t longueur,
                                       ChaineOctets* sortie, std::int32_t drapeau);
using Formater_FSE_t = std::int32_t (*)(const char* ressourcePS, const char* ressourceSV,
                                        const char* codePorteur, const char* mode, const char* groupes,
                                        std::int32_t longueur, ChaineOctets* sortie, std::int32_t drapeau);
using Formater_LOT_t = std::int32_t (*)(const char* ressourcePS, const char* ressourceSV,
                                        const char* codePorteur, std::int32_t nbZonesEntree,
                                        const char* donnees, std::int32_t longueur, std::int16_t* nbZones,
                                        ChaineOctets* sortie, std::int32_t drapeau);
using Formater_Fichier_t = std::int32_t (*)(const char* entree, std::int32_t longueur, ChaineOctets* sortie,
                                            std::int32_t drapeau);
using Lire_Config_t = std::int32_t (*)(ChaineOctets* sortie, std::int32_t drapeau);
using Traduire_ARL_t = std::int32_t (*)(std::int32_t nbZonesEntree, const char* entree, std::int32_t longueur,
                                        ChaineOctets* sortie, std::int32_t drapeau);
using Charger_Lecteur_t = std::int32_t (*)(const char* ressourceSV, std::int32_t nbZonesEntree,
                                           const char* donnees, std::int32_t longueur);
using InitTrace_t = std::int32_t (*)(const char* valeur1, const char* valeur2, const char* valeur3,
                                     const char* valeur4);
using Lire_Droits_t = std::int32_t (*)(const char* ressourcePS, const char* ressourceSV,
                                       const char* codePorteur, const char* dateConsultation,
                                       ChaineOctets* sortie, std::int32_t drapeau);
using Maj_DateLecteur_t = std::int32_t (*)(const char* ressourceSV, const char* dateHeure,
                                           std::int32_t ignore);
using Lire_DateLecteur_t = std::int32_t (*)(const char* ressourceSV, char* tampon, std::int32_t ignore);
using IdentifierTLA_t = std::int32_t (*)(const char* ressourceSV, const char* version, ChaineOctets* sortie,
                                         std::int32_t drapeau);
using Decharger_t = std::int32_t (*)(const char* ressourcePS, const char* ressourceSV,
                                     const char* codePorteur, const char* numeroPS, ChaineOctets* sortie,
                                     std::int32_t drapeau);
using Charger_FSE_PDT_t = std::int32_t (*)(const char* ressourceSV, const char* numeroPS,
                                           std::int32_t nbZonesEntree, const char* donnees,
                                           std::int32_t longueur);
using Traduire_FSE_t = std::int32_t (*)(const char* entree, std::int32_t longueur, ChaineOctets* sortie,
                                        std::int32_t drapeau);
using Effacer_TLA_t = std::int32_t (*)(const char* ressourcePS, const char* ressourceSV,
                                       const char* codePorteur, const char* numeroPS, const char* nature);
using Charger_Appli_t = std::int32_t (*)(const char* ressourceSV, std::int32_t nbZonesEntree,
                                         const char* donnees, std::int32_t longueur);
}
