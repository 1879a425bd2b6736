#pragma once
// The portable reader (TLA) of the simulated reader folder: its identity
// (tla/identite.ini) and its memory, one folder per professional it knows
// (tla/<billing number>/):
//   ps.ini                     [PS] TypeIdNational, IdNational: the CPS
//                              identity the reader signs with;
//   beneficiaires/<nom>.grp    a beneficiary read during visits (groups 40,
//                              41, 42, in the rights form of vorara.grp);
//   pdt/<FSE>.b2s              a visit sheet loaded from the workstation,
//                              replaced by its secured form when unloaded;
//   pdt/<FSE>.sec              that sheet secured on the reader: its date,
//                              YYYYMMDD, on the first line;
//   tla/<FSE>.g72              a care sheet made on the reader (group 72).
// Each function checks every item of the call before it changes anything,
// and writes every file beside it before renaming it into place. Codes are
// those of ServicesSSV.h; each answer is the groups it gives back, in order.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tla {

struct Reponse {
    std::uint16_t code = 0;
    std::vector<std::string> groupes;
};

// Group 65 of the reader, then one group 66 per professional it knows.
Reponse Identifier(const std::filesystem::path& lecteur);

// One group 71 per loaded sheet of the professional that the reader has
// secured, in FSE-number order; a sheet still of signature type "P" is
// secured once, and then always given back as it was stored.
Reponse DechargerPdT(const std::filesystem::path& lecteur, std::string_view numeroPS);

// The professional's beneficiaries read during visits: the groups 40, 41
// and 42 of each beneficiary file, in name order, unchanged.
Reponse DechargerBeneficiaires(const std::filesystem::path& lecteur, std::string_view numeroPS);

// The care sheets made on the reader: the group 72 of each sheet file, in
// name order, unchanged.
Reponse DechargerFSETLA(const std::filesystem::path& lecteur, std::string_view numeroPS);

// Erases one kind of the professional's memory: "BEN", "PDT" or "TLA".
std::uint16_t Effacer(const std::filesystem::path& lecteur, std::string_view numeroPS,
                      std::string_view nature);

// Stores the visit sheets of `tampon` (groups 70: grouping key, invoice)
// for the professional.
std::uint16_t ChargerPdT(const std::filesystem::path& lecteur, std::string_view numeroPS,
                         std::string_view tampon);

// A new application: one group 51 whose version must be above the
// installed one ("0000" forces it).
std::uint16_t ChargerApplication(const std::filesystem::path& lecteur, std::string_view tampon);

} // namespace tla
