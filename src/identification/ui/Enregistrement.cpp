/*
 * Enters the identification windows and procedures in the context's registry under text names.
 * Nothing opens at this point: each entry is a function run when its name is called, working on
 * the context it receives then. Window entries return a newly built window and pass its ownership
 * to the caller, while procedure entries return a number.
 */
#include "identification/ui/Enregistrement.h"

#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "identification/CodesSituation.h"
#include "identification/ProfessionnelSansCarte.h"
#include "identification/ui/Ident.h"
#include "identification/ui/IdentitePS.h"
#include "identification/ui/LibelleDroits.h"
#include "identification/ui/MAJ_Organisme.h"

#include <QApplication>

namespace {
using Appel = const AppelGestionnaire&;
using Ouverture = RegistreGestionnaires::Ouverture;
} // namespace

void EnregistrerIdentification(ContexteExecution& ctx) {
    RegistreGestionnaires& r = ctx.gestionnaires;
    r.fenetre(QStringLiteral("IdentitePS"), [](ContexteExecution& c, Appel) {
        // The parent is looked up at call time, so the window attaches to whichever modal window
        // is active then, or to none.
        return std::make_unique<IdentitePS>(c, QApplication::activeModalWidget());
    });
    // True (-1) once the professional is recorded: the dispatcher then goes
    // on with the settings. The number may be asked in a window.
    r.procedure(
        QStringLiteral("ParametrageSansCarte"),
        [](ContexteExecution& c, Appel) { return ParametrageSansCarte(c) ? -1 : 0; },
        Ouverture::AvecFenetres);
    r.procedure(
        QStringLiteral("ChoixCodeSituation"),
        [](ContexteExecution& c, Appel) {
            // The choice receives its window as a function, so `LibelleDroits` is built only if
            // that function is called, and is destroyed when it returns.
            ChoixCodeSituation(c.requete, c.bases, c.ihm(), [&c](LibelleDroitsEtat& etat) {
                LibelleDroits fenetre(etat, c.ihm(), QApplication::activeModalWidget());
                c.ihm().fenetre(fenetre);
            });
            return 0;
        },
        Ouverture::AvecFenetres);
    r.fenetre(QStringLiteral("Ident"),
              [](ContexteExecution& c, Appel) { return std::make_unique<Ident>(c); });
    r.fenetre(QStringLiteral("MAJ_Organisme"),
              [](ContexteExecution& c, Appel) { return std::make_unique<MAJ_Organisme>(c); });
}
