// The program: one request of the host per process.
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/FichiersRepertoires.h"
#include "common/Gestionnaires.h"
#include "platform/dialogs/ui/FabriqueDialogues.h"
#include "platform/dialogs/ui/TraductionQt.h"
#include "platform/sys/InstanceUnique.h"
#include "platform/sys/MessagesQt.h"
#include "startup/Demarrage.h"
#include "startup/Entree.h"
#include "startup/LigneCommande.h"
#include "startup/ui/DialoguesDifferes.h"
#include "startup/ui/Enregistrement.h"
#include "startup/ui/F_QUORIN.h"

#include <QApplication>
#include <QThreadPool>
#include <memory>
#include <optional>

int main(int argc, char** argv) {
    ProtegerCreations();
    FiltrerMessagesQt();
    ContexteExecution contexte;
    std::unique_ptr<QApplication> application;
    auto assurerApplication = [&] {
        if (application) return;
        application = std::make_unique<QApplication>(argc, argv);
        // Qt scales the style's frame pictures on the global pool, which
        // would start a thread per core for a few strips of pixels in every
        // run: one helper thread does it for a process that lives a second.
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        installerTraductionQt(*application);
    };
    contexte.dialogues = std::make_shared<DialoguesDifferes>([&]() -> std::shared_ptr<dialogues::Dialogues> {
        // A whole run driven by a script shows no box: no Qt application for it.
        if (qEnvironmentVariableIsEmpty("CARVONEL_DIALOGUES")) assurerApplication();
        return dialogues::creerDialogues();
    });
    EnregistrerSousSystemes(contexte);
    // Every window needs the Qt application, made only when the first is built.
    contexte.gestionnaires.preparerFenetres(assurerApplication);
    ServicesDemarrage services(contexte);

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << TexteUtf8OuCp1252(QByteArray(argv[i]));
    // One run at a time in the exchange directory, whoever starts it: taken
    // first, so that a second run touches nothing, not even the answers. A
    // directory where no lock can be made (missing, closed) is left to the
    // start-up, which refuses it when it cannot be used.
    bool autreInstance = false;
    std::optional<InstanceUnique> echange;
    if (const QString rep = RepEchangeDeLaLigne(arguments, services.repertoireProgramme()); !rep.isEmpty()) {
        // Nothing is locked, removed or written through a link in its place.
        if (const QString refus = RefusRepEchange(rep); !refus.isEmpty()) {
            contexte.ihm().information(refus, QStringLiteral("Attention"), dialogues::Icone::Critique);
            return kSortieRefus;
        }
        echange.emplace(rep, kVerrouEchange, 0666);
        autreInstance = echange->prendre() == InstanceUnique::Prise::Occupee;
    }
    // Held until the process ends. Without a private folder there is no
    // safe place for the lock: say so rather than lock in a shared place.
    const QString prive = RepertoireTemporaire();
    if (prive.isEmpty()) {
        // Refused before Qt starts (the box may start it): an earlier run's
        // answer must not pass for this one's.
        if (!autreInstance) RetirerReponsesAuLancement(arguments, services.repertoireProgramme());
        contexte.ihm().information(
            QStringLiteral("Aucun dossier privé n'a pu être créé pour la Boîte de Fonctions "
                           "(dossier temporaire, dossier personnel) : vérifiez leurs droits "
                           "d'accès. Aucune fonction n'est exécutée."),
            QStringLiteral("Attention"), dialogues::Icone::Critique);
        return kSortieRefus;
    }
    InstanceUnique instance(prive);
    if (!autreInstance) autreInstance = !instance.acquerir();
    // Before anything can stop or kill the run (Qt's start, the reader
    // server, the identity file, the bases).
    if (!autreInstance) RetirerReponsesAuLancement(arguments, services.repertoireProgramme());

    return Main(contexte, services, arguments, autreInstance, [&] {
        assurerApplication();
        IssueCommande issue = IssueCommande::Executee;
        F_QUORIN console(
            contexte.requete.LigneCommande, [&] { issue = ExecuterEtTerminer(contexte, services); },
            [&](const QString& texte) {
                contexte.ihm().information(texte, kTitreProgramme, dialogues::Icone::Aucune);
            });
        contexte.ihm().fenetre(console);
        return issue;
    });
}
