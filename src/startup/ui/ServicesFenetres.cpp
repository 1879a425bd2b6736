/*
 * Handles F_VIT_FE itself, application first, and passes other names to the base class.
 */
#include "startup/ui/ServicesFenetres.h"

#include "common/ui/F_VIT_FE.h"

void ServicesFenetres::gestionnaire(const AppelGestionnaire& appel) {
    if (appel.nom == u"F_VIT_FE") {
        m_assurerApplication();
        return AfficherJoursFeries(m_contexte);
    }
    ServicesDemarrage::gestionnaire(appel);
}
