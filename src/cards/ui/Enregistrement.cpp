/*
 * Fills the context's handler registry with the windows and procedures of the card commands, and
 * sets the callback that stops the GALSS server. Window entries are factories returning a new
 * object per opening, while procedure entries run their work directly and go through sansStatut,
 * because the registry's procedures return a status. Services are created inside the handler that
 * needs them.
 */
#include "cards/ui/Enregistrement.h"

#include "cards/HorlogeLecteur.h"
#include "cards/LiberationServeur.h"
#include "cards/ServicesLecteur.h"
#include "cards/ui/F_VIT_DebLect.h"
#include "cards/ui/F_VIT_MPASSE.h"
#include "cards/ui/F_VIT_VERIF.h"
#include "cards/ui/LECT_PS.h"
#include "cards/ui/M_VIT_CFG.h"
#include "cards/ui/M_VIT_TL.h"
#include "cards/ui/ServicesLecteurFenetres.h"
#include "cards/ui/visu_grp.h"
#include "common/ConfigGalss.h"
#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"

namespace {
using Appel = const AppelGestionnaire&;
using Ouverture = RegistreGestionnaires::Ouverture;

// A procedure without a status of its own.
template <class F> RegistreGestionnaires::Procedure sansStatut(F f) {
    // The closure keeps its own copy of f because it outlives this call. The 0 says only that f
    // came back, not that the command succeeded.
    return [f](ContexteExecution& c, Appel a) {
        f(c, a);
        return 0;
    };
}
} // namespace

void EnregistrerCartes(ContexteExecution& ctx) {
    RegistreGestionnaires& r = ctx.gestionnaires;
    r.fenetre(QStringLiteral("F_VIT_MPASSE"),
              [](ContexteExecution& c, Appel) { return std::make_unique<F_VIT_MPASSE>(c); });
    // LectureDroitsFenetre asks for this window by the same name; if the two differed, its check
    // would run without showing a window.
    r.fenetre(QStringLiteral("F_VIT_VERIF"),
              [](ContexteExecution& c, Appel) { return std::make_unique<F_VIT_VERIF>(c); });
    r.fenetre(QStringLiteral("visu_grp"),
              [](ContexteExecution& c, Appel) { return std::make_unique<visu_grp>(c); });

    // The readings show their own wait window and close it themselves.
    r.procedure(QStringLiteral("LECT_PS"),
                sansStatut([](ContexteExecution& c, Appel) { ExecuterLectureCPS(c); }),
                Ouverture::AvecFenetres);
    r.procedure(QStringLiteral("LECT_CPS"),
                sansStatut([](ContexteExecution& c, Appel) { ExecuterLectureCPS_LPN(c); }),
                Ouverture::AvecFenetres);
    r.procedure(QStringLiteral("F_VIT_DebLect"),
                sansStatut([](ContexteExecution& c, Appel) { ExecuterDVF(c); }), Ouverture::AvecFenetres);

    r.procedure(QStringLiteral("M_VIT_CFG"), sansStatut([](ContexteExecution& c, Appel) {
                    // Local to the handler, so nothing that outlives CommandeCFG may keep a
                    // reference to it; the same holds for CommandeTEL below.
                    ServicesLecteurFenetres services(c);
                    CommandeCFG(services);
                }),
                Ouverture::AvecFenetres);
    r.procedure(QStringLiteral("M_VIT_TL"), sansStatut([](ContexteExecution& c, Appel) {
                    ServicesLecteurFenetres services(c);
                    CommandeTEL(services);
                }),
                Ouverture::AvecFenetres);
    r.procedure(QStringLiteral("EcrireReponseLDH"), sansStatut([](ContexteExecution& c, Appel) {
                    ServicesLecteur services(c);
                    EcrireReponseLDH(services);
                }));
    // The command text is cut at its first "#": the confirmation window
    // never opens from a command line.
    r.procedure(QStringLiteral("MAJ_DateHeureLecteur"), sansStatut([](ContexteExecution& c, Appel appel) {
                    ServicesLecteur services(c);
                    // An argument "A#B" passes on "A"; one without "#" passes whole.
                    MAJ_DateHeureLecteur(services, appel.argument.section(u'#', 0, 0));
                }));
    r.procedure(QStringLiteral("ArreterServeurGALSS"),
                sansStatut([](ContexteExecution& c, Appel) { ArreterServeurGALSS(c); }));
    // This callback takes no argument, so it holds a reference to the context it is stored in; in
    // a copy of that context it would still act on the first one.
    ctx.lecteur.arreterServeurGALSS = [&ctx] { ArreterServeurGALSS(ctx); };
}
