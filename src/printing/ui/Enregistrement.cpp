/*
 * Registers under kFenetreApercu a factory that builds the preview window from the request in
 * apercuEnCours, which must be set before the window is asked for: without it no window is made.
 */
#include "printing/ui/Enregistrement.h"

#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "platform/report/ui/ApercuEtat.h"
#include "printing/Impressions.h"

#include <QApplication>

void EnregistrerImpression(ContexteExecution& ctx) {
    ctx.gestionnaires.fenetre(
        kFenetreApercu, [](ContexteExecution& c, const AppelGestionnaire&) -> std::unique_ptr<QObject> {
            etats::DemandeApercu* demande = Impressions(c).apercuEnCours;
            if (!demande) return nullptr;
            return std::make_unique<ApercuEtat>(*demande, QApplication::activeModalWidget());
        });
}
