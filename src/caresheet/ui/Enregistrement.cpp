#include "caresheet/ui/Enregistrement.h"

#include "caresheet/ui/FSOINS.h"
#include "common/ContexteExecution.h"

#include <QApplication>

void EnregistrerFeuilleSoins(ContexteExecution& ctx) {
    ctx.gestionnaires.fenetre(QStringLiteral("FSOINS"), [](ContexteExecution& c, const AppelGestionnaire&) {
        return std::make_unique<FSOINS>(c, QApplication::activeModalWidget());
    });
}
