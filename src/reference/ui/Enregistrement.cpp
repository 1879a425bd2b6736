#include "reference/ui/Enregistrement.h"

#include "common/ContexteExecution.h"
#include "reference/ui/FenetresReglesAMC.h"
#include "reference/ui/M_CODACT.h"
#include "reference/ui/M_MODACT.h"
#include "reference/ui/M_MODSUP.h"

#include <QApplication>

void EnregistrerTablesReference(ContexteExecution& ctx) {
    RegistreGestionnaires& r = ctx.gestionnaires;
    r.fenetre(QStringLiteral("M_CODACT"), [](ContexteExecution& c, const AppelGestionnaire&) {
        return std::make_unique<M_CODACT>(c, QApplication::activeModalWidget());
    });
    r.fenetre(QStringLiteral("M_MODACT"), [](ContexteExecution& c, const AppelGestionnaire&) {
        return std::make_unique<M_MODACT>(c, QApplication::activeModalWidget());
    });
    r.fenetre(QStringLiteral("M_MODSUP"), [](ContexteExecution& c, const AppelGestionnaire&) {
        return std::make_unique<M_MODSUP>(c, QApplication::activeModalWidget());
    });
    EnregistrerReglesAMC(ctx);
}
