#pragma once
// The mailbox analysis of the RSS network (kind 0), through its mail
// library: each entry of the mailbox is a message (a return file of this
// emitter saved for the returns pass, or a service message) or a delivery
// report on a message this workstation sent; what concerns another emitter
// or is not recognised stays in the mailbox and is reported. An entry
// leaves the mailbox only once what it carried is stored.
#include <QString>
#include <cstdint>

class SessionTransmission;
class TransportRSS;

void AnalyseReception_RSS(SessionTransmission& s, TransportRSS& t);

// The name a received part is saved under in `repertoire`: the prefix, the
// part's file name (the last element of its path), the first counter from
// 0 whose file does not exist, "." and the extension. Never an existing
// file's name.
QString NomRetourRSS(const QString& repertoire, const QString& prefixe, const QString& cheminPiece,
                     const QString& extension);
