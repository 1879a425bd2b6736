/*
 * Ties names to what the registry runs for them: M_VIT_NO as a procedure, the others as factories
 * that build a window. Each lambda uses the context it is called with and captures nothing.
 */
#include "returns/ui/Enregistrement.h"

#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "returns/ui/EditionBordereauRSP.h"
#include "returns/ui/F_VIT_UT2.h"
#include "returns/ui/M_VIT_NO.h"
#include "returns/ui/M_VIT_TP.h"

void EnregistrerRetours(ContexteExecution& ctx) {
    ctx.gestionnaires.procedure(
        QStringLiteral("M_VIT_NO"),
        [](ContexteExecution& c, const AppelGestionnaire&) { return CommandeRetoursNOE(c); },
        RegistreGestionnaires::Ouverture::AvecFenetres);
    // No file list is passed, so this window opens in manual mode, with Ok disabled until a file
    // is chosen.
    ctx.gestionnaires.fenetre(QStringLiteral("EditionBordereauRSP"),
                              [](ContexteExecution& c, const AppelGestionnaire&) {
                                  return std::make_unique<EditionBordereauRSP>(c);
                              });
    ctx.gestionnaires.fenetre(QStringLiteral("M_VIT_TP"), [](ContexteExecution& c, const AppelGestionnaire&) {
        return std::make_unique<M_VIT_TP>(c, c.requete.GestionRecettes);
    });
    ctx.gestionnaires.fenetre(
        QStringLiteral("F_VIT_UT2"),
        [](ContexteExecution& c, const AppelGestionnaire&) { return std::make_unique<F_VIT_UT2>(c); });
}
