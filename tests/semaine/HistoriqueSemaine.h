#pragma once
// The practice's receipts in its days under faults: payments entered on
// the workstations (a payment series of one cash payment), edited and
// deleted in the history (HPT) at the same time as the other
// workstations, each exported to one accounting folder shared by the
// practice, where the tests' stand-in of Vorna's command program takes
// them; and the audit of what that program received, from the outside.
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

class ExecutionCarvonel;

namespace historique {

// A value read from a base the workstations are writing: a read that fails
// (the base held past the reader's wait, a journal a killed run left, which
// a read-only reader cannot play back) is tried again, 10 s at most.
QString LireSql(const QString& base, const QString& requete);

// Where the amounts of the payments entered here start (3 000.00, in
// cents); the history's corrections take those from there to 5 000.00 only.
constexpr qint64 kPlancher = 300000;
constexpr qint64 kPlafond = 500000;

// The payments and corrections a seed draws, from a generator of their
// own (the steps drawn before them stay the same), put among each
// workstation-day's steps: up to two, each a payment entered (its amount
// one of its own, in cents) or a correction of the history: a payment
// chosen by its rank among those the base holds then, deleted
// (`centimes` 0) or given a new, lower amount.
template <class Etape, class Operation, class TirerFaute>
void Tirer(std::vector<Etape>& etapes, quint32 graine, int jours, int postes, Operation saisie,
           Operation correction, const TirerFaute& tirerFaute) {
    QRandomGenerator gen(graine ^ 0x4157c0u);
    int montants = 0;
    for (int j = 0; j < jours; ++j)
        for (int p = 0; p < postes; ++p) {
            std::ptrdiff_t debut = 0, fin = 0;
            for (std::size_t i = 0; i < etapes.size(); ++i)
                if (etapes[i].jour < j || (etapes[i].jour == j && etapes[i].poste <= p))
                    fin = static_cast<std::ptrdiff_t>(i) + 1;
            for (std::size_t i = 0; i < etapes.size(); ++i)
                if (etapes[i].jour < j || (etapes[i].jour == j && etapes[i].poste < p))
                    debut = static_cast<std::ptrdiff_t>(i) + 1;
            for (int k = static_cast<int>(gen.bounded(3)); k > 0; --k) {
                Etape e;
                e.jour = j;
                e.poste = p;
                e.operation = gen.bounded(2) == 0 ? saisie : correction;
                // Payments of 3 020.00 and more, each its own amount; an
                // edit lowers one to less than 3 020.00 (never above what
                // its receipt is due). A range of their own: the sheets'
                // payments and series (PaiementsSemaine.h) stay below 3 000.00
                // or from 5 000.00 up, so each audit tells its payments.
                const qint64 montant = kPlancher + 2000 + 100 * montants++ + gen.bounded(100);
                const qint64 moindre = kPlancher + 1000 + gen.bounded(1000);
                e.centimes = e.operation == saisie ? montant : gen.bounded(2) ? moindre : 0;
                e.choix = static_cast<int>(gen.bounded(1000));
                tirerFaute(gen, e);
                const std::ptrdiff_t ici = debut + gen.bounded(static_cast<quint32>(fin - debut + 1));
                etapes.insert(etapes.begin() + ici, e);
                ++fin;
            }
        }
}

// The receipts base beside the group base, shared by the workstations, and
// the accounting folder "compta/vorna" there; what the runs said, kept for
// the audit. Its steps may run on several threads at once.
class Compta {
public:
    // A workstation exports to Vorna through the shared folder; the
    // receipts base and the stand-in are put in the group's folder by the
    // first. False when they could not be.
    bool installer(const QString& groupe, ExecutionCarvonel& poste);

    // One step on its workstation: a payment entered (`correction` false,
    // its amount in cents) or a correction of the history; `executer` runs
    // the console with the script given (the entry's choice first) under
    // the step's fault. Answers what the host read (B_FAC.REP, or
    // B_SLD.REP for the history). `propre`: the step ran without a fault.
    QString jouer(ExecutionCarvonel& run, bool correction, qint64 centimes, int rang, bool propre,
                  const std::function<void(const QStringList&)>& executer);

    // The invariants broken, each a line: the receipts base whole; each
    // payment in Vorna, added once, with its last amount; each deletion
    // there, once; each payment a series answered stored reached Vorna,
    // unless it was deleted before its addition left (docs/comptabilite.md:
    // the addition waiting on a workstation whose run was killed is not
    // sent once another deleted the payment, Vorna's last line of it is the
    // deletion); each deletion answered done done. A line sent again after
    // a kill, when the run said so ("vérifiez qu'elle n'y figure pas deux
    // fois"), may come twice.
    QStringList audit() const;

    // The figures of the run's summary: the payments the receipts base
    // holds, those deleted, and the lines Vorna received.
    std::string bilan() const;

    // The payments (their numbers) a history run was asked to delete,
    // whatever it answered: the only gaps the payments' numbering may have.
    QSet<qint64> suppressionsDemandees() const {
        std::lock_guard verrou(m_mutex);
        return m_suppressionsDemandees;
    }
    // The amounts (in cents) of the payments entered here, whatever the
    // runs answered: their receipts are this audit's, not the sheets'.
    QList<qint64> saisies() const {
        std::lock_guard verrou(m_mutex);
        return m_saisies;
    }

    QString base() const { return m_groupe + QStringLiteral("/V_CTA3.MDB"); }
    QString vorna() const { return m_groupe + QStringLiteral("/compta/vorna"); }

private:
    // The payments the base held after a step, by number: their export
    // index (a payment seen once and gone since must have been deleted in
    // Vorna).
    void noter();

    QString m_groupe;
    mutable std::mutex m_mutex;
    QMap<QString, QString> m_vus;
    // Amounts a series answered stored, each with the payment (its
    // number) the base then held at that amount; empty when none.
    QMap<qint64, QString> m_saisiesDites;
    QSet<QString> m_suppressionsDites; // payments a history run deleted, told so
    QSet<qint64> m_suppressionsDemandees;
    QList<qint64> m_saisies;
    QMap<QString, qint64> m_modificationsDites;
    int m_doutes = 0; // lines sent again to Vorna, said so
};

} // namespace historique
