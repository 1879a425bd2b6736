/*
 * Reaches the receipts state through the run context's recettes member.
 */
#include "receipts/EtatRecettes.h"

#include "common/ContexteExecution.h"

EtatRecettes& Recettes(ContexteExecution& ctx) {
    return EtatSousSysteme(ctx.recettes);
}
