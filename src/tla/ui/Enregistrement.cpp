#include "tla/ui/Enregistrement.h"

#include "cards/ui/ServicesLecteurFenetres.h"
#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "tla/ui/FrmTLA.h"

void EnregistrerLecteurPortable(ContexteExecution& ctx) {
    // The card-services buffers go to the group viewer, never elsewhere:
    // they hold the patients' invoices.
    ctx.gestionnaires.procedure(
        QStringLiteral("FrmTLA"),
        [](ContexteExecution& c, const AppelGestionnaire&) {
            ServicesLecteurFenetres services(c);
            CommandeTLA(services);
            return 0;
        },
        RegistreGestionnaires::Ouverture::AvecFenetres);
}
