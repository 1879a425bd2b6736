#include "cards/ui/FenetresCPS.h"

#include "cards/ui/F_VIT_MPASSE.h"
#include "cards/ui/LECT_PS.h"
#include "startup/ui/ServicesProgramme.h"

void EnregistrerFenetresCPS(ServicesProgramme& services) {
    services.enregistrerFenetre(
        QStringLiteral("F_VIT_MPASSE"),
        [](ContexteExecution& ctx, const AppelGestionnaire&) -> std::unique_ptr<QDialog> {
            return std::make_unique<F_VIT_MPASSE>(ctx);
        });
    // The readings show their own wait window and close it themselves.
    services.enregistrerFenetre(
        QStringLiteral("LECT_PS"),
        [](ContexteExecution& ctx, const AppelGestionnaire&) -> std::unique_ptr<QDialog> {
            ExecuterLectureCPS(ctx);
            return nullptr;
        });
    services.enregistrerFenetre(
        QStringLiteral("LECT_CPS"),
        [](ContexteExecution& ctx, const AppelGestionnaire&) -> std::unique_ptr<QDialog> {
            ExecuterLectureCPS_LPN(ctx);
            return nullptr;
        });
}
