// The program: one request of the host per process.
#include "common/ContexteExecution.h"
#include "platform/dialogs/ui/TraductionQt.h"
#include "startup/Demarrage.h"
#include "startup/Entree.h"
#include "startup/ui/DialoguesDifferes.h"
#include "startup/ui/F_QUORIN.h"
#include "startup/ui/ServicesProgramme.h"

#include <QApplication>
#include <cstdio>
#include <memory>

namespace {
// Stand-in until the program's dialog layer is built: every box is written
// to the error output and closed with its cancel choice.
class DialoguesSortieErreur : public dialogues::Dialogues {
public:
    dialogues::Reponse message(const dialogues::Message& m) override {
        std::fprintf(stderr, "%s\t%s\n", qUtf8Printable(m.titre), qUtf8Printable(m.texte));
        switch (m.boutons) {
        case dialogues::Boutons::OK:
            return dialogues::Reponse::OK;
        case dialogues::Boutons::OuiNon:
            return dialogues::Reponse::Non;
        default:
            return dialogues::Reponse::Annuler;
        }
    }
    std::optional<QString> saisie(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> fichierAOuvrir(const dialogues::ChoixFichier&) override { return {}; }
    std::optional<QString> fichierAEnregistrer(const dialogues::ChoixFichier&) override { return {}; }
    std::optional<QString> dossier(const QString&, const QString&) override { return {}; }
    std::optional<QString> imprimante(const QString&) override { return {}; }
    std::optional<QString> police(const QString&, const QString&) override { return {}; }
    std::optional<QString> couleur(const QString&, const QString&) override { return {}; }
    int fenetre(QObject&) override { return 0; }
};
} // namespace

int main(int argc, char** argv) {
    ContexteExecution contexte;
    std::unique_ptr<QApplication> application;
    auto assurerApplication = [&] {
        if (application) return;
        application = std::make_unique<QApplication>(argc, argv);
        installerTraductionQt(*application);
    };
    contexte.dialogues = std::make_shared<DialoguesDifferes>([&]() -> std::shared_ptr<dialogues::Dialogues> {
        assurerApplication();
        return std::make_shared<DialoguesSortieErreur>();
    });
    ServicesProgramme services(contexte, assurerApplication);

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool autreInstance = false;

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
