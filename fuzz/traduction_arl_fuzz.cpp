// Any bytes as the text of an acknowledgement file, and any bytes as the
// input buffer, through the simulated translation: none may read out of the
// buffer, a refusal gives nothing, and an accepted text gives well-made
// groups 31 of ten fields, the same twice.
#include "Verification.h"
#include "foundation/CodageGroupes.h"
#include "standins/ssv/FormatB2S.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t taille) {
    if (taille == 0) return 0;
    const std::string_view octets(reinterpret_cast<const char*>(data) + 1, taille - 1);
    // First byte even: the bytes are the file's text; odd: the whole buffer.
    const std::string tampon =
        data[0] % 2 == 0 ? groupes::CoderGroupeChamps(30, {std::string(octets)}) : std::string(octets);
    const auto r = b2s::TraduireARL(tampon);
    if (r.code != 0) {
        Verifier(r.reponse.empty());
        Verifier((r.code & 0xF000) == 0xA000 || (r.code & 0xFF00) == 0xFD00);
        return 0;
    }
    const auto d = groupes::DecouperStrict(r.reponse);
    Verifier(d.valide);
    for (const auto& g : d.groupes)
        Verifier(g.numero == 31 && g.champs.size() == 10);
    Verifier(b2s::TraduireARL(tampon).reponse == r.reponse);
    return 0;
}
