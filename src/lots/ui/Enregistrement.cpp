#include "lots/ui/Enregistrement.h"

#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "lots/ui/M_VIT_CL.h"

void EnregistrerLots(ContexteExecution& ctx, const VersionLogiciel& version) {
    RegistreGestionnaires& r = ctx.gestionnaires;
    r.procedure(
        QStringLiteral("M_VIT_CL"),
        [version](ContexteExecution& c, const AppelGestionnaire&) {
            // The status is the number of files ready: the dispatcher goes
            // on to the transmission on it.
            return CommandeFormatageLots(c, version);
        },
        RegistreGestionnaires::Ouverture::AvecFenetres);
}
