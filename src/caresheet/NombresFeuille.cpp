#include "caresheet/NombresFeuille.h"

#include "foundation/Nombres.h"

std::int64_t EntierEnTete(const QString& texte) {
    return NombreEnTete(texte).entierBorne(INT64_MIN, INT64_MAX, Arrondi::DemiPair);
}

Taux TauxEnTete(const QString& texte) {
    qsizetype i = 0;
    while (i < texte.size() && (texte.at(i) == u' ' || texte.at(i) == u'\t'))
        ++i;
    QString nombre;
    if (i < texte.size() && (texte.at(i) == u'-' || texte.at(i) == u'+')) nombre += texte.at(i++);
    bool point = false;
    int decimales = 0;
    for (; i < texte.size(); ++i) {
        const QChar c = texte.at(i);
        if (c == u'.' && !point) {
            point = true;
            nombre += c;
        } else if (c.isDigit() && c.unicode() < 128) {
            if (point && ++decimales > 6) continue;
            nombre += c;
        } else {
            break;
        }
    }
    return Taux::lire(nombre).value_or(Taux());
}
