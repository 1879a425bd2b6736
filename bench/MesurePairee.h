#pragma once
// A run and its floor's run timed in turn: each run's time over the floor's
// run just after it (a pair meets the same load of other processes), the
// median of these published as "rapport", the best of each beside it. On a
// machine shared with other builds the wall times wander with their load:
// the CPU times of the same pairs, when given, make "rapport_cpu".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace bench {

// CPU time of the calling thread, in seconds.
inline double tempsCpuFil() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The CPU time `f` takes on this thread.
template <class F> double chronometrerCpu(F&& f) {
    const double debut = tempsCpuFil();
    f();
    return tempsCpuFil() - debut;
}

class MesurePairee {
public:
    void ajouter(double duree, double plancher) {
        m_meilleur = std::min(m_meilleur, duree);
        m_meilleurPlancher = std::min(m_meilleurPlancher, plancher);
        if (duree > 0 && plancher > 0) m_rapports.push_back(duree / plancher);
    }
    // The CPU times of the pair just added.
    void ajouterCpu(double duree, double plancher) {
        if (duree > 0 && plancher > 0) m_rapportsCpu.push_back(duree / plancher);
    }
    // Counters "<nom>_ms", "<plancher>_ms" (the best of each), "rapport"
    // (the median pair), "rapport_meilleurs" (best over best) and, when CPU
    // times were given, "rapport_cpu" (their median pair).
    void publier(benchmark::State& state, const std::string& nom, const std::string& plancher) {
        std::sort(m_rapports.begin(), m_rapports.end());
        state.counters[nom + "_ms"] = 1000 * m_meilleur;
        state.counters[plancher + "_ms"] = 1000 * m_meilleurPlancher;
        state.counters["rapport"] = m_rapports.empty() ? 0 : m_rapports[m_rapports.size() / 2];
        state.counters["rapport_meilleurs"] = m_meilleurPlancher > 0 ? m_meilleur / m_meilleurPlancher : 0;
        if (!m_rapportsCpu.empty()) {
            std::sort(m_rapportsCpu.begin(), m_rapportsCpu.end());
            state.counters["rapport_cpu"] = m_rapportsCpu[m_rapportsCpu.size() / 2];
        }
    }

private:
    std::vector<double> m_rapports;
    std::vector<double> m_rapportsCpu;
    double m_meilleur = 1e9;
    double m_meilleurPlancher = 1e9;
};

} // namespace bench
