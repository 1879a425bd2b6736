#pragma once
// Care-sheet group buffers written by hand, group by group, for the
// formatting tests: the one-act sheet of a GP (FSE 000001234, a "C" of
// 25,00 EUR on 15/03/2026 at 70 %) and a sheet holding every optional group.
#include "cards/GroupesInformation.h"
#include "foundation/CodageGroupes.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace feuilles {

struct Groupe {
    int numero = 0;
    QList<QByteArray> champs;
};
using Feuille = QList<Groupe>;

inline QByteArray Coder(const Feuille& f) {
    QByteArray b;
    for (const auto& g : f)
        b += CoderGroupeChamps(g.numero, g.champs);
    return b;
}

// A buffer read strictly, one line per group: "1610: 0001|202603150000|…",
// a byte outside 0x20-0x7E written \xNN; a last line "illisible" when the
// buffer does not split into groups. What a failing comparison shows.
inline QStringList Lignes(const QByteArray& tampon) {
    const std::string_view t(tampon.constData(), static_cast<std::size_t>(tampon.size()));
    const auto d = groupes::DecouperStrict(t);
    QStringList lignes;
    for (const auto& g : d.groupes) {
        QStringList champs;
        for (const auto c : g.champs) {
            QString v;
            for (const char o : c) {
                const auto u = static_cast<unsigned char>(o);
                v += u >= 0x20 && u < 0x7F ? QString(QChar(u))
                                           : QStringLiteral("\\x%1").arg(u, 2, 16, QChar(u'0'));
            }
            champs << v;
        }
        lignes << QString::number(g.numero) + QStringLiteral(": ") + champs.join(u'|');
    }
    if (!d.valide) lignes << QStringLiteral("illisible");
    return lignes;
}
inline QStringList Lignes(const Feuille& f) {
    return Lignes(Coder(f));
}

// Rank (from 1) of the `occurrence`-th group `numero`; 0 when absent.
inline int Rang(const Feuille& f, int numero, int occurrence = 1) {
    for (int i = 0; i < f.size(); ++i)
        if (f[i].numero == numero && --occurrence == 0) return i + 1;
    return 0;
}

// Rank (from 1) of field `champ` of the group of rank `rang` among every
// field of the buffer.
inline int K(const Feuille& f, int rang, int champ) {
    int k = 0;
    for (int i = 0; i < rang - 1; ++i)
        k += static_cast<int>(f[i].champs.size());
    return k + champ;
}

inline Groupe& G(Feuille& f, int numero, int occurrence = 1) {
    return f[Rang(f, numero, occurrence) - 1];
}

inline Feuille UnActe() {
    return {
        {100, {"", "", "", "", ""}},
        {1110, {"000001234", "1", "202603150000", QByteArray(1, '\x01'), "", ""}},
        {1120, {"75112345", "6", "MARTIN", "PAUL", "1", "01", "10", "01", "0", "0", "0"}},
        {1130, {"A", "1750175123456", "14", "197501150000", "1", "00", "0", "0100", "N"}},
        {1310, {"01", "751", "0123", "341", "000"}},
        {1410, {"2", "", "TEU"}},
        {1511, {"", "N"}},
        {1610,
         {"0001", "202603150000", "1", "C", "", "0002500", "", "000100", "01", "01", "0002500", "0002500",
          "070", "0001750", "0000000"}},
        {1910, {"001", "00002500", "00001750", "00000750", "00000000", "00000000"}},
    };
}

// Every optional group: a replacement, a salaried prescriber, a work
// stoppage, a complementary insurer, a rights proof, a work accident, an act
// with its seven sub-groups, a degraded line with its five amounts empty, a
// travel flat fee whose code ends with a blank, a kilometre line, a
// 28-character name and an accented first name (Windows-1252).
inline Feuille Complete() {
    return {
        {100, {"", "", "", "", ""}},
        {1110, {"000004321", "1", "202603200000", QByteArray(1, '\x03'), "", ""}},
        {1120,
         {"75112345", "6", "DUPONT-DE-LA-FONTAINE-MARTIN", "J\xC9R\xD4ME", "1", "01", "10", "01", "12", "",
          "3"}},
        {1130, {"B", "2850313012345", "67", "197500150000", "2", "01", "1", "0200", "O"}},
        {1150, {"75198765", "4", "REMPLACANT", "JEAN"}},
        {1213, {"69123456", "7", "MEDECIN DU TRAVAIL SALARIE DE SANTE", "202603010000", ""}},
        {1220, {"05", "202603250000"}},
        {1310, {"01", "751", "0123", "341", ""}},
        {1321, {"1", "   1234567", "ADH00042", "ZONE LIBRE NUMERO UN", "ABCDE"}},
        {1410, {"3", "", "EUR"}},
        {1420, {"2", "202603100000", "123"}},
        {1513, {"202603050000", "12345678", "9"}},
        {1610,
         {"0001", "202603100000", "0", "Z", "N", "0004500", "D", "000150", "01", "02", "0004500", "0004500",
          "070", "0003150", "0001350"}},
        {1810, {"0001", "HR"}},
        {1820, {"0001", "3"}},
        {1830, {"0001", "035", "19", "APPROB12345678901", "202603010000", "", "", ""}},
        {1840, {"0001", "4", "202602010000", "ENT123456789012"}},
        {1860, {"0001", "0"}},
        {1870, {"0001", "75154321", "2", "01", "10"}},
        {1430, {"0001", "RADIO12345678901"}},
        {1610,
         {"0002", "202603100000", "1", "C", "", "0002500", "", "000100", "01", "01", "", "", "", "", ""}},
        {1620,
         {"0003", "202603100000", "ID ", "0000200", "01", "0000200", "0000200", "070", "0000140", "0000060"}},
        {1610,
         {"0004", "202603120000", "1", "CS", "", "0003000", "", "000100", "01", "01", "0003000", "0003000",
          "070", "0002100", "0000900"}},
        {1630,
         {"0005", "202603120000", "IK", "12", "0000732", "0000061", "0000732", "070", "0000512", "0000220"}},
        {1910, {"005", "00010932", "00005902", "00005030", "00002530", "00002530"}},
    };
}

} // namespace feuilles
