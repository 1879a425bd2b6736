#include "startup/Entree.h"

#include "startup/Demarrage.h"
#include "startup/FinCommande.h"

#include <QFileInfo>

bool VerifierInstallationAPI(ContexteExecution& contexte, ServicesDemarrage& s) {
    contexte.requete.RepWindows = s.repertoireWindows();
    if (QFileInfo(contexte.requete.RepWindows + kProgrammeServeurLecteur).isFile()) return true;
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
