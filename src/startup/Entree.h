#pragma once
// The program's entry: one request of the host per process.
#include "startup/Demarrage.h"
#include "startup/ServicesDemarrage.h"

#include <QStringList>
#include <functional>
#include <optional>

// True when the reader access server is installed (its program in the
// Windows directory); sets RepWindows; says so when it is not.
bool VerifierInstallationAPI(EtatRequete& requete, dialogues::Dialogues& ihm, ServicesDemarrage& services);

// The installation check, the dispatcher when it passes, and the end step in
// every case: a run as the host or the test console starts it.
IssueCommande ExecuterEtTerminer(ContexteExecution& contexte, ServicesDemarrage& services);

// The process's exit code, for a host that looks at it before the answer
// file (README, "Exit code"):
// - 1 when the last answer file written in the run begins with an ERR code
//   other than ERR0000 (a failure, an abandon, or a warning such as ERR0820),
//   or could not be written;
// - else 2 when the run was refused before its command did anything (a
//   second instance, the card services or the host identity missing, a
//   start-up step that stopped it, a command the table does not hold);
// - else 0: the command ran and answered ERR0000, answered data without an
//   ERR line (VER, INI), or answers with no file.
// `reponseLue`: the first line of the command's answer file as the host
// finds it after the run (nullopt: no file); a failure there the run did
// not note (a preliminary line its window left) gives 1 as well, unless the
// run was refused.
constexpr int kSortieReussite = 0;
constexpr int kSortieEchec = 1;
constexpr int kSortieRefus = 2;
int CodeSortie(IssueCommande issue, const EtatRequete& requete,
               const std::optional<QString>& reponseLue = std::nullopt);
// The first line of the answer file whose failure the exit code follows,
// for the command the run ran; nullopt when there is none.
std::optional<QString> PremiereLigneReponse(const EtatRequete& requete);

// Removes the answer files the run may write before anything can stop it
// (Qt, the private folder, the reader server, the host identity, the
// bases): a start refused or killed then never leaves an earlier run's
// answer for this one's. The test console removes those of its own entries,
// which no host command writes. Nothing without an exchange directory. The
// caller holds the exchange directory's lock: a second run touches nothing.
void RetirerReponsesAuLancement(const QStringList& arguments, const QString& repProgramme);
// An answer line that reports a failure: "ERR" and a code other than 0000.
bool ReponseEnEchec(const QString& statut);

// The exchange directory the command line names (a line of the test
// console too: its command keeps what followed the "???"); empty when its
// exchange part is empty. One run at a time works in it: a second run,
// from another user or workstation, is refused as a second instance
// (the lock file kVerrouEchange in it), or its start-up would hand over the
// first run's recorded files and replace its answers.
QString RepEchangeDeLaLigne(const QStringList& arguments, const QString& repProgramme);
inline const QString kVerrouEchange = QStringLiteral(".carvonel-echange.lck");
// Why the exchange directory is refused before anything is locked, read or
// written in it: a symbolic link in its place (whoever may write its parent
// folder would send the answers, the lock and the data files elsewhere), or
// something that is no directory. Empty when it is a directory, or missing
// (the start-up says so).
QString RefusRepEchange(const QString& repEchange);

// Main's steps; returns the exit code. `autreInstance`: a previous instance
// still runs. `afficherConsole` shows the test console modally and tells
// how the command it ran, if any, went (Executee when it ran none).
int Main(ContexteExecution& contexte, ServicesDemarrage& services, const QStringList& arguments,
         bool autreInstance, const std::function<IssueCommande()>& afficherConsole);

inline const QString kProgrammeServeurLecteur = QStringLiteral("GALSVW32.exe");
