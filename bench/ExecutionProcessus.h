#pragma once
// A whole run of a program, as a host starts it: without a shell, with the
// benchmark's environment, waited for.
#include <QFile>
#include <QStringList>

#include <chrono>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

// Its exit code (-1 when it did not start or did not exit), its duration
// in seconds, the CPU time it used (user and system, in seconds) and its
// peak resident memory in KiB.
struct Duree {
    int code = -1;
    double secondes = 0;
    double cpuSecondes = 0;
    long memoireMaxKio = 0;
};

inline Duree executer(const QStringList& commande) {
    std::vector<QByteArray> octets;
    for (const QString& a : commande)
        octets.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (auto& o : octets)
        argv.push_back(o.data());
    argv.push_back(nullptr);
    const auto debut = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv.front(), nullptr, nullptr, argv.data(), environ) != 0) return {};
    int statut = 0;
    rusage usage{};
    wait4(pid, &statut, 0, &usage);
    Duree d;
    d.memoireMaxKio = usage.ru_maxrss;
    d.cpuSecondes = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    d.secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    d.code = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
    return d;
}
