#pragma once
// What a print reads of the run: the print module's state (its engine, the
// formulas and margins of the report being made, the run's key of its print
// rows), the bases (the destinations and settings in PARAMETRES, the
// report's saved queries and print tables), the dialog layer for its
// messages and the printer and file choices, the request state (the report
// and base directories, the debug trace) and the clock (the print date, the
// trace's time).
#include "common/DeclarationsEtat.h"

struct ContexteExecution;
struct EtatImpressions;

struct ServicesImpression {
    EtatImpressions& impressions;
    db::BasesOuvertes& bases;
    dialogues::Dialogues& ihm;
    const EtatRequete& requete;
    const Horloge& horloge;
};

// The run's own: printing's functions are handed the run context's parts
// here and nowhere else.
ServicesImpression ServicesImpressionDe(ContexteExecution& ctx);
