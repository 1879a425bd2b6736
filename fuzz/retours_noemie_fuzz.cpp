// Any bytes as a NOEMIE return file through the record parser, with and
// without the entity filter, and as an ART file through its reader: none may
// read out of the text or loop, and what they give stays within what the
// text can hold.
#include "Verification.h"
#include "foundation/Horloge.h"
#include "returns/EnregistrementsNoemie.h"
#include "returns/FichiersART.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t taille) {
    if (taille == 0) return 0;
    static const Horloge horloge = [] {
        Horloge h;
        h.fixer(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        return h;
    }();
    const QByteArray texte(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(taille - 1));
    const bool nePasFiltrer = data[0] & 1;
    const auto d = noemie::DecodageBufferNOEMIE(texte, horloge, [nePasFiltrer] { return nePasFiltrer; });
    // Each stored return needs at least a record of its own.
    Verifier(d.retours.size() <= texte.size());
    for (const auto& r : d.retours) {
        Verifier(r.Lignes.size() <= texte.size());
        Verifier(r.Reference.size() <= 3);
        Verifier(r.NoLot.isEmpty() || r.NoLot.size() == 3);
        Verifier(r.Reference != u"930");
    }
    if (d.sequencementIncomplet) Verifier(!noemie::LignesTraceSequencement(d).isEmpty());

    const auto art = retours::LireFichierART(texte, QStringLiteral("751123456"), horloge);
    Verifier(art.lots.size() <= texte.size() / 128);
    if (art.autreEmetteur) Verifier(art.lots.isEmpty() && art.autreEmetteur->size() == 9);
    for (const auto& l : art.lots)
        Verifier(l.noLot.size() == 3 && l.statut.size() == 2);
    return 0;
}
