#pragma once
// The services of a real run: the windows of the command table are built
// here, after the Qt application was made, and shown through the dialog
// layer. A handler that has no window here yet falls back to the logic's.
#include "startup/ServicesDemarrage.h"

#include <QDialog>
#include <functional>
#include <map>
#include <memory>

class ServicesProgramme : public ServicesDemarrage {
public:
    // Builds the window of one handler call, to be shown modally.
    using FabriqueFenetre =
        std::function<std::unique_ptr<QDialog>(ContexteExecution&, const AppelGestionnaire&)>;

    ServicesProgramme(ContexteExecution& contexte, std::function<void()> assurerApplication)
        : ServicesDemarrage(contexte), m_assurerApplication(std::move(assurerApplication)) {}

    // Each subsystem registers its windows by the names the table calls.
    void enregistrerFenetre(const QString& nom, FabriqueFenetre fabrique) {
        m_fenetres[nom] = std::move(fabrique);
    }

    void gestionnaire(const AppelGestionnaire& appel) override;

private:
    std::function<void()> m_assurerApplication;
    std::map<QString, FabriqueFenetre> m_fenetres;
};
