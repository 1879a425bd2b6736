// Any bytes as a lot buffer or a file buffer through the simulated
// formatting (the first byte chooses: lot with the card, lot without,
// file): none may read out of the buffer, and an accepted buffer must give
// well-made answer groups, the same twice.
#include "CarteCPSFuzz.h"
#include "Verification.h"
#include "foundation/CodageGroupes.h"
#include "standins/ssv/FormatB2S.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// An empty text is refused separately because 0 leaves no remainder either, so the modulo alone
// would take it for whole records.
bool EnregistrementsEntiers(std::string_view t) {
    return !t.empty() && t.size() % b2s::kTailleEnregistrement == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t taille) {
    if (taille == 0) return 0;
    // The first byte only picks the route and stays out of the buffer: 5 gives 5 % 3 = 2, the file
    // route. An input of one byte tests an empty buffer.
    const int choix = data[0] % 3;
    const std::string_view tampon(reinterpret_cast<const char*>(data) + 1, taille - 1);

    if (choix == 2) {
        const auto r = b2s::FormaterFichier(tampon);
        if (r.code != 0) {
            Verifier(r.reponse.empty());
            return 0;
        }
        const auto d = groupes::DecouperStrict(r.reponse);
        Verifier(d.valide && d.groupes.size() == 2 && d.groupes[0].numero == 20 && d.groupes[1].numero == 21);
        Verifier(d.groupes[0].champs.size() == 1 && d.groupes[0].champs[0].size() == 128);
        Verifier(d.groupes[1].champs.size() == 1 && d.groupes[1].champs[0].size() == 128);
        // A second run on the same bytes must match, which would expose a result that depends on
        // state kept from the first.
        Verifier(b2s::FormaterFichier(tampon).reponse == r.reponse);
        return 0;
    }

    const auto cps = groupes::DecouperStrict(kCPS);
    // A null pointer stands for a lot without the card.
    const groupes::Decoupage* carte = choix == 0 ? &cps : nullptr;
    const auto r = b2s::FormaterLot(tampon, carte);
    if (r.code != 0) {
        Verifier(r.groupe10.empty() && r.groupe11.empty() && r.groupe13.empty());
        return 0;
    }
    const auto g10 = groupes::DecouperStrict(r.groupe10);
    const auto g11 = groupes::DecouperStrict(r.groupe11);
    const auto g13 = groupes::DecouperStrict(r.groupe13);
    Verifier(g10.valide && g10.groupes.size() == 1 && g10.groupes[0].champs.size() == 1);
    Verifier(g10.groupes[0].champs[0].size() == 24);
    Verifier(g11.valide && g11.groupes.size() == 1 && g11.groupes[0].champs.size() == 1);
    const std::string_view lot = g11.groupes[0].champs[0];
    // The order matters: an empty lot stops at the first test, whereas lot.size() - 128 would wrap
    // round and make substr throw.
    Verifier(EnregistrementsEntiers(lot) && lot.substr(0, 3) == "010" &&
             lot.substr(lot.size() - 128, 3) == "090");
    // The last 8 characters are the seal of all that precedes them: in a lot of 256 characters,
    // the seal of the first 248 must equal the last 8.
    Verifier(b2s::Sceau(lot.substr(0, lot.size() - 8)) == lot.substr(lot.size() - 8));
    Verifier(g13.valide && g13.groupes.size() == 1 && g13.groupes[0].champs.size() == 5);
    const auto encore = b2s::FormaterLot(tampon, carte);
    Verifier(encore.groupe11 == r.groupe11 && encore.groupe13 == r.groupe13);
    return 0;
}
