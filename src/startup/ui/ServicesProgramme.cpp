/*
 * Looks the handler's name up among registered factories, creating the application before any
 * widget; a null window shows nothing.
 */
#include "startup/ui/ServicesProgramme.h"

void ServicesProgramme::gestionnaire(const AppelGestionnaire& appel) {
    const auto trouvee = m_fenetres.find(appel.nom);
    if (trouvee == m_fenetres.end()) return ServicesDemarrage::gestionnaire(appel);
    m_assurerApplication();
    const std::unique_ptr<QDialog> fenetre = trouvee->second(m_contexte, appel);
    if (fenetre) m_contexte.ihm().fenetre(*fenetre);
}
