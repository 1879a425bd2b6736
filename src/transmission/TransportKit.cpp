#include "transmission/TransportKit.h"

#include "common/ContexteExecution.h"
#include "common/Trace.h"
#include "transmission/SessionTransmission.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// A name the kit's folder can hold: no folder part, nothing hidden.
bool NomSimple(const QString& nom) {
    return !nom.isEmpty() && !nom.contains(u'/') && !nom.contains(u'\\') && !nom.startsWith(u'.');
}

// A started kit: its process id, or the errno of the failed start.
struct Lancement {
    pid_t pid = 0;
    int erreur = 0;
};

Lancement Lancer(const CommandeKit& c, const QString& dossier) {
    Lancement l;
    const QByteArray programme = QFile::encodeName(c.programme);
    std::vector<QByteArray> args{programme};
    for (const QString& a : c.arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray rep = QFile::encodeName(dossier);
    posix_spawn_file_actions_addchdir_np(&actions, rep.constData());
    // An argument vector, never a shell: nothing of the argument is read
    // as a command.
    l.erreur = posix_spawn(&l.pid, programme.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (l.erreur != 0) l.pid = 0;
    return l;
}

// Until the kit ends or its marker appears. Slices of 10 seconds at most,
// the marker looked at more often: a kit that keeps running after its
// marker is left to itself.
void Attendre(pid_t pid, const QString& marqueur) {
    for (;;) {
        for (int i = 0; i < 100; ++i) {
            int statut = 0;
            const pid_t r = waitpid(pid, &statut, WNOHANG);
            if (r == pid || (r < 0 && errno != EINTR)) return;
            if (QFileInfo::exists(marqueur)) return;
            QThread::msleep(100);
        }
    }
}

} // namespace

CommandeKit CommandeDuKit(const QString& dirDivuzirer, const QString& noIdentificationPS) {
    CommandeKit c;
    const QString v = dirDivuzirer.trimmed();
    if (v.isEmpty() || v.size() > 255) return c;
    c.repertoireKit = v.endsWith(u'/') ? v : v + u'/';
    const QString ps = noIdentificationPS.right(9);
    if (ps.size() != 9 || !std::all_of(ps.begin(), ps.end(), [](QChar x) { return x.isDigit(); })) return c;
    c.programme = c.repertoireKit + QStringLiteral("exemple/atos_fse_NT.bat");
    c.arguments = {ps};
    return c;
}

bool TransportKitATOS::envoyer(SessionTransmission& s, std::int32_t index) {
    ContexteExecution& ctx = s.contexte();
    const FichierAEmettre& f = s.FichiersAEmettre.at(index);
    // A kit that cannot be started takes nothing: a file deposited for it
    // would be stamped sent with nothing handed to the network. It stays
    // waiting, and the answer says the transmission was not done.
    m_refuse = CommandeDuKit(qEnvironmentVariable("DIR_DIVUZIRER"), s.parametres.NoIdentificationPS)
                   .programme.isEmpty();
    if (m_refuse) return false;
    const QString source = s.parametres.RepTeletransmission + f.NomFichier;
    const QString emission = s.parametres.RepEmissionPartenaire;
    TraceTransfert(ctx.requete, ctx.horloge,
                   QStringLiteral("Transfert de ") + source + QStringLiteral(" dans ") + emission);
    if (!NomSimple(f.NomFichier) || emission.isEmpty()) return false;
    // Copied beside under a hidden name, then renamed over a file of that
    // name: the kit never takes half a file.
    const QString cible = emission + f.NomFichier;
    const QString partiel = emission + u'.' + f.NomFichier + QStringLiteral(".part");
    QFile::remove(partiel);
    if (!QFile::copy(source, partiel) || (QFile::exists(cible) && !QFile::remove(cible)) ||
        !QFile::rename(partiel, cible)) {
        QFile::remove(partiel);
        s.Ajout_Rapport(QStringLiteral("Dépôt impossible du Fichier ") + f.NomFichier +
                            QStringLiteral(" dans ") + emission,
                        true);
        return false;
    }
    s.SujetMessage = QStringLiteral("ATOS_RO");
    ++m_deposes;
    return true;
}

void TransportKitATOS::deconnecter(SessionTransmission& s) {
    s.contexte().requete.TransmissionEnCours = TeletransATOS(s, m_deposes);
}

bool TeletransATOS(SessionTransmission& s, std::int32_t deposes) {
    ContexteExecution& ctx = s.contexte();
    const QString valeur = qEnvironmentVariable("DIR_DIVUZIRER");
    const CommandeKit c = CommandeDuKit(valeur, s.parametres.NoIdentificationPS);
    if (c.repertoireKit.isEmpty()) {
        ctx.ihm().message(
            {QStringLiteral("Emission Fichiers Impossible,\r\nVariable d'environnement non Trouvée"),
             QStringLiteral("Recherche Variable d'environnement"), dialogues::Icone::Information,
             dialogues::Boutons::OK, 0});
        return false;
    }
    const QString dossier = c.repertoireKit + QStringLiteral("exemple");
    const QString marqueur = dossier + QStringLiteral("/atos.eta");
    TraceTransfert(ctx.requete, ctx.horloge, QStringLiteral("Lancement Transfert ATOS : ") + c.texte());
    s.Ajout_Rapport(QStringLiteral("Lancement de l'automate d'émission / réception de messages "), true);
    // An old marker must not end the wait at once.
    QFile::remove(marqueur);
    const Lancement l = c.programme.isEmpty() ? Lancement{0, EINVAL} : Lancer(c, dossier);
    const bool lance = l.pid != 0;
    if (!lance) {
        ctx.ihm().message({QStringLiteral("Impossible de démarrer : \r\n") + c.texte() +
                               QStringLiteral("\r\n\r\nErreur ") + QString::number(l.erreur) +
                               QStringLiteral("\r\n") + QString::fromLocal8Bit(std::strerror(l.erreur)),
                           QString(), dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
    } else {
        Attendre(l.pid, marqueur);
    }
    QFile::remove(marqueur);
    TraceTransfert(ctx.requete, ctx.horloge, QStringLiteral("Fin des transferts"));
    s.Ajout_Rapport(QStringLiteral("Fin d'exécution des transferts"), true);
    if (lance) {
        const std::int32_t n = s.NbFichiersRestants + deposes;
        s.Ajout_Rapport(QString::number(n) + QStringLiteral(" Fichier") +
                            (n > 1 ? QStringLiteral("s") : QString()) + QStringLiteral(" transmis"),
                        true);
    } else {
        s.Ajout_Rapport(QStringLiteral("Aucun fichier transmis"), true);
    }
    return lance;
}

std::unique_ptr<TransportTransmission> TransportKitDuReseau() {
    return std::make_unique<TransportKitATOS>();
}
