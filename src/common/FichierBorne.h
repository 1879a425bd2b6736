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

// The lines of a text, split at any line end (CR LF, CR or LF); the last
// line end closes the last line and opens no other.
QStringList DecouperLignes(const QString& texte);

// A file the host hands over for a run, whole: a regular file named itself
// (a link is refused: whoever may write the exchange folder must not make
// the program read another file), of at most kTailleMaxFichierEchange
// bytes, and text (refused as Binaire when it holds a control character
// other than tab, CR and LF: binary, UTF-16's zero bytes). A refused file
// is refused whole, so that nothing of it is ever taken as values.
std::optional<QByteArray> LireFichierHote(const QString& chemin, RefusFichier* refus = nullptr);

// The lines of such a file (DecouperLignes of its Windows-1252 text).
std::optional<QStringList> LireLignesBornees(const QString& chemin, RefusFichier* refus = nullptr);

// The same lines, with links followed or refused as asked.
std::optional<QStringList> LireTexteBorne(const QString& chemin, Liens liens, RefusFichier* refus = nullptr);

// Why a file was refused, in French, for a trace or a message: never any
// of its content.
QString TexteRefusFichier(RefusFichier refus);

// Opens a file for reading without blocking on a pipe and without reading
// a device: a descriptor of a regular file, or -1 (errno kept, EINVAL for
// something that is no regular file, a refused link included).
int OuvrirFichierRegulier(const QString& chemin, Liens liens = Liens::Suivis);
