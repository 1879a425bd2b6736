#pragma once
// The one codec of the program for Windows-1252 text: exchange, INI, trace,
// transmission and return files. A table of our own so that no result
// depends on the ICU build of the machine.
#include <QByteArray>
#include <QString>

namespace cp1252 {

// Characters that Windows-1252 cannot hold become '?', as the old
// program's ANSI conversion did.
QByteArray encoder(const QString& texte);

// Every byte decodes: the five holes of the code page (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become the C1 control of the same value, so a file read and
// written back keeps its bytes.
QString decoder(const QByteArray& octets);

// One character, or 0 when it has no place in the code page.
unsigned char octet(QChar c);
QChar caractere(unsigned char octet);

} // namespace cp1252
