/*
 * Fills two tables by name: the run's windows receive a constructor for the code entry, and the
 * services receive the two CPS readings as procedures.
 */
#include "cards/ui/FenetresCPS.h"

#include "cards/ui/F_VIT_MPASSE.h"
#include "cards/ui/LECT_PS.h"
#include "common/ContexteExecution.h"
#include "startup/ServicesDemarrage.h"

void EnregistrerFenetresCPS(ContexteExecution& ctx, ServicesDemarrage& services,
                            std::function<void()> assurerApplication) {
    ctx.communs.fenetres[QStringLiteral("F_VIT_MPASSE")] = [](ContexteExecution& c) -> std::unique_ptr<QObject> {
        return std::make_unique<F_VIT_MPASSE>(c);
    };
    // The readings show their own wait window and close it themselves.
    services.procedures[QStringLiteral("LECT_PS")] = [assurerApplication](ContexteExecution& c,
                                                                          const AppelGestionnaire&) {
        assurerApplication();
        ExecuterLectureCPS(c);
    };
    // The function is captured by copy, because the procedure runs after this registration has
    // returned and its parameter is gone.
    services.procedures[QStringLiteral("LECT_CPS")] = [assurerApplication](ContexteExecution& c,
                                                                           const AppelGestionnaire&) {
        assurerApplication();
        ExecuterLectureCPS_LPN(c);
    };
}
