#pragma once
// Files that come from outside (the host's parameter files, the host
// identity, the simulated reader's answers): read only when they are
// regular files of a sensible size, so that a pipe, a device or a huge file
// never blocks the run or exhausts its memory.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Above this size an exchange file is refused rather than read.
inline constexpr qint64 kTailleMaxFichierEchange = 16 * 1024 * 1024;

// Binaire: a control character other than tab, CR and LF (binary, UTF-16).
enum class RefusFichier { Aucun, Absent, PasUnFichier, TropGrand, Illisible, Binaire };

// Whether a symbolic link is followed to its target or refused as no file
// (a path handed over by a peer, which must name the file itself).
enum class Liens { Suivis, Refuses };

// The whole file, or nullopt with the reason (`refus`, when given).
std::optional<QByteArray> LireFichierBorne(const QString& chemin, qint64 tailleMax = kTailleMaxFichierEchange,
                                           RefusFichier* refus = nullptr, Liens liens = Liens::Suivis);

// The file's lines as Windows-1252 text, split at any line end (CR LF, CR
// or LF), with the same bounds and refusals as LireFichierBorne.
std::optional<QStringList> LireLignesBornees(const QString& chemin, RefusFichier* refus = nullptr);

// The same for a text the host writes for a run: also refused when it
// holds a control character other than tab, CR and LF, so that a damaged
// file is answered as an error, never taken as values.
std::optional<QStringList> LireTexteBorne(const QString& chemin, Liens liens, RefusFichier* refus = nullptr);

// Opens a file for reading without blocking on a pipe and without reading
// a device: a descriptor of a regular file, or -1 (errno kept, EINVAL for
// something that is no regular file, a refused link included).
int OuvrirFichierRegulier(const QString& chemin, Liens liens = Liens::Suivis);
