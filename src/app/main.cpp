// The program: one request of the host per process.
#include "cards/ui/CommandesLecteur.h"
#include "cards/ui/FenetresCPS.h"
#include "cards/ui/FenetresCartes.h"
#include "common/ContexteExecution.h"
#include "common/FichiersRepertoires.h"
#include "common/ui/FenetresCommunes.h"
#include "platform/dialogs/ui/FabriqueDialogues.h"
#include "platform/dialogs/ui/TraductionQt.h"
#include "platform/sys/InstanceUnique.h"
#include "printing/ui/FenetresImpression.h"
#include "startup/Demarrage.h"
#include "startup/Entree.h"
#include "startup/ui/DialoguesDifferes.h"
#include "startup/ui/F_QUORIN.h"
#include "startup/ui/FenetresAdministration.h"
#include "startup/ui/ServicesFenetres.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv) {
    ContexteExecution contexte;
    std::unique_ptr<QApplication> application;
    auto assurerApplication = [&] {
        if (application) return;
        application = std::make_unique<QApplication>(argc, argv);
        installerTraductionQt(*application);
    };
    contexte.dialogues = std::make_shared<DialoguesDifferes>([&]() -> std::shared_ptr<dialogues::Dialogues> {
        // A whole run driven by a script shows no box: no Qt application for it.
        if (qEnvironmentVariableIsEmpty("CARVONEL_DIALOGUES")) assurerApplication();
        return dialogues::creerDialogues();
    });
    ServicesFenetres services(contexte, assurerApplication);
    installerFenetresCommunes(contexte);
    installerFenetresCartes(contexte);
    installerFenetresAdministration(contexte);
    installerFenetresImpression(contexte, assurerApplication);
    EnregistrerCommandesLecteur(contexte, services);
    EnregistrerFenetresCPS(contexte, services, assurerApplication);
    // Every window needs the Qt application, made only when the first is built.
    for (auto& [nom, construire] : contexte.communs.fenetres)
        construire = [&assurerApplication, construire](ContexteExecution& c) {
            assurerApplication();
            return construire(c);
        };

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Held until the process ends.
    InstanceUnique instance(RepertoireTemporaire());
    const bool autreInstance = !instance.acquerir();

    Main(contexte, services, arguments, autreInstance, [&] {
        assurerApplication();
        F_QUORIN console(
            contexte.requete.LigneCommande, [&] { ExecuterEtTerminer(contexte, services); },
            [&](const QString& texte) {
                contexte.ihm().information(texte, kTitreProgramme, dialogues::Icone::Aucune);
            });
        contexte.ihm().fenetre(console);
    });
    return 0;
}
