/*
 * Puts the preview window and the application starter into the run's print services, then drops
 * the engine, so that one built with the former services is not used again.
 */
#include "printing/ui/FenetresImpression.h"

#include "common/ContexteExecution.h"
#include "platform/report/ui/ApercuEtat.h"
#include "printing/Impressions.h"

void installerFenetresImpression(ContexteExecution& ctx, std::function<void()> assurerApplication) {
    EtatImpressions& e = Impressions(ctx);
    // The lambda keeps a reference to ctx, which must outlive these services.
    e.services.apercu = apercuParFenetre([&ctx]() -> dialogues::Dialogues& { return ctx.ihm(); });
    e.services.assurerApplication = std::move(assurerApplication);
    e.moteur.reset();
}
