#include "startup/Entree.h"

#include "common/FichiersRepertoires.h"
#include "startup/Demarrage.h"
#include "startup/FinCommande.h"

bool VerifierInstallationAPI(ContexteExecution& contexte, ServicesDemarrage& s) {
    contexte.requete.RepWindows = s.repertoireWindows();
    // Named as on Windows, where letter case did not count.
    if (!TrouverFichierSansCasse(contexte.requete.RepWindows, kProgrammeServeurLecteur).isEmpty())
        return true;
    contexte.ihm().information(QStringLiteral("Les API Sesam/Vorara ne sont pas installées."),
                               QStringLiteral("Attention Système Incomplet"), dialogues::Icone::Critique);
    return false;
}

void ExecuterEtTerminer(ContexteExecution& contexte, ServicesDemarrage& s) {
    if (VerifierInstallationAPI(contexte, s))
        ExecuterLigneCommande(contexte, s, s.repertoireProgramme(), s.dateProgramme());
    TerminerCommande(contexte, s);
}

void Main(ContexteExecution& contexte, ServicesDemarrage& s, const QStringList& arguments, bool autreInstance,
          const std::function<void()>& afficherConsole) {
    if (autreInstance) {
        // Nothing else: no trace, no answer file, no end step.
        contexte.ihm().information(QStringLiteral(" Boîte de Fonctions déjà chargée"),
                                   QStringLiteral("Attention"), dialogues::Icone::Critique);
        return;
    }
    EtatRequete& r = contexte.requete;
    r.BasesMarqueesOuvertes = false;
    r.LigneCommande = arguments.join(u' ');
    if (r.LigneCommande.startsWith(QStringLiteral("???"))) {
        r.ModeConsoleTest = true;
        afficherConsole();
        return;
    }
    ExecuterEtTerminer(contexte, s);
}
