#include "caresheet/ui/Enregistrement.h"

#include "caresheet/ChargementFeuille.h"
#include "caresheet/ui/F_IRIS.h"
#include "caresheet/ui/F_VIT_MUT.h"
#include "caresheet/ui/FenetresTarification.h"
#include "caresheet/ui/feuille/FSOINS.h"
#include "caresheet/ui/frmConfirmeMontant.h"
#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"

#include <QApplication>

void EnregistrerFeuilleSoins(ContexteExecution& ctx) {
    // The dialogs that pricing an act and the rates open are this sheet's.
    EnregistrerFenetresTarification(ctx);
    // A sheet refused at its loading shows its box and answer and no
    // window; once closed, its unused FSE number goes back.
    ctx.gestionnaires.procedure(
        QStringLiteral("FSOINS"),
        [](ContexteExecution& c, const AppelGestionnaire&) {
            if (!c.dialogues) return 0;
            int code = 0;
            {
                FSOINS fenetre(c, QApplication::activeModalWidget());
                if (fenetre.Controler()) code = c.ihm().fenetre(fenetre);
            }
            FinFeuille(c);
            return code;
        },
        RegistreGestionnaires::Ouverture::AvecFenetres);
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
