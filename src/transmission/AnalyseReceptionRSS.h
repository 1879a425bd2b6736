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
struct ContexteExecution;

void AnalyseReception_RSS(SessionTransmission& s, TransportRSS& t);

// The name a received part is saved under in `repertoire`: the prefix, the
// part's file name (the last element of its path), the first counter from
// 0 whose file does not exist, "." and the extension. Never an existing
// file's name.
QString NomRetourRSS(const QString& repertoire, const QString& prefixe, const QString& cheminPiece,
                     const QString& extension);

// Brings the ART returns of NOEMIE in line with their lots (the partners'
// kit): ART rows not yet processed marked "0", each row without a lot given
// the lot its number and date find, and each lot of a processed ART row
// whose "Date ART" is not yet set given the row's date. A lot whose
// "Date ART" is set keeps it. In one transaction.
void TestVerifART(ContexteExecution& ctx);
