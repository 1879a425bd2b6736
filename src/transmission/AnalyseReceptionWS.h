#pragma once
// The mailbox analysis of the Wanadoo Santé and Libéralis networks: the
// library downloads each message into the teletransmission directory; each
// is sorted into this emitter's returns (return files, service messages), a
// delivery status notice or a returned mail on a message this workstation
// sent, or something else, which stays on the server and is reported. A
// message leaves the server only once what it carried is stored; the local
// copies never outlive the analysis.
#include <QString>
#include <cstdint>

class SessionTransmission;
struct BibliothequeFTUA;

void AnalyseReception_WS(SessionTransmission& s, const BibliothequeFTUA& b, std::int32_t session);

// The free name of a saved return file: prefix ("Aws", "Rws", "Zws"), the
// message's rank on two digits at least, the part's rank, the smallest
// counter from 0 whose file does not exist, "." and the extension. Never an
// existing file's name.
QString NomFichierRetourWS(const QString& repertoire, const QString& prefixe, std::int32_t rang,
                           std::int32_t partie, const QString& extension);
