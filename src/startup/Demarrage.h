#pragma once
// The dispatcher: prepares a run from the command line, then runs the
// handler of its command. Returns at once at every stop; the end step follows.
#include "common/DialoguesCommuns.h"
#include "startup/LigneCommande.h"
#include "startup/ServicesDemarrage.h"

// What the dispatcher keeps for itself during a run.
struct EtatDispatcheur {
    QString texteVersion;
    CommandeAnalysee commande;
};

// Whether the run reached what its command does. Refusee: a start-up step
// stopped it (bases, host identity, discipline, dictionary, repair) or the
// table does not hold the command; what was answered, if anything, is in
// the request state (StatutReponse).
enum class IssueCommande { Executee, Refusee };

IssueCommande ExecuterLigneCommande(ContexteExecution& contexte, ServicesDemarrage& services,
                                    const QString& repProgramme, const std::optional<QDate>& dateProgramme);

// Looks CodeCommande up in the command table (startup/TableCommandes.h) and
// runs its row, or says that the command is not supported.
IssueCommande ExecuterCommande(ContexteExecution& contexte, ServicesDemarrage& services,
                               const EtatDispatcheur& etat);

// VER's answer and the about box.
QStringList ReponseVersion(const EtatRequete& requete, ServicesDemarrage& services,
                           const QString& texteVersion);
QString TexteAPropos(const EtatRequete& requete, ServicesDemarrage& services, const QString& texteVersion);
void RepondreVersion(const EtatRequete& requete, ServicesDemarrage& services, const QString& texteVersion);
void AfficherAPropos(const EtatRequete& requete, dialogues::Dialogues& ihm, ServicesDemarrage& services,
                     const QString& texteVersion);
