#pragma once
// The services of a real run: the command handlers that are windows opened
// by a function of their subsystem's ui (rather than by a constructor
// installed in the run context) are called from here, once the Qt
// application is made.
#include "startup/ServicesDemarrage.h"

#include <functional>

class ServicesFenetres : public ServicesDemarrage {
public:
    ServicesFenetres(ContexteExecution& contexte, std::function<void()> assurerApplication)
        : ServicesDemarrage(contexte), m_assurerApplication(std::move(assurerApplication)) {}

    void gestionnaire(const AppelGestionnaire& appel) override;

private:
    std::function<void()> m_assurerApplication;
};
