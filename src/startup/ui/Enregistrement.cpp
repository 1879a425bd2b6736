/*
 * Fills a run's registry with the handlers that are later called by name. EnregistrerSousSystemes
 * goes through the subsystems and ends with EnregistrerDemarrage, which adds one window and three
 * procedures. The functions registered here capture nothing: they take the bases, the request, the
 * clock and the dialogs from the context passed at the call, so registering does none of their
 * work.
 */
#include "startup/ui/Enregistrement.h"

#include "cardpayment/ui/Enregistrement.h"
#include "cards/ui/Enregistrement.h"
#include "caresheet/ui/Enregistrement.h"
#include "common/ContexteExecution.h"
#include "common/FichierReponse.h"
#include "common/Gestionnaires.h"
#include "common/Trace.h"
#include "common/ui/Enregistrement.h"
#include "dashboard/ui/Enregistrement.h"
#include "identification/ui/Enregistrement.h"
#include "lots/ParametresFormatage.h"
#include "lots/ui/Enregistrement.h"
#include "payments/ui/Enregistrement.h"
#include "printing/ui/Enregistrement.h"
#include "receipts/ui/Enregistrement.h"
#include "reference/ui/Enregistrement.h"
#include "returns/ui/Enregistrement.h"
#include "settings/ui/Enregistrement.h"
#include "startup/ExportReference.h"
#include "startup/ImportParametres.h"
#include "startup/RemiseAZero.h"
#include "startup/VersionProgramme.h"
#include "startup/ui/F_REP_COMP.h"
#include "tariff/ui/Enregistrement.h"
#include "tla/ui/Enregistrement.h"
#include "transmission/ui/Enregistrement.h"

#include <QApplication>

namespace {
using Appel = const AppelGestionnaire&;
} // namespace

void EnregistrerDemarrage(ContexteExecution& ctx) {
    RegistreGestionnaires& r = ctx.gestionnaires;
    // The parent is looked up when the window is made, not at registration; it is null if no modal
    // window is open at that moment.
    r.fenetre(QStringLiteral("F_REP_COMP"), [](ContexteExecution& c, Appel) {
        return std::make_unique<F_REP_COMP>(c, QApplication::activeModalWidget());
    });
    r.procedure(QStringLiteral("RemiseAZeroBase"), [](ContexteExecution& c, Appel) {
        RemiseAZeroBase(c.bases, c.requete, c.horloge, c.ihm());
        return 0;
    });
    r.procedure(QStringLiteral("ExportTablesReference"), [](ContexteExecution& c, Appel) {
        // VID has no answer file: a list the host would not find, or would
        // find stale, is said in a box, in the trace and by the exit code.
        const QStringList echecs = ExportTablesReference(c.bases, c.requete);
        // No failure, no message: the run then shows no box and leaves no trace line from here.
        if (echecs.isEmpty()) return 0;
        const QString texte = QStringLiteral("Listes de référence non écrites dans ") + c.requete.RepEchange +
                              QStringLiteral(" :\r\n") + echecs.join(QStringLiteral("\r\n"));
        // Traced before the box is shown, so the trace does not wait for someone to close it.
        EcrireTrace(c.requete, c.horloge, texte);
        c.ihm().information(texte, QStringLiteral("Attention"), dialogues::Icone::Critique);
        // The handler returns 0 after a failure too, so this ERR0999 line is what carries it
        // onward. The failures are joined with " ; " here, where the box puts one on each line.
        NoterReponse(c.requete, {QStringLiteral("ERR0999 ") + echecs.join(QStringLiteral(" ; "))}, false);
        return 0;
    });
    r.procedure(QStringLiteral("ImportParametresINI"), [](ContexteExecution& c, Appel) {
        ImportParametresINI(c.bases, c.requete, c.horloge);
        return 0;
    });
}

void EnregistrerSousSystemes(ContexteExecution& ctx) {
    // A subsystem left out of this list leaves its handler names out of the registry, and the
    // table's rows that name them then find nothing to call.
    EnregistrerCommuns(ctx);
    EnregistrerCartes(ctx);
    EnregistrerIdentification(ctx);
    EnregistrerTablesReference(ctx);
    EnregistrerTarification(ctx);
    EnregistrerImpression(ctx);
    EnregistrerFeuilleSoins(ctx);
    // The version comes from the constants that TexteVersion uses by default, so one change there
    // serves both.
    EnregistrerLots(ctx, VersionLogiciel{kVersionMajeure, kVersionMineure, kVersionRevision});
    EnregistrerTransmission(ctx);
    EnregistrerRetours(ctx);
    EnregistrerTableauDeBord(ctx);
    EnregistrerLecteurPortable(ctx);
    EnregistrerParametrage(ctx);
    EnregistrerRecettes(ctx);
    EnregistrerPaiementCB(ctx);
    EnregistrerPaiements(ctx);
    EnregistrerDemarrage(ctx);
}
