#include "caresheet/ui/Enregistrement.h"

#include "caresheet/ui/FSOINS.h"
#include "caresheet/ui/FenetresTarification.h"
#include "common/ContexteExecution.h"

#include <QApplication>

void EnregistrerFeuilleSoins(ContexteExecution& ctx) {
    // The dialogs that pricing an act and the rates open are this sheet's.
    EnregistrerFenetresTarification(ctx);
    ctx.gestionnaires.fenetre(QStringLiteral("FSOINS"), [](ContexteExecution& c, const AppelGestionnaire&) {
        return std::make_unique<FSOINS>(c, QApplication::activeModalWidget());
    });
}
