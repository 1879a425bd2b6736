#pragma once
// The end step of every run that is let finish: marks the bases properly
// closed, reminds of a planned archiving, closes, and starts the archiving
// program when the user agreed.
#include "common/DeclarationsEtat.h"
#include "startup/ServicesDemarrage.h"

// The archiving program, in the program directory.
inline const QString kProgrammeArchivage = QStringLiteral("Ostrel.exe");

void TerminerCommande(const EtatRequete& requete, const Horloge& horloge, dialogues::Dialogues& ihm,
                      ServicesDemarrage& services);
