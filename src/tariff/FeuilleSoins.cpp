/*
 * Gives access to the run's care sheet, held by the context.
 */
#include "tariff/FeuilleSoins.h"

#include "common/ContexteExecution.h"

FeuilleSoins& Feuille(ContexteExecution& ctx) {
    return EtatSousSysteme(ctx.feuille);
}
