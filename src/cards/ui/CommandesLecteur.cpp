/*
 * Installs two window factories in the run context, three procedures in the dispatcher's services
 * and the server release in the reader settings. The handlers capture nothing: each receives the
 * context at the moment it is called and builds what services it needs from it.
 */
#include "cards/ui/CommandesLecteur.h"

#include "cards/HorlogeLecteur.h"
#include "cards/LiberationServeur.h"
#include "cards/ui/M_VIT_CFG.h"
#include "cards/ui/M_VIT_TL.h"
#include "cards/ui/ServicesLecteurFenetres.h"
#include "startup/ServicesDemarrage.h"

namespace {

// The window owns the services it works with; they are built first.
struct PorteServices {
    explicit PorteServices(ContexteExecution& ctx) : services(ctx) {}
    ServicesLecteurFenetres services;
};

// The order of the bases matters: C++ builds them as listed and destroys them in reverse, so
// services exists before Fenetre receives its reference and until Fenetre is gone. Swapped, the
// window's constructor would get an object not yet built.
template <class Fenetre> class FenetreProgramme : private PorteServices, public Fenetre {
public:
    explicit FenetreProgramme(ContexteExecution& ctx) : PorteServices(ctx), Fenetre(services) {}
};

} // namespace

void EnregistrerCommandesLecteur(ContexteExecution& ctx, ServicesDemarrage& s) {
    ctx.communs.fenetres[QStringLiteral("M_VIT_CFG")] = [](ContexteExecution& c) -> std::unique_ptr<QObject> {
        return std::make_unique<FenetreProgramme<M_VIT_CFG>>(c);
    };
    ctx.communs.fenetres[QStringLiteral("M_VIT_TL")] = [](ContexteExecution& c) -> std::unique_ptr<QObject> {
        return std::make_unique<FenetreProgramme<M_VIT_TL>>(c);
    };
    s.procedures[QStringLiteral("EcrireReponseLDH")] = [](ContexteExecution& c, const AppelGestionnaire&) {
        // These services live only for the call, unlike those of the windows above.
        ServicesLecteur services(c);
        EcrireReponseLDH(services);
    };
    s.procedures[QStringLiteral("MAJ_DateHeureLecteur")] = [](ContexteExecution& c,
                                                              const AppelGestionnaire& appel) {
        // The command text is cut at its first "#": the confirmation window
        // never opens from a command line.
        ServicesLecteur services(c);
        MAJ_DateHeureLecteur(services, appel.argument.section(u'#', 0, 0));
    };
    s.procedures[QStringLiteral("ArreterServeurGALSS")] = [](ContexteExecution& c, const AppelGestionnaire&) {
        ArreterServeurGALSS(c);
    };
    ctx.lecteur.arreterServeurGALSS = [](ContexteExecution& c) { ArreterServeurGALSS(c); };
}
