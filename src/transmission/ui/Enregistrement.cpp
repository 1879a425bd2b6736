#include "transmission/ui/Enregistrement.h"

#include "common/ContexteExecution.h"
#include "transmission/TransportSimule.h"
#include "transmission/ui/M_VIT_TRANSMISSION.h"

void EnregistrerTransmission(ContexteExecution& ctx) {
    ctx.gestionnaires.procedure(
        QStringLiteral("M_VIT_TRANSMISSION"),
        [](ContexteExecution& c, const AppelGestionnaire&) {
            // The return files' analysis belongs to the returns processing,
            // not part of this program yet: no step is given for it.
            return CommandeTransmission(c, TransportDuReseau, {});
        },
        RegistreGestionnaires::Ouverture::AvecFenetres);
}
