/*
 * Registers one factory per dialog name in the context, so that a window can be opened from a
 * string without its class being known to the caller. Each factory builds a new window when
 * called.
 */
#include "common/ui/FenetresCommunes.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/ui/AfficheInfos.h"
#include "common/ui/InfoMess.h"
#include "common/ui/LECT_PA.h"
#include "common/ui/Modif_INI.h"
#include "common/ui/SaisieInfo.h"
#include "common/ui/SelecTypeImp.h"
#include "common/ui/saisie_date.h"

#include <QApplication>

namespace {
// Evaluated when a factory runs, not at registration: the new window belongs to the modal window
// active at that moment, or has no parent when there is none.
QWidget* proprietaire() {
    return QApplication::activeModalWidget();
}
} // namespace

void installerFenetresCommunes(ContexteExecution& ctx) {
    // The date entry reads and steps dates with the program's typed-date rules.
    InstallerSaisieDates(ctx);
    auto& f = ctx.communs.fenetres;
    // The factories capture nothing and use the context passed at the call. Registering a name
    // again replaces its factory.
    f[QStringLiteral("InfoMess")] = [](ContexteExecution& c) {
        return std::make_unique<InfoMess>(c, proprietaire());
    };
    f[QStringLiteral("SaisieInfo")] = [](ContexteExecution& c) {
        return std::make_unique<SaisieInfo>(c, proprietaire());
    };
    f[QStringLiteral("AfficheInfos")] = [](ContexteExecution& c) {
        return std::make_unique<AfficheInfos>(c, proprietaire());
    };
    f[QStringLiteral("saisie_date")] = [](ContexteExecution& c) {
        return std::make_unique<saisie_date>(c, proprietaire());
    };
    f[QStringLiteral("SelecTypeImp")] = [](ContexteExecution& c) {
        return std::make_unique<SelecTypeImp>(c, proprietaire());
    };
    f[QStringLiteral("Modif_INI")] = [](ContexteExecution& c) {
        return std::make_unique<Modif_INI>(c, proprietaire());
    };
    f[QStringLiteral("LECT_PA")] = [](ContexteExecution&) {
        return std::make_unique<LECT_PA>(proprietaire());
    };
}
