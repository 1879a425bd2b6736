/*
 * Registers a factory under the window's name; the window is built only when called, over the
 * active modal window.
 */
#include "startup/ui/FenetresAdministration.h"

#include "common/ContexteExecution.h"
#include "startup/ui/F_REP_COMP.h"

#include <QApplication>

void installerFenetresAdministration(ContexteExecution& ctx) {
    ctx.communs.fenetres[QStringLiteral("F_REP_COMP")] = [](ContexteExecution& c) {
        return std::make_unique<F_REP_COMP>(c, QApplication::activeModalWidget());
    };
}
