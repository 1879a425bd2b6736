#include "cards/ui/CommandesLecteur.h"

#include "cards/HorlogeLecteur.h"
#include "cards/LiberationServeur.h"
#include "cards/ui/M_VIT_CFG.h"
#include "cards/ui/M_VIT_TL.h"
#include "cards/ui/ServicesLecteurFenetres.h"
#include "startup/ui/ServicesProgramme.h"

namespace {

// The window owns the services it works with; they are built first.
struct PorteServices {
    explicit PorteServices(ContexteExecution& ctx) : services(ctx) {}
    ServicesLecteurFenetres services;
};

template <class Fenetre> class FenetreProgramme : private PorteServices, public Fenetre {
public:
    explicit FenetreProgramme(ContexteExecution& ctx) : PorteServices(ctx), Fenetre(services) {}
};

} // namespace

void EnregistrerCommandesLecteur(ServicesProgramme& s) {
    s.enregistrerFenetre(QStringLiteral("M_VIT_CFG"), [](ContexteExecution& ctx, const AppelGestionnaire&) {
        return std::unique_ptr<QDialog>(new FenetreProgramme<M_VIT_CFG>(ctx));
    });
    s.enregistrerFenetre(QStringLiteral("M_VIT_TL"), [](ContexteExecution& ctx, const AppelGestionnaire&) {
        return std::unique_ptr<QDialog>(new FenetreProgramme<M_VIT_TL>(ctx));
    });
    s.enregistrerProcedure(QStringLiteral("EcrireReponseLDH"),
                           [](ContexteExecution& ctx, const AppelGestionnaire&) {
                               ServicesLecteur services(ctx);
                               EcrireReponseLDH(services);
                           });
    s.enregistrerProcedure(QStringLiteral("MAJ_DateHeureLecteur"),
                           [](ContexteExecution& ctx, const AppelGestionnaire& appel) {
                               // The command text is cut at its first "#": the
                               // confirmation window never opens from a command line.
                               ServicesLecteur services(ctx);
                               MAJ_DateHeureLecteur(services, appel.argument.section(u'#', 0, 0));
                           });
    s.enregistrerProcedure(
        QStringLiteral("ArreterServeurGALSS"),
        [](ContexteExecution& ctx, const AppelGestionnaire&) { ArreterServeurGALSS(ctx); });
}
