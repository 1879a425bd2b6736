/*
 * Registers by name the factories of the dashboard's windows; a window is built only when its
 * factory is called, with the context passed to that call.
 */
#include "dashboard/ui/Enregistrement.h"

#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "dashboard/ui/RechercheDossier.h"
#include "dashboard/ui/VISU_FSE.h"

void EnregistrerTableauDeBord(ContexteExecution& ctx) {
    RegistreGestionnaires& r = ctx.gestionnaires;
    r.fenetre(QStringLiteral("VISU_FSE"), [](ContexteExecution& c, const AppelGestionnaire& appel) {
        auto f = std::make_unique<VISU_FSE>(c);
        // Set after construction, so the constructor cannot rely on it.
        f->bLectureSeule = appel.lectureSeule;
        return f;
    });
    r.fenetre(QStringLiteral("RechercheDossier"), [](ContexteExecution& c, const AppelGestionnaire&) {
        return std::make_unique<RechercheDossier>(c);
    });
}
