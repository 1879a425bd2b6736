/*
 * Registers, by name, one procedure and two windows in the context's registry. The lambdas capture
 * nothing: they work on the context and the call passed to them when the entry is run, and the
 * window entries hand the new window to the caller.
 */
#include "receipts/ui/Enregistrement.h"

#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "receipts/ReponseCBR.h"
#include "receipts/ui/BordRemise.h"
#include "receipts/ui/jnlRecettes.h"

#include <QApplication>

void EnregistrerRecettes(ContexteExecution& ctx) {
    ctx.gestionnaires.procedure(QStringLiteral("EcrireReponseCBR"),
                                [](ContexteExecution& c, const AppelGestionnaire& appel) {
                                    EcrireReponseCBR(c.requete, c.bases, c.horloge, appel.fichierReponse);
                                    return 0;
                                });
    // Opened by no command: the test console's entry BRM.
    ctx.gestionnaires.fenetre(QStringLiteral("BordRemise"),
                              [](ContexteExecution& c, const AppelGestionnaire&) {
                                  // The parent is looked up at opening time: the modal window
                                  // active at that moment, or null when there is none.
                                  return std::make_unique<BordRemise>(c, QApplication::activeModalWidget());
                              });
    // Opened by no command: the test console's entry JNR.
    ctx.gestionnaires.fenetre(QStringLiteral("jnlRecettes"),
                              [](ContexteExecution& c, const AppelGestionnaire&) {
                                  return std::make_unique<jnlRecettes>(c, QApplication::activeModalWidget());
                              });
}
