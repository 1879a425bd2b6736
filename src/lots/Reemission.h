#pragma once
// Re-emission of secured lots that were sent and never acknowledged: the
// search the returns processing runs after a transmission, the question,
// and what the professional's decisions do to the lots and their sheets.
#include <QList>
#include <QString>
#include <cstdint>

struct ContexteExecution;

// The delay after the sending before a lot is proposed, and how far back
// lots are searched.
inline constexpr int kDelaiReemissionJours = 2;
inline constexpr int kFenetreReemissionJours = 90;

struct LotNonAcquitte {
    std::int32_t IdLot = 0;
    QString NoLot;
    QString DateLot;
    QString NomOrganisme;
    std::int32_t NbFactures = 0;
    std::int32_t NbReemissions = 0;
    QString Regime, Caisse, Centre;
};

// Lots of the emitter (PARAMETRES 31) in a sent file, not acknowledged, of
// the last 90 days, whose first sheet is secured and has no return yet,
// sent more than 2 days ago; in lot number order.
QList<LotNonAcquitte> RechercheLotsNonAcquittes(ContexteExecution& ctx);

// The question before the list; true when the professional wants it.
bool ProposerReemissions(ContexteExecution& ctx, std::int32_t nbLots, std::int32_t nbJours);

// "E" re-emit, "S" do not propose again, "R" nothing for now, "D" already
// re-emitted (closed for manual treatment).
enum class DecisionReemission { Reemettre, NePlusProposer, RienFaire, DejaReemis };

struct ResultatReemission {
    std::int32_t reemis = 0;
    // Lots closed with sheets, for the manual treatment window.
    QList<std::int32_t> traitementManuel;
};
// Applies the decisions, one per lot, in one transaction; an error of the
// base leaves every lot as it was.
ResultatReemission AppliquerDecisions(ContexteExecution& ctx, const QList<LotNonAcquitte>& lots,
                                      const QList<DecisionReemission>& decisions, bool* ok = nullptr);

// The list's counts as its labels show them.
struct ComptesReemission {
    QString total, aEmettre, supp, deja;
};
ComptesReemission CompteListe(const QList<DecisionReemission>& decisions);
// The message after OK; empty when no lot was re-emitted.
QString MessageReemission(std::int32_t reemis);
