#pragma once
// GoogleTest shows a QString (or a list of them) as its text in a failure
// message, rather than as the bytes of its characters.
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& texte, std::ostream* os) {
    *os << '"' << texte.toStdString() << '"';
}

inline void PrintTo(const QStringList& liste, std::ostream* os) {
    *os << '{';
    for (qsizetype i = 0; i < liste.size(); ++i)
        *os << (i ? ", \"" : "\"") << liste.at(i).toStdString() << '"';
    *os << '}';
}
