#include "payments/ui/Enregistrement.h"

#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/FichierReponse.h"
#include "common/Gestionnaires.h"
#include "common/MonnaieCourante.h"
#include "common/Trace.h"
#include "payments/AffectationRSP.h"
#include "payments/CentresPayeurs.h"
#include "payments/EntreesFSP.h"
#include "payments/SeriePaiements.h"
#include "payments/ui/AffecteRSP.h"
#include "payments/ui/Attribuer_Pmt.h"
#include "payments/ui/EditFac.h"
#include "payments/ui/HIST_PMT.h"
#include "payments/ui/POINTAGE_TP.h"
#include "payments/ui/STAT_PMT.h"
#include "payments/ui/SerieDePmts.h"
#include "payments/ui/ajout_pmt.h"
#include "payments/ui/centres_Payeurs.h"
#include "payments/ui/valid_pmts.h"
#include "payments/ui/voir_pmt.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/ServicesRecettes.h"

#include <QApplication>

namespace {
using Appel = const AppelGestionnaire&;

// A parameter file of the host that cannot be taken as text: the import's
// box and failure answer, and no window, rather than a window that would
// silently ignore it.
bool refuserParametresHote(ContexteExecution& c, const QString& fichier) {
    if (!ParametresHoteRefuses(c.ihm(), c.requete.RepEchange + fichier)) return false;
    EcrireReponse(c.requete, c.horloge, {kReponseEchecPRO});
    return true;
}
} // namespace

void EnregistrerPaiements(ContexteExecution& ctx) {
    RegistreGestionnaires& r = ctx.gestionnaires;
    r.fenetre(QStringLiteral("ajout_pmt"), [](ContexteExecution& c, Appel) {
        return std::make_unique<ajout_pmt>(c, QApplication::activeModalWidget());
    });
    r.fenetre(QStringLiteral("Attribuer_Pmt"), [](ContexteExecution& c, Appel) {
        return std::make_unique<Attribuer_Pmt>(c, QApplication::activeModalWidget());
    });
    r.fenetre(QStringLiteral("voir_pmt"), [](ContexteExecution&, Appel) {
        return std::make_unique<voir_pmt>(QApplication::activeModalWidget());
    });
    r.fenetre(QStringLiteral("EditFac"), [](ContexteExecution& c, Appel) {
        return std::make_unique<EditFac>(c, QApplication::activeModalWidget());
    });
    // The console's entry HPT; "#1" opens it read-only.
    r.fenetre(QStringLiteral("HIST_PMT"), [](ContexteExecution& c, Appel a) {
        auto f = std::make_unique<HIST_PMT>(c, QApplication::activeModalWidget());
        f->bLectureSeule = a.lectureSeule;
        return f;
    });
    r.fenetre(QStringLiteral("centres_Payeurs"), [](ContexteExecution& c, Appel) {
        return std::make_unique<centres_Payeurs>(c, QApplication::activeModalWidget());
    });
    // The console's entry FSP does what the opener of valid_pmts would: the
    // inputs from B_FSP.PAR, the window, the receipt's key in the trace.
    r.procedure(
        QStringLiteral("EssaiValidPmts"),
        [](ContexteExecution& c, Appel) {
            if (refuserParametresHote(c, kFichierParamsFSP)) return 0;
            valid_pmts fenetre(c, QApplication::activeModalWidget());
            LireEntreesFSP(c.requete.RepEchange + kFichierParamsFSP, fenetre.entrees(),
                           Recettes(c).feuilleSoinsPaiement);
            const std::int32_t id = fenetre.AfficheEtRetourneIdFsoin();
            EcrireTrace(c.requete, c.horloge,
                        QStringLiteral("Validation de paiement : recette N° %1").arg(id));
            return 0;
        },
        RegistreGestionnaires::Ouverture::AvecFenetres);
    // The console's entry CTA: the window in CTA mode, its patient file read
    // from B_COMPTA.PAR.
    r.procedure(
        QStringLiteral("EssaiCTA"),
        [](ContexteExecution& c, Appel) {
            valid_pmts fenetre(c, QApplication::activeModalWidget());
            fenetre.entrees().NoDossierPatient = 0;
            fenetre.entrees().MonnaieRecettes = MonnaieCourante(c.requete) == 1 ? 1 : 0;
            fenetre.AfficheEtRetourneIdFsoin();
            return 0;
        },
        RegistreGestionnaires::Ouverture::AvecFenetres);
    // The console's entry RSP: the choice for a payment announced in an RSP
    // return, its inputs from B_RSP.PAR. What the choice leads to is not
    // built: the run's trace tells it.
    r.procedure(
        QStringLiteral("EssaiAffecteRSP"),
        [](ContexteExecution& c, Appel) {
            OuvrirBasePaiements(Recettes(c), c.bases, c.requete, c.ihm(), true);
            AffecteRSP fenetre(c, QApplication::activeModalWidget());
            LireEntreesRSP(c.requete.RepEchange + kFichierParamsRSP, fenetre.entrees);
            c.ihm().fenetre(fenetre);
            EcrireTrace(c.requete, c.horloge,
                        QStringLiteral("Affectation RSP : validation %1, option %2, paiements [%3]")
                            .arg(fenetre.bValidation ? -1 : 0)
                            .arg(fenetre.iOptionChoisie)
                            .arg(fenetre.sIdsFS));
            return 0;
        },
        RegistreGestionnaires::Ouverture::AvecFenetres);
    // The console's entries FAC and FAC#1: the payment series, with "#1" in
    // transfer mode, which nothing else sets.
    r.procedure(
        QStringLiteral("EssaiSerieDePmts"),
        [](ContexteExecution& c, Appel) {
            Recettes(c).SaisieVirement = c.requete.OptionCommande == 1 ? 1 : 0;
            // The transfer mode does not read the file.
            if (Recettes(c).SaisieVirement == 0 && refuserParametresHote(c, kFichierParamsFAC)) return 0;
            SerieDePmts fenetre(c, QApplication::activeModalWidget());
            c.ihm().fenetre(fenetre);
            return 0;
        },
        RegistreGestionnaires::Ouverture::AvecFenetres);
    // The console's entry PRO: the host's import of paying centres, or
    // without B_PRO.PAR the directory, which answers when it is closed.
    r.procedure(
        QStringLiteral("ImporterCentresPayeurs"),
        [](ContexteExecution& c, Appel) {
            QString ligne;
            const bool importe = ImportPRO(
                ServicesRecettes{Recettes(c), c.bases, c.requete, c.horloge, c.ihm(), c.communs}, ligne);
            NoterReponse(c.requete, {ligne}, true);
            if (!importe) OuvrirFenetreCommune(c, QStringLiteral("centres_Payeurs"));
            return 0;
        },
        RegistreGestionnaires::Ouverture::AvecFenetres);
    // Opened by no command: the test console's entries VIR, and STA (with
    // "#1", the display-mode button offered).
    r.fenetre(QStringLiteral("POINTAGE_TP"), [](ContexteExecution& c, Appel) {
        return std::make_unique<POINTAGE_TP>(c, QApplication::activeModalWidget());
    });
    r.fenetre(QStringLiteral("STAT_PMT"), [](ContexteExecution& c, Appel) {
        return std::make_unique<STAT_PMT>(c, c.requete.OptionCommande != 0,
                                          QApplication::activeModalWidget());
    });
}
