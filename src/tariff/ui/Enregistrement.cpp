/*
 * Binds a procedure name to a handler that runs the export on the context received at the call and
 * returns 0 whatever the export did.
 */
#include "tariff/ui/Enregistrement.h"

#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "tariff/ExportActes.h"

void EnregistrerTarification(ContexteExecution& ctx) {
    ctx.gestionnaires.procedure(QStringLiteral("ExportActesSpecialite"),
                                [](ContexteExecution& c, const AppelGestionnaire&) {
                                    ExportActesSpecialite(c);
                                    return 0;
                                });
}
