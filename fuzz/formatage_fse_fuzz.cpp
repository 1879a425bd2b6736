// Any bytes as a care-sheet buffer through the simulated formatting, in
// every mode (the first byte chooses it): none may read out of the buffer,
// and an accepted sheet must give a well-made answer, the same twice.
#include "CarteCPSFuzz.h"
#include "Verification.h"
#include "foundation/CodageGroupes.h"
#include "standins/ssv/FormatB2S.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The family's card of the test cards, enough of it for the checks against
// the sheet.
const std::string kVorara =
    groupes::CoderGroupeChamps(40,
                               {"1", "0000000123", "A", "1750175123456", "14", "01", "751", "0123", "10"}) +
    groupes::CoderGroupeChamps(41, {"DURAND", "DURAND", "PIERRE", "", "19750115", "1", "0", "", "", "0"});

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t taille) {
    if (taille == 0) return 0;
    const char mode = static_cast<char>('0' + data[0] % 4);
    const std::string_view tampon(reinterpret_cast<const char*>(data) + 1, taille - 1);

    const auto cps = groupes::DecouperStrict(kCPS);
    const auto vorara = groupes::DecouperStrict(kVorara);
    const b2s::CartesFSE cartes{&cps, &vorara};
    const auto r = b2s::FormaterFSE(tampon, mode, cartes);
    if (r.code != 0) {
        Verifier(r.reponse.empty());
        return 0;
    }

    const auto reponse = groupes::DecouperStrict(r.reponse);
    Verifier(reponse.valide && reponse.groupes.size() == 2);
    Verifier(reponse.groupes[0].numero == 6 && reponse.groupes[0].champs.size() == 1);
    Verifier(reponse.groupes[1].numero == 7 && reponse.groupes[1].champs.size() == 1);
    const std::string_view cle = reponse.groupes[0].champs[0];
    const std::string_view facture = reponse.groupes[1].champs[0];
    Verifier(cle.size() == 24);
    Verifier(facture.size() % b2s::kTailleEnregistrement == 0);
    const std::size_t n = facture.size() / b2s::kTailleEnregistrement;
    Verifier(n >= 6 && n <= b2s::kEnregistrementsMaxi);
    Verifier(facture.substr(0, 3) == "100" && facture.substr(35, 24) == cle);
    Verifier(facture.substr(facture.size() - 128, 3) == "190");
    Verifier(b2s::Sceau(facture.substr(0, facture.size() - 8)) == facture.substr(facture.size() - 8));
    for (const char c : facture)
        Verifier(static_cast<unsigned char>(c) >= 0x20);

    Verifier(b2s::FormaterFSE(tampon, mode, cartes).reponse == r.reponse);
    return 0;
}
