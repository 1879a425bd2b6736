// Any bytes as an unloading answer of the portable reader through the
// program's reading of it, and as the invoice of a sheet made on the reader
// through the simulated translation: nothing read out of the buffer; an
// answer read gives back its own bytes group by group; a translation
// refused gives nothing, one accepted gives well-made groups, group 6
// first, the same twice.
#include "Verification.h"
#include "foundation/CodageGroupes.h"
#include "standins/ssv/FormatB2S.h"
#include "tla/GroupesDechargement.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t taille) {
    if (taille == 0) return 0;
    const std::string_view octets(reinterpret_cast<const char*>(data) + 1, taille - 1);
    if (data[0] % 2 == 0) {
        const QByteArray reponse(octets.data(), static_cast<qsizetype>(octets.size()));
        const auto groupes = tla::GroupesDechargement(reponse);
        if (!groupes) return 0;
        QByteArray relu;
        for (const tla::GroupeLu& g : *groupes) {
            Verifier(g.codage.endsWith(g.donnees));
            relu += g.codage;
        }
        Verifier(relu == reponse);
        tla::BeneficiairesEntiers(*groupes);
        tla::FeuillesEntieres(*groupes);
        return 0;
    }
    const std::string tampon = groupes::CoderGroupeChamps(73, {"CLE", "341", std::string(octets)});
    const auto r = b2s::TraduireFSE(tampon);
    if (r.code != 0) {
        Verifier(r.reponse.empty());
        return 0;
    }
    const auto d = groupes::DecouperStrict(r.reponse);
    Verifier(d.valide && !d.groupes.empty() && d.groupes.front().numero == 6);
    Verifier(b2s::TraduireFSE(tampon).reponse == r.reponse);
    return 0;
}
