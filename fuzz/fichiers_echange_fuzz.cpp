// Any bytes as an exchange file of the host (B_<command>.PAR) and as an INI
// file, through their readers: none may read out of the file or loop; the
// host's file is taken only when it is text, and then every line of it as
// a parameter import line reads within its columns; and a key that the INI
// writer accepts must read back as the value written (blanks around it
// aside), every other key of the file unchanged.
#include "Verification.h"
#include "common/FichierBorne.h"
#include "common/FichiersEchange.h"
#include "platform/sys/FichierIni.h"
#include "startup/ImportParametres.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// In memory when the system offers it: the INI writer makes its file safe
// on disk at each write, which a disk would make a few runs a second.
const QTemporaryDir& Dossier() {
    static QTemporaryDir dossier(QDir(QStringLiteral("/dev/shm")).exists()
                                     ? QStringLiteral("/dev/shm/carvonel-fuzz-XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/carvonel-fuzz-XXXXXX"));
    return dossier;
}

void Ecrire(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    Verifier(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

void LireParametres(const QString& chemin, qsizetype taille) {
    {
        FichierLignes fichier(chemin);
        QString valeur, commentaire;
        qsizetype lignes = 0;
        while (LireLigneValeurCommentaire(fichier, valeur, commentaire))
            Verifier(++lignes <= taille + 1);
    }
    FichierLignes fichier(chemin);
    ParametreLu lu;
    qsizetype lignes = 0;
    for (;;) {
        LireLigneParametre(fichier, lu);
        if (lu.FinFichier) break;
        Verifier(++lignes <= taille + 1);
        QString ligne = lu.LigneParametreLue;
        QString champ;
        for (int n = 0; n < 64 && ExtraireChamp(ligne, champ, QStringLiteral("@")) >= 0; ++n) {
        }
    }
    LireFichier(chemin);
}

void LireCommeHote(const QString& chemin, const QByteArray& octets) {
    const bool texte =
        octets.size() <= kTailleMaxFichierEchange && std::none_of(octets.begin(), octets.end(), [](char o) {
            return static_cast<unsigned char>(o) < 0x20 && o != '\t' && o != '\r' && o != '\n';
        });
    const std::optional<QByteArray> lu = LireFichierHote(chemin);
    Verifier(lu.has_value() == texte);
    Verifier(FichierLignes(chemin).estOuvert() == texte);
    if (!lu) return;
    for (const QString& ligne : DecouperLignes(TexteFichierINI(*lu))) {
        const LigneParametreINI l = AnalyserLigneINI(ligne);
        Verifier(l.valeur.size() <= std::max<qsizetype>(ligne.size() - 4, 0));
    }
}

void LireEtEcrireIni(const QString& chemin, const QByteArray& octets) {
    const QString sections[] = {QStringLiteral("DIVERS"), QStringLiteral("CNDA"),
                                QStringLiteral("SIMULATION")};
    const QString cles[] = {QStringLiteral("DBG"), QStringLiteral("Visu_API"), QStringLiteral("Lecteur")};
    for (const QString& s : sections)
        for (const QString& c : cles)
            ini::lireValeur(chemin, s, c);
    // A value taken from the bytes themselves, so that quotes, blanks and
    // separators reach the writer.
    const QString valeur = QString::fromLatin1(octets.left(24));
    const auto autre = ini::valeur(chemin, QStringLiteral("CNDA"), QStringLiteral("Visu_API"));
    if (!ini::ecrireValeur(chemin, QStringLiteral("DIVERS"), QStringLiteral("DBG"), valeur)) return;
    const auto relue = ini::valeur(chemin, QStringLiteral("DIVERS"), QStringLiteral("DBG"));
    // Blanks around a value are dropped when it is read, as the old reader
    // did: the writer keeps them in the file.
    Verifier(relue && relue->trimmed() == valeur.trimmed());
    Verifier(ini::valeur(chemin, QStringLiteral("CNDA"), QStringLiteral("Visu_API")) == autre);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t taille) {
    const QByteArray octets(reinterpret_cast<const char*>(data), static_cast<qsizetype>(taille));
    const QString par = Dossier().filePath(QStringLiteral("B_SFC.PAR"));
    Ecrire(par, octets);
    LireParametres(par, octets.size());
    LireCommeHote(par, octets);
    const QString fichierIni = Dossier().filePath(QStringLiteral("VORARA.INI"));
    Ecrire(fichierIni, octets);
    LireEtEcrireIni(fichierIni, octets);
    return 0;
}
