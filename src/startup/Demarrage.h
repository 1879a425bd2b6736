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

void ExecuterLigneCommande(ContexteExecution& contexte, ServicesDemarrage& services,
                           const QString& repProgramme, const std::optional<QDate>& dateProgramme);

// The command table: runs the handler of CodeCommande (or answers VER and
// the empty command, which the start-up sequence hands here before its gates).
void ExecuterCommande(ContexteExecution& contexte, ServicesDemarrage& services, const EtatDispatcheur& etat);

// VER's answer and the about box.
QString ReponseVersion(const EtatRequete& requete, ServicesDemarrage& services, const QString& texteVersion);
QString TexteAPropos(const EtatRequete& requete, ServicesDemarrage& services, const QString& texteVersion);
void RepondreVersion(ContexteExecution& contexte, ServicesDemarrage& services, const QString& texteVersion);
void AfficherAPropos(ContexteExecution& contexte, ServicesDemarrage& services, const QString& texteVersion);
