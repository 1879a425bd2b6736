#pragma once
// A run and its floor's run timed in turn: each run's time over the floor's
// run just after it (a pair meets the same load of other processes), the
// median of these published as "rapport", the best of each beside it.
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
    // Counters "<nom>_ms", "<plancher>_ms" (the best of each), "rapport"
    // (the median pair) and "rapport_meilleurs" (best over best).
    void publier(benchmark::State& state, const std::string& nom, const std::string& plancher) {
        std::sort(m_rapports.begin(), m_rapports.end());
        state.counters[nom + "_ms"] = 1000 * m_meilleur;
        state.counters[plancher + "_ms"] = 1000 * m_meilleurPlancher;
        state.counters["rapport"] = m_rapports.empty() ? 0 : m_rapports[m_rapports.size() / 2];
        state.counters["rapport_meilleurs"] = m_meilleurPlancher > 0 ? m_meilleur / m_meilleurPlancher : 0;
    }

private:
    std::vector<double> m_rapports;
    double m_meilleur = 1e9;
    double m_meilleurPlancher = 1e9;
};

} // namespace bench
