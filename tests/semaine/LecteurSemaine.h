#pragma once
// The practice's portable reader in its days under faults: care sheets
// made on the reader (the tests' simulated reader, one for the practice)
// brought in on a workstation (TLA's unloading) under the step's fault;
// and the audit, from the outside, of what became of each.
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <vector>

class ExecutionCarvonel;

namespace lecteur {

// The unloadings a seed draws, from a generator of their own (the steps
// drawn before them stay the same): one workstation-day in four brings the
// reader in, with one to three sheets made on it since (`choix`).
template <class Etape, class Operation, class TirerFaute>
void Tirer(std::vector<Etape>& etapes, quint32 graine, int jours, int postes, Operation dechargement,
           const TirerFaute& tirerFaute) {
    QRandomGenerator gen(graine ^ 0x71a0u);
    for (int j = 0; j < jours; ++j)
        for (int p = 0; p < postes; ++p) {
            if (gen.bounded(4) != 0) continue;
            std::ptrdiff_t debut = 0, fin = 0;
            for (std::size_t i = 0; i < etapes.size(); ++i) {
                if (etapes[i].jour < j || (etapes[i].jour == j && etapes[i].poste <= p))
                    fin = static_cast<std::ptrdiff_t>(i) + 1;
                if (etapes[i].jour < j || (etapes[i].jour == j && etapes[i].poste < p))
                    debut = static_cast<std::ptrdiff_t>(i) + 1;
            }
            Etape e;
            e.jour = j;
            e.poste = p;
            e.operation = dechargement;
            e.choix = 1 + static_cast<int>(gen.bounded(3));
            tirerFaute(gen, e);
            etapes.insert(etapes.begin() + debut + gen.bounded(static_cast<quint32>(fin - debut + 1)), e);
        }
}

// The reader (the folder CARVONEL_LECTEUR names) and the sheets made on
// it. Its steps may run on several threads at once: the reader goes to one
// workstation at a time.
class Portable {
public:
    // The reader emptied of an earlier practice's sheets, with its serial
    // number and the practitioner. False when it could not be.
    bool installer();

    // `feuilles` sheets made on the reader (numbers of their own), then the
    // reader brought in on `run`: TLA unloads it, `executer` running the
    // script under the step's fault. `propre`: the step ran without a
    // fault. Answers B_TLA.REP.
    QString jouer(ExecutionCarvonel& run, int feuilles, bool propre,
                  const std::function<void(const QStringList&)>& executer, const QString& base);

    // The invariants broken, each a line: each sheet made on the reader
    // stored once (once in the group base, none left on the reader), its
    // invoice handed to one host once (`echanges`: each workstation's
    // exchange folder); no answer "Dechargement FSE TLA OK" while a sheet
    // the reader held was not stored. Billed at most once: each sheet of
    // the base is in one lot (the harness's own audit).
    QStringList audit(const QString& base, const QStringList& echanges) const;

    int feuilles() const { return static_cast<int>(m_faites.size()); }

private:
    QString dossier() const;

    mutable std::mutex m_mutex;
    std::mutex m_lecteur; // one workstation holds the reader at a time
    QStringList m_faites;
    QStringList m_fautes;
};

} // namespace lecteur
