/*
 * Fills the context's registry with one factory per window name, so that a caller can open a
 * reference window knowing only its name. Nothing is built here: each factory runs when its window
 * is asked for and hands over a fresh object through a unique_ptr.
 */
#include "reference/ui/Enregistrement.h"

#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "reference/ui/F_VIT_APP.h"
#include "reference/ui/F_VIT_PRS.h"
#include "reference/ui/FenetresReglesAMC.h"
#include "reference/ui/GestionRegimes.h"
#include "reference/ui/M_CODACT.h"
#include "reference/ui/M_MODACT.h"
#include "reference/ui/M_MODSUP.h"
#include "reference/ui/ParamsCerfa.h"
#include "reference/ui/REGLT.h"

#include <QApplication>

void EnregistrerTablesReference(ContexteExecution& ctx) {
    RegistreGestionnaires& r = ctx.gestionnaires;
    // The parent is looked up inside the factory, hence at opening time: the new window sits above
    // the modal window active then, or has no parent when there is none. Looking it up outside
    // would freeze the one active at registration.
    r.fenetre(QStringLiteral("M_CODACT"), [](ContexteExecution& c, const AppelGestionnaire&) {
        return std::make_unique<M_CODACT>(c, QApplication::activeModalWidget());
    });
    r.fenetre(QStringLiteral("M_MODACT"), [](ContexteExecution& c, const AppelGestionnaire&) {
        return std::make_unique<M_MODACT>(c, QApplication::activeModalWidget());
    });
    r.fenetre(QStringLiteral("M_MODSUP"), [](ContexteExecution& c, const AppelGestionnaire&) {
        return std::make_unique<M_MODSUP>(c, QApplication::activeModalWidget());
    });
    // The complementary insurance windows register themselves, under names held in their own
    // source.
    EnregistrerReglesAMC(ctx);
    r.fenetre(QStringLiteral("REGLT"), [](ContexteExecution& c, const AppelGestionnaire&) {
        return std::make_unique<REGLT>(c, QApplication::activeModalWidget());
    });
    r.fenetre(QStringLiteral("F_VIT_PRS"), [](ContexteExecution& c, const AppelGestionnaire&) {
        return std::make_unique<F_VIT_PRS>(c, QApplication::activeModalWidget());
    });
    r.fenetre(QStringLiteral("F_VIT_APP"), [](ContexteExecution& c, const AppelGestionnaire&) {
        return std::make_unique<F_VIT_APP>(c, QApplication::activeModalWidget());
    });
    // This dialog takes no context, so the factory leaves the one it is given unnamed.
    r.fenetre(QStringLiteral("ParamsCerfa"), [](ContexteExecution&, const AppelGestionnaire&) {
        return std::make_unique<ParamsCerfa>(QApplication::activeModalWidget());
    });
    r.fenetre(QStringLiteral("GestionRegimes"), [](ContexteExecution& c, const AppelGestionnaire&) {
        return std::make_unique<GestionRegimes>(c, QApplication::activeModalWidget());
    });
}
