#pragma once
// The program's entry: one request of the host per process.
#include "startup/ServicesDemarrage.h"

#include <QStringList>
#include <functional>

// True when the reader access server is installed (its program in the
// Windows directory); sets RepWindows; says so when it is not.
bool VerifierInstallationAPI(ContexteExecution& contexte, ServicesDemarrage& services);

// The installation check, the dispatcher when it passes, and the end step in
// every case: a run as the host or the test console starts it.
void ExecuterEtTerminer(ContexteExecution& contexte, ServicesDemarrage& services);

// Main's steps. `autreInstance`: a previous instance still runs.
// `afficherConsole` shows the test console modally.
void Main(ContexteExecution& contexte, ServicesDemarrage& services, const QStringList& arguments,
          bool autreInstance, const std::function<void()>& afficherConsole);

inline const QString kProgrammeServeurLecteur = QStringLiteral("GALSVW32.exe");
