#pragma once
// The exchange files between the host and the program (B_<cmd>.PAR,
// B_<cmd>.REP, data files) and the helpers that read, write and cut them.
// Every file is Windows-1252 text; lines end with CR LF. The writers add
// no line end: each caller ends every line it writes, the last one too.
#include "common/FichierBorne.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <optional>

// A file the host hands over, read line by line: read whole first through
// LireLignesBornees (a regular file named itself, bounded, text), so that
// a link, a special, huge or binary file reads as one that cannot be
// opened. A line ends at CR LF, at a CR alone or at a LF alone (files made
// on Linux); the line end is not part of the line.
class FichierLignes {
public:
    explicit FichierLignes(const QString& chemin);
    FichierLignes(const FichierLignes&) = delete;
    FichierLignes& operator=(const FichierLignes&) = delete;

    bool estOuvert() const { return m_lignes.has_value(); }
    // Why it could not be opened (RefusFichier::Aucun when it was).
    RefusFichier refus() const { return m_refus; }
    // The next line, or nullopt at the end of the file or when the file
    // could not be opened.
    std::optional<QString> ligneSuivante();

private:
    // Before the lines: their reading sets it.
    RefusFichier m_refus = RefusFichier::Aucun;
    std::optional<QStringList> m_lignes;
    qsizetype m_suivante = 0;
};

// Reads the next line into a value and a comment split at the first ";",
// tabs taken as blanks and both parts trimmed. False at the end of the
// file (value and comment then empty).
bool LireLigneValeurCommentaire(FichierLignes& fichier, QString& valeur, QString& commentaire);

// What the care sheet's parameter reader left from its last line.
struct ParametreLu {
    QString LigneParametreLue; // the raw line; empty at the end of the file
    QString ValeurParametre;   // the text before ";", trailing blanks and tabs
                               // and leading blanks dropped (leading tabs kept)
    bool FinFichier = false;   // no line was left to read
};

// Reads the next line of the care sheet's parameter file. The end of the
// file reads as an empty line.
void LireLigneParametre(FichierLignes& fichier, ParametreLu& lu);

// The text before the first ";", without its trailing blanks.
QString SansCommentaire(const QString& texte);

// At most the first 64000 characters of a file; empty when the file cannot
// be read.
QString LireFichier(const QString& chemin);

// How far a write goes. `Durable`: the content reaches the disk before it
// is renamed over the file. `Provisoire`: a failure answer that a later
// write of the run replaces, written first so that a killed run never
// leaves an earlier success; the system's cache outlives a killed process,
// and after a power cut the file holds the failure, the file as it was
// (the renaming itself is never synced) or nothing, never a success of
// this run: its disk sync would protect nothing.
enum class Durabilite { Durable, Provisoire };

// Replaces the whole content of a file (creating it) with the text. The new
// content is written beside and renamed over the old one, so a failure
// leaves the previous file whole. The old callers ignore the result.
bool EcrireFichier(const QString& chemin, const QString& texte, Durabilite durabilite = Durabilite::Durable);

// The same in two steps, for a file that must appear only once something
// else is done: the content written whole under a hidden name beside the
// file (nullopt when it cannot be, `raison` then saying why in French),
// then renamed over the file. A failed renaming removes the hidden file.
std::optional<QString> PreparerFichier(const QString& chemin, const QString& texte,
                                       QString* raison = nullptr);
bool PublierFichier(const QString& temporaire, const QString& chemin);
// Removes a prepared file that will not be published.
void AbandonnerFichier(const QString& temporaire);
// Removes the files of a folder (names without folder) and syncs the folder
// once when one was removed, so that a power cut does not bring them back.
// False when one that is there could not be removed.
bool SupprimerFichiersDurable(const QString& dossier, const QStringList& noms);
// Removes, from a folder, the hidden files a killed run left while it wrote
// an answer, data or INI file (those whose writer no longer runs); returns
// how many.
int SupprimerTemporairesAbandonnes(const QString& dossier);
// Removes, from the folder of a base, the records of transactions over
// several bases that a killed run left (a "-mj" file none of whose journals
// is left: no base still needs it to be rolled back); returns how many.
int SupprimerSuperJournauxOrphelins(const QString& dossier);

// Adds the text at the end of a file, creating it when missing. True when
// opening, writing and closing all succeeded; a write that fails midway is
// cut off again, so that the file never ends with part of the text.
bool AjouterAuFichier(const QString& chemin, const QString& texte);
// The same for text already in Windows-1252; with `Durable` the added bytes
// reach the disk before it returns.
bool AjouterOctetsAuFichier(const QString& chemin, const QByteArray& octets,
                            Durabilite durabilite = Durabilite::Provisoire);

// Cuts the first field off the text at the first separator (case counts,
// the separator may be longer than one character). Returns the field's
// length, or -1 when the text was already empty. A text ending with a
// separator gives no empty last field.
int ExtraireChamp(QString& texte, QString& champ, const QString& separateur);

// The field of that index (from 0; a negative index counts as 0), or an
// empty text when the text has fewer separators. Unlike ExtraireChamp, a
// text ending with a separator has an empty last field.
QString ChampNumero(const QString& texte, const QString& separateur, int index);
