// Any bytes as a received mail entry through the MIME reading of the mail
// module (compiled in, so that it is instrumented): no crash, no read out of bounds, and every attachment
// name reduced to a base name that cannot leave the reception folder.
#include "Verification.h"
#include "platform/messagerie/module/ModuleInterne.h"
#include "transmission/AnalyseReception.h"
#include "transmission/MessageMime.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t taille) {
    const QByteArray brut(reinterpret_cast<const char*>(data), static_cast<qsizetype>(taille));
    const MessageRecu m = LireMessageGMime(brut);
    for (const PieceMessage& p : m.pieces) {
        const QString n = NomPieceSur(p.nom);
        Verifier(!n.isEmpty() && n.size() <= 64);
        Verifier(!n.contains(u'/') && !n.contains(u'\\') && !n.startsWith(u'.'));
        DecodeBufferRecu_INTSTD(QString::fromLatin1(p.contenu), QStringLiteral("Original-Envelope-ID: "));
    }
    const QString n = NomPieceSur(QString::fromLatin1(brut));
    Verifier(!n.contains(u'/') && !n.startsWith(u'.'));
    return 0;
}
