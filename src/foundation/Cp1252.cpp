/*
 * Maps text to and from Windows-1252 one UTF-16 unit at a time: outside 0x80 to 0x9F a byte equals
 * its code unit, and inside, kPlage80 is indexed to decode and searched to encode.
 */
#include "foundation/Cp1252.h"

#include <array>

namespace {

// 0x80..0x9F; the holes keep their C1 value.
constexpr std::array<char16_t, 32> kPlage80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

namespace cp1252 {

QChar caractere(unsigned char o) {
    if (o >= 0x80 && o <= 0x9F) return QChar(kPlage80[o - 0x80]);
    return QChar(o);
}

unsigned char octet(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<unsigned char>(u);
    for (std::size_t i = 0; i < kPlage80.size(); ++i)
        if (kPlage80[i] == u) return static_cast<unsigned char>(0x80 + i);
    return 0;
}

QByteArray encoder(const QString& texte) {
    QByteArray sortie;
    sortie.reserve(texte.size());
    for (QChar c : texte) {
        const unsigned char o = octet(c);
        // octet gives 0 both for U+0000 and for a character with no place, so the source character
        // decides: a real NUL stays a zero byte, and the rest become '?'.
        sortie.append(o == 0 && c.unicode() != 0 ? '?' : static_cast<char>(o));
    }
    return sortie;
}

QString decoder(const QByteArray& octets) {
    QString sortie;
    sortie.reserve(octets.size());
    for (char o : octets)
        sortie.append(caractere(static_cast<unsigned char>(o)));
    return sortie;
}

} // namespace cp1252
