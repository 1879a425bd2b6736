#pragma once
// Whole runs killed at a time taken from the terminal server's own log,
// not from a traced run's system calls (which drift from run to run): a
// delay from the run's start, from the request the server received, or
// from the result it sent. The points are drawn with a logged seed;
// CARVONEL_POINTS_ARRET gives their number.
#include "ArretsTraces.h"
#include "support/ServeurMonetique.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <atomic>
#include <csignal>
#include <functional>
#include <string>
#include <thread>

namespace arrets {

enum class Repere {
    Depart,   // the run's start (kills before the request, most of them)
    Demande,  // the request received by the server
    Resultat, // the result written to the program
};

struct PointTerminal {
    Repere repere = Repere::Resultat;
    int delaiMs = 0;
};

inline std::string TextePoint(const PointTerminal& p) {
    const char* const noms[] = {"départ", "demande", "résultat"};
    return std::string(noms[static_cast<int>(p.repere)]) + " + " + std::to_string(p.delaiMs) + " ms";
}

// `n` points: a quarter from the start (within `avantDemandeMs`, the time
// an unkilled run takes to reach its request), a quarter from the request
// (within 100 ms), a quarter just after the result (within 20 ms, while
// its answer is being noted), a quarter later on (within `apresResultatMs`).
inline QList<PointTerminal> PointsTerminal(int n, int avantDemandeMs, int apresResultatMs, quint32 graine) {
    QRandomGenerator gen(graine);
    QList<PointTerminal> points;
    for (int i = 0; i < n; ++i) {
        switch (i % 4) {
        case 0:
            points << PointTerminal{Repere::Depart, static_cast<int>(gen.bounded(avantDemandeMs + 1))};
            break;
        case 1:
            points << PointTerminal{Repere::Demande, static_cast<int>(gen.bounded(101))};
            break;
        case 2:
            points << PointTerminal{Repere::Resultat, static_cast<int>(gen.bounded(21))};
            break;
        default:
            points << PointTerminal{Repere::Resultat, static_cast<int>(gen.bounded(apresResultatMs + 1))};
        }
    }
    return points;
}

// The wrapper that makes the run write its process number into `fichier`
// before it becomes the program.
inline QStringList EnveloppePid(const QString& fichier) {
    return {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("echo $$ > \"$0\"; exec \"$@\""),
            fichier};
}

// Runs `executer` (its run started under EnveloppePid(fichierPid)) and
// kills it with SIGKILL `delaiMs` after `compte` (a log's size) has grown,
// from another thread. False when the run ended first.
inline bool TuerApres(const std::function<qsizetype()>& compte, int delaiMs, const QString& fichierPid,
                      const std::function<void()>& executer) {
    QFile::remove(fichierPid);
    const qsizetype avant = compte();
    std::atomic<bool> fin = false;
    std::atomic<bool> tue = false;
    std::thread tueur([&] {
        const QDeadlineTimer delai(60000);
        while (!fin && !delai.hasExpired() && compte() == avant)
            QThread::usleep(200);
        if (fin || delai.hasExpired()) return;
        QThread::msleep(static_cast<unsigned long>(delaiMs));
        QFile f(fichierPid);
        const qint64 pid = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
        if (pid > 0 && !fin) tue = ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
    });
    executer();
    fin = true;
    tueur.join();
    return tue;
}

// The same at a point of the terminal server's logs.
inline bool TuerAuPoint(const test::ServeurMonetique& serveur, const QString& fichierPid,
                        const PointTerminal& p, const std::function<void()>& executer) {
    const auto compte = [&] {
        switch (p.repere) {
        case Repere::Depart:
            return QFile::exists(fichierPid) ? qsizetype(1) : qsizetype(0);
        case Repere::Demande:
            return serveur.requetes().size();
        case Repere::Resultat:
            break;
        }
        return serveur.resultats().size();
    };
    return TuerApres(compte, p.delaiMs, fichierPid, executer);
}

// How long an unkilled run under EnveloppePid takes from its start to the
// server's receiving its request (ms; 0 when it made none).
inline int DelaiAvantDemande(const test::ServeurMonetique& serveur, const QString& fichierPid,
                             const std::function<void()>& executer) {
    QFile::remove(fichierPid);
    const qsizetype avant = serveur.requetes().size();
    std::atomic<bool> fin = false;
    std::atomic<int> mesure = 0;
    std::thread chrono([&] {
        while (!fin && !QFile::exists(fichierPid))
            QThread::usleep(200);
        QElapsedTimer t;
        t.start();
        while (!fin && serveur.requetes().size() == avant)
            QThread::usleep(200);
        if (serveur.requetes().size() > avant) mesure = static_cast<int>(t.elapsed());
    });
    executer();
    fin = true;
    chrono.join();
    return mesure;
}

// A PCB killed around its debit, then the next PCB of the same amount for
// another patient: the answers of a user who looked at the terminal. The
// killed debit's row as the kill left it ("0" asked, "1" done and not told,
// "-" none), whether the terminal made it, whether the host was told: an
// unknown one was done for another payment, or not done; a done one whose
// answer was renamed is closed by the next run (the host has it), one not
// renamed is not this payment's, for later. An unknown one said done is
// recorded at the amount the terminal shows, `montant` (as typed).
inline QStringList ReponsesAutrePaiement(const QString& etat, bool fait, bool dit, const QString& montant) {
    if (etat == u"0")
        return fait ? QStringList{QStringLiteral("Autre paiement"), montant}
                    : QStringList{QStringLiteral("Non")};
    if (etat == u"1" && !dit) return {QStringLiteral("Autre paiement")};
    return {};
}

// The next payment's first question is about a debit that may be its own:
// dismissed, it answers nothing and no request may go.
inline bool QuestionBloquante(const QString& etat, bool dit) {
    return etat == u"0" || (etat == u"1" && !dit);
}

} // namespace arrets
