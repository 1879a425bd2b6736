#include "receipts/ui/Enregistrement.h"

#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "receipts/ReponseCBR.h"

void EnregistrerRecettes(ContexteExecution& ctx) {
    ctx.gestionnaires.procedure(QStringLiteral("EcrireReponseCBR"),
                                [](ContexteExecution& c, const AppelGestionnaire& appel) {
                                    EcrireReponseCBR(c.requete, c.bases, c.horloge, appel.fichierReponse);
                                    return 0;
                                });
}
