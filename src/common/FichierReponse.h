#pragma once
// The answer file of a command, B_<command>.REP in the exchange directory,
// and the one writer every handler answers through:
// - the path: RepEchange then "B_", CodeCommande and ".REP", unless the
//   handler answers in a file of its own (CHN answers in B_CFL.REP, MED in
//   B_VIT.REP);
// - failure first: a handler that answers writes its failure answer before
//   its work and replaces it with its final answer at the end, so an
//   interrupted command leaves a failure, never an earlier run's success;
//   the start-up removes the earlier runs' answers of the command before
//   anything else (startup/TableCommandes.h, ReponsesDeLaCommande), so a
//   command with no failure answer of its own leaves nothing;
// - each write replaces the whole file at once (a new file renamed over the
//   old one), every line ended by CR LF, in Windows-1252;
// - LigneReponse keeps the first line written, the ERR status line the host
//   reads first; the data lines after it are no status. StatutReponse and
//   ReponseEcrite keep it and whether the file was written, for the
//   process's exit code.
#include "common/FichiersEchange.h"

#include <QString>
#include <QStringList>

class Horloge;
struct EtatRequete;

// The answer of a command the user abandoned in one of its windows.
inline const QString kReponseAbandon = QStringLiteral("ERR0999 Abandon du traitement par l'utilisateur");

// B_<code>.REP, the name a host looks for a command's answer under.
QString NomFichierReponse(const QString& code);

// `fichier`: the answer file's name when it is not B_<CodeCommande>.REP.
QString CheminReponse(const EtatRequete& requete, const QString& fichier = {});

// A few old answers end their last line without CR LF; hosts may compare
// the bytes.
enum class FinDerniereLigne { Avec, Sans };

// Writes the answer; false when the file could not be written, the previous
// answer then left whole.
bool EcrireReponse(EtatRequete& requete, const QStringList& lignes, const QString& fichier = {},
                   FinDerniereLigne fin = FinDerniereLigne::Avec,
                   Durabilite durabilite = Durabilite::Durable);
// The same, with a trace line when the file could not be written.
bool EcrireReponse(EtatRequete& requete, const Horloge& horloge, const QStringList& lignes,
                   const QString& fichier = {}, FinDerniereLigne fin = FinDerniereLigne::Avec,
                   Durabilite durabilite = Durabilite::Durable);

// What a write leaves in the request state (LigneReponse, StatutReponse,
// ReponseEcrite).
void NoterReponse(EtatRequete& requete, const QStringList& lignes, bool ecrite);

// The lines of an answer as its file holds them.
QString TexteReponse(const QStringList& lignes, FinDerniereLigne fin = FinDerniereLigne::Avec);

// A success answer told once the run's last commit is done: held until the
// end step when the dispatcher asks for it (SuccesApresDerniereValidation),
// written at once otherwise. Noted as the run's answer at once, as written.
bool EcrireReponseApresValidation(EtatRequete& requete, const Horloge& horloge, const QStringList& lignes,
                                  const QString& fichier);
// The end step, after its commit: the held answers written, durably. False
// when one could not be (traced, the run's answer then noted as not written).
bool PublierReponsesDifferees(EtatRequete& requete, const Horloge& horloge);
