/*
 * Registers the common dialogs and procedures under the names by which the rest of the program
 * asks for them. Window entries are factories: a dialog is built only when its name is called,
 * from the context passed at that moment, and handed over as a unique_ptr. Procedure entries run a
 * function and return 0. None of the handlers reads the call's arguments.
 */
#include "common/ui/Enregistrement.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/DialoguesCommuns.h"
#include "common/Gestionnaires.h"
#include "common/ui/AfficheInfos.h"
#include "common/ui/F_VIT_FE.h"
#include "common/ui/InfoMess.h"
#include "common/ui/Modif_INI.h"
#include "common/ui/SaisieInfo.h"
#include "common/ui/SelecTypeImp.h"
#include "common/ui/saisie_date.h"

#include <QApplication>

namespace {
// Looked up at each opening, not at registration, so a dialog opened from another modal dialog
// belongs to that one. With no modal window open it is null and the new dialog has no parent.
QWidget* proprietaire() {
    return QApplication::activeModalWidget();
}

using Appel = const AppelGestionnaire&;
using Ouverture = RegistreGestionnaires::Ouverture;
} // namespace

void EnregistrerCommuns(ContexteExecution& ctx) {
    // The date entry reads and steps dates with the program's typed-date rules.
    InstallerSaisieDates(ctx.communs, ctx.horloge);
    // The registry is held by reference, so the entries land in the context itself and not in a
    // copy.
    RegistreGestionnaires& r = ctx.gestionnaires;
    r.fenetre(QStringLiteral("InfoMess"),
              [](ContexteExecution& c, Appel) { return std::make_unique<InfoMess>(c, proprietaire()); });
    r.fenetre(QStringLiteral("SaisieInfo"),
              [](ContexteExecution& c, Appel) { return std::make_unique<SaisieInfo>(c, proprietaire()); });
    r.fenetre(QStringLiteral("AfficheInfos"),
              [](ContexteExecution& c, Appel) { return std::make_unique<AfficheInfos>(c, proprietaire()); });
    r.fenetre(QStringLiteral("saisie_date"),
              [](ContexteExecution& c, Appel) { return std::make_unique<saisie_date>(c, proprietaire()); });
    r.fenetre(QStringLiteral("SelecTypeImp"),
              [](ContexteExecution& c, Appel) { return std::make_unique<SelecTypeImp>(c, proprietaire()); });
    r.fenetre(QStringLiteral("Modif_INI"),
              [](ContexteExecution& c, Appel) { return std::make_unique<Modif_INI>(c, proprietaire()); });

    // Registered as a procedure although it displays something: AfficherJoursFeries does the whole
    // job and there is no dialog object to hand back, hence the explicit AvecFenetres.
    r.procedure(
        QStringLiteral("F_VIT_FE"),
        [](ContexteExecution& c, Appel) {
            AfficherJoursFeries(c);
            return 0;
        },
        Ouverture::AvecFenetres);
    r.procedure(QStringLiteral("FonctionObsolete"), [](ContexteExecution& c, Appel) {
        FonctionObsolete(c.ihm());
        return 0;
    });
}
