#pragma once
// The returns of the SanteSurf Intranet kit (network kind 7): plain files
// the kit leaves in sub-folders ARL, RSP, MDS, ANR and VIR of
// <SESAM directory><kit user>/Noemie/, each beside a header file (same
// name, last character "E") holding the header of the message that
// carried it. Acknowledgements and NOEMIE returns are saved into the
// teletransmission directory for the returns pass, service messages
// stored, non-delivery notices handled; a file leaves the kit's folder
// only once what it carried is kept.
#include <QString>
#include <cstdint>

class SessionTransmission;

void AnalyseReception_OCT_SANTESURF(SessionTransmission& s);

// Reads a header file into the session's trace zones and its In-Reply-To,
// and gives the transmission file it answers in `idFichier` (0 when none).
// A value runs to the line end: LF for kind 7, CR LF for the others.
// False when the file is missing, empty or unreadable (zones then empty).
bool TraitementEnteteSMTP_SanteSurf(SessionTransmission& s, const QString& repertoire, const QString& nom,
                                    std::int32_t& idFichier);

// The saved name of a returned file: its name less its last four
// characters, the first free counter from 0, "." and the extension. Never
// the name of a file that is there (a link included).
QString NomRetourOCT(const QString& repertoire, const QString& nom, const QString& extension);
