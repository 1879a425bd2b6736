#include "caresheet/ui/Enregistrement.h"

#include "caresheet/ui/FSOINS.h"
#include "caresheet/ui/F_IRIS.h"
#include "caresheet/ui/F_VIT_MUT.h"
#include "caresheet/ui/FenetresTarification.h"
#include "caresheet/ui/frmConfirmeMontant.h"
#include "common/ContexteExecution.h"

#include <QApplication>

void EnregistrerFeuilleSoins(ContexteExecution& ctx) {
    // The dialogs that pricing an act and the rates open are this sheet's.
    EnregistrerFenetresTarification(ctx);
    ctx.gestionnaires.fenetre(QStringLiteral("FSOINS"), [](ContexteExecution& c, const AppelGestionnaire&) {
        return std::make_unique<FSOINS>(c, QApplication::activeModalWidget());
    });
    // The sheet's dialogs that its buttons and the validation open by name.
    ctx.gestionnaires.fenetre(QStringLiteral("F_VIT_MUT"),
                              [](ContexteExecution& c, const AppelGestionnaire&) {
                                  return std::make_unique<F_VIT_MUT>(c, QApplication::activeModalWidget());
                              });
    ctx.gestionnaires.fenetre(QStringLiteral("F_IRIS"), [](ContexteExecution& c, const AppelGestionnaire&) {
        return std::make_unique<F_IRIS>(c, QApplication::activeModalWidget());
    });
    ctx.gestionnaires.fenetre(
        QStringLiteral("frmConfirmeMontant"), [](ContexteExecution&, const AppelGestionnaire&) {
            return std::make_unique<frmConfirmeMontant>(QApplication::activeModalWidget());
        });
}
