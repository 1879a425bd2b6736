/*
 * Starts programs with posix_spawnp from an argument list, waits for them with waitpid and turns
 * start failures into French messages. The three public starters share one helper that builds the
 * argument vector and returns an errno value, so each decides for itself what to show and what to
 * record. Two of them fill the caller's EtatProcessus, and only once the start has succeeded: a
 * failed start leaves its earlier contents. The third reports only whether the program was
 * started.
 */
#include "platform/sys/Processus.h"

#include "platform/dialogs/Dialogues.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <limits>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr std::int32_t NORMAL_PRIORITY_CLASS = 0x20;
const QString kCrLf = QStringLiteral("\r\n");

// The messages stay French whatever the locale of the machine.
QString descriptionErreur(int numero) {
    switch (numero) {
    case ENOENT:
        return QStringLiteral("Fichier introuvable");
    case EACCES:
        return QStringLiteral("Permission refusée");
    case ENOEXEC:
        return QStringLiteral("Format de fichier exécutable incorrect");
    case E2BIG:
        return QStringLiteral("Liste d'arguments trop longue");
    case ENOMEM:
        return QStringLiteral("Mémoire insuffisante");
    case EAGAIN:
        return QStringLiteral("Ressources insuffisantes");
    case ENOTDIR:
        return QStringLiteral("Chemin d'accès introuvable");
    case EINVAL:
        return QStringLiteral("Commande vide ou incorrecte");
    default:
        return QStringLiteral("Erreur système");
    }
}

// posix_spawnp with the argument vector as given; 0 or an errno value.
// `garde`: a descriptor the program keeps open (its close-on-exec cleared
// in the child alone); the program then leads a process group of its own.
int demarrer(const QStringList& commande, pid_t* pid, int garde = -1) {
    // An empty list names no program. Refusing it here with EINVAL gives the "Commande vide ou
    // incorrecte" text and guarantees that argv[0] exists below.
    if (commande.isEmpty() || commande.first().isEmpty()) return EINVAL;
    std::vector<std::string> octets;
    octets.reserve(commande.size());
    for (const QString& a : commande)
        octets.push_back(a.toLocal8Bit().toStdString());
    // These pointers lead into the strings of `octets`, so they are taken only once that vector is
    // complete: a string added later could move the others. `octets` must also live until the
    // spawn has returned.
    std::vector<char*> argv;
    for (auto& a : octets)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (garde < 0) return posix_spawnp(pid, argv[0], nullptr, nullptr, argv.data(), environ);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributs;
    if (const int e = posix_spawn_file_actions_init(&actions); e != 0) return e;
    if (const int e = posix_spawnattr_init(&attributs); e != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return e;
    }
    // A descriptor duplicated onto itself loses its close-on-exec in the
    // child only.
    int e = posix_spawn_file_actions_adddup2(&actions, garde, garde);
    // Group 0 means a new group numbered like the child itself, which lets the time limit kill the
    // whole group through -pid. The value counts only with the flag set next. After a first error
    // the remaining steps are skipped, but both destroy calls still run.
    if (e == 0) e = posix_spawnattr_setpgroup(&attributs, 0);
    if (e == 0) e = posix_spawnattr_setflags(&attributs, POSIX_SPAWN_SETPGROUP);
    if (e == 0) e = posix_spawnp(pid, argv[0], &actions, &attributs, argv.data(), environ);
    posix_spawnattr_destroy(&attributs);
    posix_spawn_file_actions_destroy(&actions);
    return e;
}

// True once the child has been reaped. Its exit status is dropped, so callers learn that the
// program ended, not whether it succeeded.
bool attendre(pid_t pid) {
    int statut = 0;
    pid_t r;
    do {
        r = waitpid(pid, &statut, 0);
    } while (r < 0 && errno == EINTR);
    return r == pid;
}

void signaler(dialogues::Dialogues* ihm, const QString& texte) {
    if (ihm) ihm->message({texte, QString(), dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
}

} // namespace

QString texteCommande(const QStringList& commande) {
    QStringList parts;
    for (const QString& a : commande) {
        // An empty argument is quoted too, or it would vanish from the text: the arguments cp, a b
        // and an empty one show as cp "a b" "". This text is for display; the program itself
        // receives the list unquoted.
        if (a.isEmpty() || a.contains(u' ') || a.contains(u'"') || a.contains(u'\t'))
            parts << u'"' + QString(a).replace(u'"', QStringLiteral("\\\"")) + u'"';
        else
            parts << a;
    }
    return parts.join(u' ');
}

bool LancerProgramme(EtatProcessus& etat, dialogues::Dialogues* ihm, const QStringList& commande,
                     std::int16_t styleFenetre, bool afficherErreurs, bool retourImmediat) {
    (void)styleFenetre;
    pid_t pid = 0;
    const int erreur = demarrer(commande, &pid);
    if (erreur != 0) {
        if (afficherErreurs)
            signaler(ihm, QStringLiteral("Impossible de démarrer : ") + kCrLf + texteCommande(commande) +
                              kCrLf + kCrLf + QStringLiteral("Erreur ") + QString::number(erreur) + kCrLf +
                              descriptionErreur(erreur));
        return false;
    }
    etat.IdProcessusLance = pid;
    if (retourImmediat) return true;
    etat.HandleProcessusLance = pid;
    etat.ResultatAttenteProcessus = attendre(pid) ? 0 : -1;
    return true;
}

bool LancerProcessus(dialogues::Dialogues* ihm, const QStringList& commande, bool afficherErreurs,
                     bool attendreFin, std::int32_t drapeauxCreation) {
    // Compared by subtraction, because adding first could overflow a signed integer. The highest
    // value accepted is 2147483647 - 32 = 2147483615; 2147483616 is refused before anything
    // starts.
    if (drapeauxCreation > std::numeric_limits<std::int32_t>::max() - NORMAL_PRIORITY_CLASS) {
        signaler(ihm, QStringLiteral("Impossible de démarrer : ") + kCrLf + texteCommande(commande) + kCrLf +
                          QStringLiteral("Dépassement de capacité"));
        return false;
    }
    pid_t pid = 0;
    const int erreur = demarrer(commande, &pid);
    if (erreur != 0) {
        if (afficherErreurs)
            signaler(ihm,
                     QStringLiteral("Impossible de démarrer : ") + kCrLf + texteCommande(commande) + kCrLf);
        return false;
    }
    if (attendreFin) attendre(pid);
    return true;
}

std::optional<FinProgramme> LancerProgrammeAvecDelai(EtatProcessus& etat, const QStringList& commande,
                                                     int delaiMs, int descripteurGarde) {
    pid_t pid = 0;
    if (demarrer(commande, &pid, descripteurGarde) != 0) return std::nullopt;
    etat.IdProcessusLance = pid;
    etat.HandleProcessusLance = pid;
    using Horloge = std::chrono::steady_clock;
    // A steady clock keeps the limit right when the system time is changed. A zero or negative
    // delay still gets one check of the child before it is stopped.
    const Horloge::time_point limite = Horloge::now() + std::chrono::milliseconds(std::max(delaiMs, 0));
    // The process's own descriptor becomes readable when it ends: the wait
    // sleeps until then or until the limit, without polling.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    bool finie = false;
    for (;;) {
        int statut = 0;
        const pid_t r = waitpid(pid, &statut, WNOHANG);
        // 0 means the child still runs. An error other than an interruption also ends the wait: no
        // later call would do better, and going on would end in a signal to a number that may no
        // longer be this child's.
        if (r == pid || (r < 0 && errno != EINTR)) {
            finie = true;
            break;
        }
        const auto reste =
            std::chrono::duration_cast<std::chrono::milliseconds>(limite - Horloge::now()).count();
        if (reste <= 0) break;
        if (fd >= 0) {
            // The result of poll is not needed: whether the child's end, the timeout or a signal
            // woke it, the loop asks waitpid again, which alone decides. Each sleep is capped so
            // that the time left fits an int; a limit of 150 s takes rounds of 60, 60 and 30 s.
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(std::min<long long>(reste, 60000)));
        } else {
            // A kernel without process descriptors: short pauses.
            ::usleep(static_cast<useconds_t>(std::min<long long>(reste, 20) * 1000));
        }
    }
    if (fd >= 0) ::close(fd);
    if (finie) {
        etat.ResultatAttenteProcessus = 0;
        return FinProgramme::Terminee;
    }
    // Its own group goes whole: nothing it started keeps the descriptor.
    ::kill(descripteurGarde >= 0 ? -pid : pid, SIGKILL);
    // The kill does not reap the child. Waiting here keeps it from staying a zombie and returns
    // only when it has really ended.
    etat.ResultatAttenteProcessus = attendre(pid) ? 0 : -1;
    return FinProgramme::Arretee;
}
