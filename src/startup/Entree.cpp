#include "startup/Entree.h"

#include "common/ContexteExecution.h"
#include "common/FichiersRepertoires.h"
#include "startup/Demarrage.h"
#include "startup/FinCommande.h"
#include "startup/LigneCommande.h"
#include "startup/TableCommandes.h"

bool VerifierInstallationAPI(EtatRequete& requete, dialogues::Dialogues& ihm, ServicesDemarrage& s) {
    requete.RepWindows = s.repertoireWindows();
    // Named as on Windows, where letter case did not count.
    if (!TrouverFichierSansCasse(requete.RepWindows, kProgrammeServeurLecteur).isEmpty()) return true;
    ihm.information(QStringLiteral("Les API Sesam/Vorara ne sont pas installées."),
                    QStringLiteral("Attention Système Incomplet"), dialogues::Icone::Critique);
    return false;
}

namespace {
// A refused start leaves the host no earlier run's answer to take for this
// run's: the files the command answers in go, as they do when it runs.
void retirerReponsesPrecedentes(EtatRequete& r, ServicesDemarrage& s) {
    if (AnalyserLigneCommande(r, s.repertoireProgramme()).repEchangeVide) return;
    s.retirerReponses(ReponsesDeLaCommande(r.CodeCommande, r.ModeConsoleTest));
}
} // namespace

IssueCommande ExecuterEtTerminer(ContexteExecution& contexte, ServicesDemarrage& s) {
    IssueCommande issue = IssueCommande::Refusee;
    if (VerifierInstallationAPI(contexte.requete, contexte.ihm(), s))
        issue = ExecuterLigneCommande(contexte, s, s.repertoireProgramme(), s.dateProgramme());
    else
        retirerReponsesPrecedentes(contexte.requete, s);
    TerminerCommande(contexte.requete, contexte.horloge, contexte.ihm(), s);
    return issue;
}

QString RepEchangeDeLaLigne(const QStringList& arguments, const QString& repProgramme) {
    EtatRequete r;
    r.LigneCommande = arguments.join(u' ');
    const CommandeAnalysee c = AnalyserLigneCommande(r, repProgramme);
    return c.repEchangeVide ? QString() : r.RepEchange;
}

bool ReponseEnEchec(const QString& statut) {
    return statut.startsWith(QStringLiteral("ERR")) && !statut.startsWith(QStringLiteral("ERR0000"));
}

int CodeSortie(IssueCommande issue, const EtatRequete& r) {
    if (r.StatutReponse && (!r.ReponseEcrite || ReponseEnEchec(*r.StatutReponse))) return kSortieEchec;
    return issue == IssueCommande::Refusee ? kSortieRefus : kSortieReussite;
}

int Main(ContexteExecution& contexte, ServicesDemarrage& s, const QStringList& arguments, bool autreInstance,
         const std::function<IssueCommande()>& afficherConsole) {
    if (autreInstance) {
        // Nothing else: no trace, no answer file, no end step.
        contexte.ihm().information(QStringLiteral(" Boîte de Fonctions déjà chargée"),
                                   QStringLiteral("Attention"), dialogues::Icone::Critique);
        return kSortieRefus;
    }
    EtatRequete& r = contexte.requete;
    r.BasesMarqueesOuvertes = false;
    r.MarqueOuvertureDifferee = false;
    r.LigneCommande = arguments.join(u' ');
    if (r.LigneCommande.startsWith(QStringLiteral("???"))) {
        r.ModeConsoleTest = true;
        return CodeSortie(afficherConsole(), r);
    }
    return CodeSortie(ExecuterEtTerminer(contexte, s), r);
}
