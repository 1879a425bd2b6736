/*
 * Reads whole files into memory under a size limit, and accepts only regular files. The text
 * readers go through `lireTexte`, which relies on `LireFichierBorne` for the bytes, which in turn
 * relies on `OuvrirFichierRegulier` for the descriptor. The opener reports its failures through
 * errno and the reader turns them into a `RefusFichier`, so the two must agree on the codes.
 * Decoding and line splitting come last, once the bytes have been accepted.
 */
#include "common/FichierBorne.h"

#include "foundation/Cp1252.h"

#include "platform/sys/LectureMorceaux.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// On success the caller owns the descriptor and must close it. On failure the result is -1 and
// errno tells why: ENOENT also stands for an empty path, EINVAL for anything that is not a regular
// file.
int OuvrirFichierRegulier(const QString& chemin, Liens liens) {
    if (chemin.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    // Non-blocking: opening a pipe for reading would wait for a writer.
    const int sansLien = liens == Liens::Refuses ? O_NOFOLLOW : 0;
    // `O_NOFOLLOW` concerns the last component of the path only; directories above it may still be
    // links. `O_CLOEXEC` keeps the descriptor out of programs started later.
    const int fd =
        ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | sansLien);
    if (fd < 0) {
        // The link itself, not followed.
        if (errno == ELOOP && sansLien) errno = EINVAL;
        return -1;
    }
    struct stat st;
    // The check is made on the open descriptor, not on the path, so the file examined is the one
    // that will be read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Set after `close`, which may itself change errno.
        errno = EINVAL;
        return -1;
    }
    const int drapeaux = ::fcntl(fd, F_GETFL);
    if (drapeaux >= 0) ::fcntl(fd, F_SETFL, drapeaux & ~O_NONBLOCK);
    return fd;
}

std::optional<QByteArray> LireFichierBorne(const QString& chemin, qint64 tailleMax, RefusFichier* refus,
                                           Liens liens) {
    const auto refuser = [&](RefusFichier r) -> std::optional<QByteArray> {
        if (refus) *refus = r;
        return std::nullopt;
    };
    if (refus) *refus = RefusFichier::Aucun;
    const int fd = OuvrirFichierRegulier(chemin, liens);
    // errno is read straight after the opener, before another call can overwrite it.
    if (fd < 0)
        return refuser(errno == ENOENT   ? RefusFichier::Absent
                       : errno == EINVAL ? RefusFichier::PasUnFichier
                                         : RefusFichier::Illisible);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return refuser(RefusFichier::Illisible);
    }
    // Spares reading a file already known to be too large; a size equal to the limit is accepted.
    if (st.st_size > tailleMax) {
        ::close(fd);
        return refuser(RefusFichier::TropGrand);
    }
    QByteArray octets;
    // A file that grows while it is read is held to the same limit.
    const FinLecture fin = LireParMorceaux(fd, [&](const char* morceau, std::size_t taille) {
        // Tested before appending, so the buffer never exceeds the limit: with a limit of 10 and 8
        // bytes held, a piece of 3 stops the reading.
        if (octets.size() + static_cast<qint64>(taille) > tailleMax) return false;
        octets.append(morceau, static_cast<qsizetype>(taille));
        return true;
    });
    ::close(fd);
    if (fin == FinLecture::ErreurLecture) return refuser(RefusFichier::Illisible);
    // The callback stops the reading only for size, hence this reason. The bytes gathered so far
    // are dropped.
    if (fin == FinLecture::Arretee) return refuser(RefusFichier::TropGrand);
    return octets;
}

QStringList DecouperLignes(const QString& texte) {
    // CR LF stands first in the pattern so that it counts as one line end, not two.
    static const QRegularExpression finDeLigne(QStringLiteral("\r\n|\r|\n"));
    QStringList lignes = texte.split(finDeLigne);
    // A final line end adds no line: "a\r\nb\r\n" gives two lines and an empty text none. Just one
    // empty item is removed, so "a\n\n" keeps its blank second line.
    if (lignes.last().isEmpty()) lignes.removeLast();
    return lignes;
}

namespace {

std::optional<QByteArray> lireTexte(const QString& chemin, Liens liens, RefusFichier* refus) {
    std::optional<QByteArray> octets = LireFichierBorne(chemin, kTailleMaxFichierEchange, refus, liens);
    if (!octets) return std::nullopt;
    for (const char o : *octets) {
        // Where `char` is signed, accented letters would be negative and fall below 0x20;
        // unsigned, 0xE9 passes. Plain Latin text in UTF-16 is refused by its zero bytes.
        const auto u = static_cast<unsigned char>(o);
        if (u < 0x20 && o != '\t' && o != '\r' && o != '\n') {
            if (refus) *refus = RefusFichier::Binaire;
            return std::nullopt;
        }
    }
    return octets;
}

} // namespace

std::optional<QStringList> LireTexteBorne(const QString& chemin, Liens liens, RefusFichier* refus) {
    const std::optional<QByteArray> octets = lireTexte(chemin, liens, refus);
    if (!octets) return std::nullopt;
    return DecouperLignes(cp1252::decoder(*octets));
}

std::optional<QByteArray> LireFichierHote(const QString& chemin, RefusFichier* refus) {
    return lireTexte(chemin, Liens::Refuses, refus);
}

std::optional<QStringList> LireLignesBornees(const QString& chemin, RefusFichier* refus) {
    return LireTexteBorne(chemin, Liens::Refuses, refus);
}

QString TexteRefusFichier(RefusFichier refus) {
    switch (refus) {
    case RefusFichier::Aucun:
        break;
    case RefusFichier::Absent:
        return QStringLiteral("fichier absent");
    case RefusFichier::PasUnFichier:
        return QStringLiteral("pas un fichier ordinaire du répertoire d'échange (lien, dossier, tube)");
    case RefusFichier::TropGrand:
        // The figure comes from the limit `lireTexte` applies, not from one given directly to
        // `LireFichierBorne`.
        return QStringLiteral("fichier de plus de %1 Mo").arg(kTailleMaxFichierEchange / (1024 * 1024));
    case RefusFichier::Illisible:
        return QStringLiteral("fichier illisible");
    case RefusFichier::Binaire:
        return QStringLiteral("fichier qui n'est pas du texte (binaire ou UTF-16)");
    }
    return {};
}
