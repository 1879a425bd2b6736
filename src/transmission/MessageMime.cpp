/*
 * Reduces a received attachment's name to a short ASCII text fit for display.
 */
#include "transmission/MessageMime.h"

#include <algorithm>

QString NomPieceSur(const QString& nom) {
    QString base = nom;
    const qsizetype coupe = std::max(base.lastIndexOf(u'/'), base.lastIndexOf(u'\\'));
    if (coupe >= 0) base = base.mid(coupe + 1);
    QString r;
    for (const QChar c : base)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' ||
            c == u'-' || c == u'_')
            r += c;
    // Done after the filtering, since dropping characters can bring a dot to the front: "é.txt"
    // ends as "txt".
    while (r.startsWith(u'.'))
        r.remove(0, 1);
    r = r.left(64);
    return r.isEmpty() ? QStringLiteral("piece") : r;
}
