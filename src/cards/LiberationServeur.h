#pragma once
// Release of the reader access server (command LIB, and the reader settings
// before GALSS.INI is rewritten): a running server is asked to stop so that
// another program can take the reader's port.
//
// Each running instance of the server (GALSVW32.exe of the Windows
// directory, started with /I1 or /I2) notes its process number in
// GALSVW32T1_I<n>.pid of the user's private temporary folder. A server is
// stopped by that number only, and only after /proc shows that the number is
// still that program of the Windows directory as that instance: a stale or
// forged file never stops another process. Nothing is ever stopped by name
// and nothing is started.
#include <QString>
#include <optional>
#include <sys/types.h>

struct ContexteExecution;

inline const QString kProgrammeServeur = QStringLiteral("GALSVW32.exe");

// The file where instance 1 or 2 notes its process number.
QString FichierPidServeur(int instance);
// The running server instance's process number, when its file names a live
// process that is the server of this Windows directory as that instance.
std::optional<pid_t> ProcessusServeur(const QString& repWindows, int instance);
// True when the arguments of a process (its /proc cmdline, NUL-separated)
// are the server program of the Windows directory run as that instance.
bool EstServeurLecteur(const QByteArray& cmdline, const QString& repWindows, int instance);

// Stops the first instance found running (instance 1, else instance 2),
// without waiting for it to end. No answer file, no message.
void ArreterServeurGALSS(ContexteExecution& ctx);
