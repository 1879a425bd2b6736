/*
 * Ties the name M_VORARAP to a factory that builds a new dialog at each call, owned by whichever
 * modal window is active then.
 */
#include "settings/ui/Enregistrement.h"

#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "settings/ui/M_VORARAP.h"

#include <QApplication>

void EnregistrerParametrage(ContexteExecution& ctx) {
    ctx.gestionnaires.fenetre(QStringLiteral("M_VORARAP"),
                              [](ContexteExecution& c, const AppelGestionnaire&) {
                                  return std::make_unique<M_VORARAP>(c, QApplication::activeModalWidget());
                              });
}
