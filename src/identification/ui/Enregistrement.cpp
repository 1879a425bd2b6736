#include "identification/ui/Enregistrement.h"

#include "common/ContexteExecution.h"
#include "identification/ui/Ident.h"
#include "identification/ui/MAJ_Organisme.h"

namespace {
using Appel = const AppelGestionnaire&;
} // namespace

void EnregistrerIdentification(ContexteExecution& ctx) {
    RegistreGestionnaires& r = ctx.gestionnaires;
    r.fenetre(QStringLiteral("Ident"),
              [](ContexteExecution& c, Appel) { return std::make_unique<Ident>(c); });
    r.fenetre(QStringLiteral("MAJ_Organisme"),
              [](ContexteExecution& c, Appel) { return std::make_unique<MAJ_Organisme>(c); });
}
