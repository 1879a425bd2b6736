// Any bytes through every reader of information groups: none may read out of
// the buffer, and what the strict reader accepts must code back to groups
// that read the same.
#include "cards/GroupesInformation.h"
#include "cards/VisualisationGroupes.h"
#include "foundation/CodageGroupes.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t taille) {
    const std::string_view tampon(reinterpret_cast<const char*>(data), taille);

    const auto d = groupes::DecouperStrict(tampon);
    if (d.valide) {
        std::string recode;
        for (const auto& g : d.groupes) {
            std::vector<std::string> champs(g.champs.begin(), g.champs.end());
            recode += groupes::CoderGroupeChamps(g.numero, champs);
        }
        // The two readings are compared, not the bytes, so a buffer coded differently from recode
        // still passes if its group numbers and fields agree.
        const auto relu = groupes::DecouperStrict(recode);
        if (!relu.valide || relu.groupes.size() != d.groupes.size()) __builtin_trap();
        for (std::size_t i = 0; i < d.groupes.size(); ++i)
            if (relu.groupes[i].numero != d.groupes[i].numero ||
                relu.groupes[i].champs != d.groupes[i].champs)
                __builtin_trap();
    }

    // These readers also get the buffers the strict one refused. Their results are dropped: only a
    // crash or a bad access would show.
    for (const auto& g : groupes::GroupesDeReponse(tampon))
        groupes::ChampsDeGroupe(g.donnees);
    for (const auto& g : groupes::GroupesDeListe(tampon))
        groupes::ChampsDeListe(g.donnees);
    // The last argument goes from 0 to taille inclusive: with 4 bytes and a first byte of 9, 9 % 5
    // = 4, just past the last byte. An empty input gives 0 without touching data[0].
    for (long n : {-1L, 0L, 2L, 41L})
        groupes::RechercheGroupe(n, tampon, taille ? data[0] % (taille + 1) : 0);
    groupes::GroupesAAfficher(tampon);

    const QByteArray octets(tampon.data(), static_cast<qsizetype>(taille));
    const auto table = DecoupeBufferGroupes(octets);
    DateChampGroupe(table, table.NbChampsGroupes());
    // The replacement gets its own copy so that the text reading below still receives the input
    // bytes.
    QByteArray copie = octets;
    RemplaceChampGroupe(taille > 1 ? data[1] : 0, copie, CoderGroupeChamps(7, {"X"}));
    TexteGroupesInformation(octets);
    return 0;
}
