#include "returns/ui/Enregistrement.h"

#include "common/ContexteExecution.h"
#include "returns/ui/M_VIT_NO.h"

void EnregistrerRetours(ContexteExecution& ctx) {
    ctx.gestionnaires.procedure(
        QStringLiteral("M_VIT_NO"),
        [](ContexteExecution& c, const AppelGestionnaire&) { return CommandeRetoursNOE(c); },
        RegistreGestionnaires::Ouverture::AvecFenetres);
}
