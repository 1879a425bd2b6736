#pragma once
// The settings a formatting run reads once, before anything is counted:
// the professional, the emitter, the network and its directory, the slip
// option, the default file message.
#include <QString>
#include <cstdint>

struct ContexteExecution;
struct EtatFormatage;
struct ParametresFormatage;

// The program's own version, written in the default file message.
struct VersionLogiciel {
    int majeure = 0;
    int mineure = 0;
    int revision = 0;
};

// 0 when everything was read, else the first failing status 1 to 8 (the
// answer line of each is LigneStatutParametres). Fills the settings of the
// run as far as it got, and clears its number of files ready.
std::int16_t LectureParametres(ContexteExecution& ctx, EtatFormatage& etat, const VersionLogiciel& version);

// The answer line of a status 1 to 7.
QString LigneStatutParametres(std::int16_t statut, const ParametresFormatage& p);

// The default message of a file: the host's name, version and text, and
// outside health-centre mode the program's version, at most 37 characters.
QString MessageFichierParDefaut(const QString& nom, const QString& version, const QString& info,
                                bool centreSante, const VersionLogiciel& v);
