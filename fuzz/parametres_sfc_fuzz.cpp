// Any bytes as the host's care-sheet file B_SFC.PAR through the check made
// before the sheet is read: it may not read out of the file or loop, and a
// file it lets through keeps to the bounds (lines, their lengths, the acts
// of the pre-coded cotation).
#include "Verification.h"
#include "caresheet/ParametresFeuille.h"
#include "common/FichierBorne.h"
#include "foundation/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

const QTemporaryDir& Dossier() {
    static QTemporaryDir dossier(QDir(QStringLiteral("/dev/shm")).exists()
                                     ? QStringLiteral("/dev/shm/carvonel-fuzz-XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/carvonel-fuzz-XXXXXX"));
    return dossier;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const QByteArray octets(reinterpret_cast<const char*>(donnees), static_cast<qsizetype>(taille));
    const QString chemin = Dossier().filePath(QStringLiteral("B_SFC.PAR"));
    {
        QFile f(chemin);
        Verifier(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(octets);
    }
    if (ControlerParametresFeuille(chemin)) return 0;
    // The lines as the sheet's reading cuts them (CR LF, CR or LF).
    const QStringList lignes = DecouperLignes(cp1252::decoder(octets));
    Verifier(lignes.size() <= kLignesParametresFeuilleMax);
    for (qsizetype i = 0; i < lignes.size(); ++i)
        Verifier(lignes.at(i).size() <= (i == 1 ? kLongueurCotationMax : kLongueurLigneMax));
    if (lignes.size() > 1) Verifier(lignes.at(1).count(u'@') <= kLongueurCotationMax);
    return 0;
}
