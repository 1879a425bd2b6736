/*
 * Builds the parts a run's context owns, binds the public references to them and hooks the shared
 * dialogs' window opening to this same context.
 */
#include "common/ContexteExecution.h"

#include "common/ConfigGalss.h"
#include "common/DialoguesCommuns.h"
#include "common/Gestionnaires.h"

// The references can be bound here because the pointers are declared, and so initialised, before
// them.
ContexteExecution::ContexteExecution()
    : m_communs(std::make_unique<DialoguesCommuns>()),
      m_gestionnaires(std::make_unique<RegistreGestionnaires>()),
      m_lecteur(std::make_unique<ConfigLecteur>()), communs(*m_communs), gestionnaires(*m_gestionnaires),
      lecteur(*m_lecteur) {
    communs.ouvrirFenetre = [this](const QString& nom, const std::function<void(QObject&)>& preparer) {
        return OuvrirFenetreCommune(*this, nom, preparer);
    };
}

// Defined where the owned types are complete, as unique_ptr needs to delete them.
ContexteExecution::~ContexteExecution() = default;
