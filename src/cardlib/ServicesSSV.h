#pragma once
// Functions of the SESAM-Vorara services library as the card-services
// interface library calls them. Our simulated library (libssvw32.so)
// implements them; a real library with the same exports could replace it.
// Every function returns a 16-bit status, 0 for success. Output zones are
// allocated by the function and given back with SSV_LibererZoneMem; input
// zones come from SSV_AllouerZoneMem.
#include <cstdint>

extern "C" {

using SSV_AllouerZoneMem_t = std::uint16_t (*)(void** zone, std::uint32_t taille);
using SSV_LibererZoneMem_t = std::uint16_t (*)(void* zone);
using SSV_LireCartePS_t = std::uint16_t (*)(const char* ressourcePS, const char* ressourceSV,
                                            const char* codePorteur, void** zone, std::uint32_t* taille);
using SSV_LireVORARA_t = std::uint16_t (*)(const char* ressourceSV, const char* groupes,
                                           std::uint32_t longueur, void** zone, std::uint32_t* taille);
using SSV_FormaterFSE_t = std::uint16_t (*)(const char* ressourcePS, const char* ressourceSV,
                                            const char* codePorteur, char mode, const char* groupes,
                                            std::uint32_t longueur, void** zone, std::uint32_t* taille);
using SSV_FormaterLot_t = std::uint16_t (*)(const char* ressourcePS, const char* ressourceSV,
                                            const char* codePorteur, std::int16_t nbZonesEntree,
                                            void** zonesEntree, std::uint32_t* taillesEntree,
                                            std::int16_t* nbZonesSortie, void** zonesSortie,
                                            std::uint32_t* taillesSortie);
using SSV_FormaterFichier_t = std::uint16_t (*)(const char* entree, std::uint32_t longueur, void** zone,
                                                std::uint32_t* taille);
using SSV_LireConfig_t = std::uint16_t (*)(void** zone, std::uint32_t* taille);
using SSV_TraduireARL_t = std::uint16_t (*)(std::int16_t nbZonesEntree, void** zonesEntree,
                                            std::uint32_t* taillesEntree, void** zone, std::uint32_t* taille);
using SSV_ChargerLecteur_t = std::uint16_t (*)(const char* ressourceSV, std::int16_t nbZonesEntree,
                                               void** zonesEntree, std::uint32_t* taillesEntree);
using SSV_InitTrace_t = std::uint16_t (*)(const char* valeur1, const char* valeur2, const char* valeur3,
                                          const char* valeur4);
using SSV_LireDroitsVorara_t = std::uint16_t (*)(const char* ressourcePS, const char* ressourceSV,
                                                 const char* codePorteur, const char* dateConsultation,
                                                 void** zone, std::uint32_t* taille);
using SSV_MajDateLecteur_t = std::uint16_t (*)(const char* ressourceSV, const char* dateHeure);
// Writes the reader's date and time "YYYYMMDDHHNN" into the caller's text,
// never beyond that text's own length.
using SSV_LireDateLecteur_t = std::uint16_t (*)(const char* ressourceSV, char* tampon);
using SSV_IdentifierTLA_t = std::uint16_t (*)(const char* ressourceSV, const char* version, void** zone,
                                              std::uint32_t* taille);
using SSV_Decharger_t = std::uint16_t (*)(const char* ressourcePS, const char* ressourceSV,
                                          const char* codePorteur, const char* numeroPS,
                                          std::int16_t* nbZonesSortie, void** zonesSortie,
                                          std::uint32_t* taillesSortie);
using SSV_ChargerFSEPdT_t = std::uint16_t (*)(const char* ressourceSV, const char* numeroPS,
                                              std::int16_t nbZonesEntree, void** zonesEntree,
                                              std::uint32_t* taillesEntree);
using SSV_TraduireFSE_t = std::uint16_t (*)(const char* entree, std::uint32_t longueur, void** zone,
                                            std::uint32_t* taille);
using SSV_EffacerTLA_t = std::uint16_t (*)(const char* ressourcePS, const char* ressourceSV,
                                           const char* codePorteur, const char* numeroPS, const char* nature);
using SSV_ChargerAppli_t = std::uint16_t (*)(const char* ressourceSV, std::int16_t nbZonesEntree,
                                             void** zonesEntree, std::uint32_t* taillesEntree);
}

// Return codes of the simulated reader (the real library has its own; the
// program reports any non-zero code through its error-text table).
namespace ssv {
inline constexpr std::uint16_t kCarteCPSAbsente = 0xF001;
inline constexpr std::uint16_t kCarteVoraraAbsente = 0xF002;
inline constexpr std::uint16_t kCodePorteurFaux = 0xF004;
inline constexpr std::uint16_t kCarteCPSBloquee = 0xF005;
inline constexpr std::uint16_t kParametreIncorrect = 0xF010;
inline constexpr std::uint16_t kCarteIllisible = 0xF011;
// The portable reader: absent or not configured (no tla/identite.ini).
inline constexpr std::uint16_t kLecteurPortableAbsent = 0xF012;
inline constexpr std::uint16_t kFonctionDroitsAbsente = 0xF022;
// Care-sheet formatting: the Vorara card is missing or is not the sheet's
// beneficiary's; the CPS has no situation of the sheet's billing number that
// may sign care sheets.
inline constexpr std::uint16_t kCarteVoraraNonConforme = 0xF023;
inline constexpr std::uint16_t kCarteCPSNonConforme = 0xF024;
inline constexpr std::uint16_t kTelechargementRefuse = 0xF033;
// The same refusal by a multi-application portable reader.
inline constexpr std::uint16_t kTelechargementRefuseMulti = 0xF093;
inline constexpr std::uint16_t kFonctionNonDisponible = 0xF0F0;
inline constexpr std::uint16_t kMemoireInsuffisante = 0xF0F1;
// Lot formatting: an invoice that does not parse or whose seal is wrong; an
// invoice of another grouping key; a count of invoices other than announced;
// one FSE twice; a signature the lot's class does not allow; a secured lot
// called without the card.
inline constexpr std::uint16_t kFactureAlteree = 0xF201;
inline constexpr std::uint16_t kFactureHorsLot = 0xF202;
inline constexpr std::uint16_t kNombreFacturesIncoherent = 0xF203;
inline constexpr std::uint16_t kFactureEnDouble = 0xF204;
inline constexpr std::uint16_t kSecurisationIncompatible = 0xF205;
inline constexpr std::uint16_t kLotSecuriseSansCarte = 0xF206;
// More records in an invoice, or invoices in a lot, than the layout can
// count; a lot record too large.
inline constexpr std::uint16_t kTailleMaximale = 0xF207;
// A sheet loaded into the portable reader that is not a visit sheet waiting
// for it (its signature type is not "P").
inline constexpr std::uint16_t kFSENonPrepareeTLA = 0xF208;
// The reader folder could not be written.
inline constexpr std::uint16_t kErreurInterne = 0xFF01;
} // namespace ssv
