#pragma once
// Files written and read as raw bytes, to show exactly what the program
// leaves on disk (code page, line ends, untouched lines).
#include <QByteArray>
#include <QFile>
#include <QString>

namespace test {

inline void ecrireOctets(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(octets);
}

inline QByteArray lireOctets(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace test
