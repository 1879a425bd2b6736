/*
 * Registers two entries by name: a procedure that runs the portable reader's window to its end,
 * and a factory that creates the print-type dialog each time it is asked.
 */
#include "tla/ui/Enregistrement.h"

#include "cards/ui/ServicesLecteurFenetres.h"
#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "tla/ui/FrmTLA.h"
#include "tla/ui/Select_TypeFSE_TLA.h"

void EnregistrerLecteurPortable(ContexteExecution& ctx) {
    // The card-services buffers go to the group viewer, never elsewhere:
    // they hold the patients' invoices.
    ctx.gestionnaires.procedure(
        QStringLiteral("FrmTLA"),
        [](ContexteExecution& c, const AppelGestionnaire&) {
            // Lives on the stack for the whole call, so it outlasts the window that CommandeTLA
            // builds on it.
            ServicesLecteurFenetres services(c);
            CommandeTLA(services);
            return 0;
        },
        RegistreGestionnaires::Ouverture::AvecFenetres);
    ctx.gestionnaires.fenetre(QStringLiteral("Select_TypeFSE_TLA"),
                              [](ContexteExecution& c, const AppelGestionnaire&) -> std::unique_ptr<QObject> {
                                  return std::make_unique<Select_TypeFSE_TLA>(c);
                              });
}
