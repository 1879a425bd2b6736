#pragma once
// Small services on paths, files and folders. Paths are Linux paths and a
// directory text always ends with "/".
#include <QString>

namespace dialogues {
class Dialogues;
}

// The file opens for reading and is not empty.
bool FichierPresent(const QString& chemin);
// The path names an existing file or directory.
bool FichierExiste(const QString& chemin);
// The path exists and, when the bit 2 of the mode asks for writing, is
// not read-only (no write permission at all, or none for this process).
bool FichierAccessible(const QString& chemin, int mode);
bool EstRepertoire(const QString& chemin);
// The folder named (its last component, with or without its final "/")
// is a symbolic link: whoever may write the folder above it could send
// what the program writes there anywhere.
bool DossierEstUnLien(const QString& chemin);

// Deletes a file. The name (never the directory part) may hold "*" and
// "?": every normal file of that one directory whose name matches, without
// regard to case, is deleted. False when nothing was deleted or a deletion
// failed.
bool SupprimerFichier(const QString& chemin);
// Renames or moves a file or a directory; never replaces an existing
// target.
bool RenommerFichier(const QString& ancien, const QString& nouveau);

// How a move that never replaces a file ended.
enum class Deplacement { Fait, NomPris, Echec };
// Moves a regular file (not a link) to a name that must be free, made
// exclusively, so that a file another process makes under the name at the
// same moment is never replaced: a hard link on the same file system,
// else an exclusive new file filled and synced; the source then removed.
// NomPris when the name is taken (nothing changed); Echec with `erreur`
// (an errno value) when the move failed, the source left whole, and also
// when the source could not be removed once the target was made
// (`cibleFaite` then true: both hold the text).
Deplacement DeplacerSansRemplacer(const QString& source, const QString& cible, int& erreur, bool& cibleFaite);

// The Windows directory of the installation (reader server, GALSS.INI,
// the fallback VORARA.INI): CARVONEL_WINDOWS_DIR, else /etc/carvonel/.
QString RepertoireWindows();
// A private folder of this user (mode 0700) under the system's temporary
// directory, created when missing; an empty text when no such folder can
// be had safely (another owner, a link, a folder that cannot be made).
QString RepertoireTemporaire();

// What this process creates holds health data (transmission files and their
// backups, returns, slips, answers): from the start of the run every file
// it creates is closed to other users (0640 at most, 0600 where its writer
// asks it) and every folder too (0750 at most), the host's group keeping
// its reading. Called once, first thing in main.
void ProtegerCreations();
inline constexpr unsigned kMasqueCreations = 027;

// The path up to and including its last "/"; empty when there is none.
QString RepertoireDuChemin(const QString& chemin);
// The path without its last "." and what follows (directories included);
// empty when the path has no ".".
QString NomSansExtension(const QString& chemin);
// A name "<prefix on 5><nnn>.<extension on 3>" that no normal file of the
// directory holds (compared without regard to case); "<prefix>xxx.<ext>"
// when all 1000 are taken.
QString NomFichierLibre(const QString& repertoire, const QString& prefixe, const QString& extension);

// Creates every missing folder of the path. True when the whole path is a
// folder at the end.
bool CreerArborescence(const QString& chemin);
// True when the folder exists at the end; creates it, after a question
// when demander is true (with an error box when that fails).
bool VerifierDossier(dialogues::Dialogues& ihm, const QString& chemin, bool demander,
                     const QString& question);

// The path of the file of that name in the directory, the name matched
// without regard to case when no file has it exactly (the old program named
// some files in varying case: V_CTA3.MDB and v_cta3.mdb are one base).
// Empty when none is found or when the name is not a plain file name.
QString TrouverFichierSansCasse(const QString& repertoire, const QString& nom);

// True when both paths name the same file or folder, whatever their
// spelling ("a/../b", links, a trailing "/"). Paths are compared this way
// wherever the old program upper-cased them to compare.
bool MemeChemin(const QString& a, const QString& b);

// True when two files, named by two different paths, hold the same bytes;
// read a slice at a time, as either may be a large message.
bool MemesOctets(const QString& a, const QString& b);

// The mark of this run in the names of its temporary files in a shared
// folder: "<host>-<space>-<pid>" (the workstation's tag, as the new files'
// temporaries carry it, then the process), so that no two workstations or
// runs write one name.
QString MarqueExecution();
// True when the mark names a run of this workstation's process space that
// is gone (the system says its process does not exist); false for another
// workstation's or space's mark, a live or hidden process or a text that
// is no mark.
bool MarqueRunTerminee(const QString& marque);
