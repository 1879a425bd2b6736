/*
 * Converts card fields between bytes, padded numbers and dates; the text form of FormatZeros
 * parses its value, then hands it to the numeric form.
 */
#include "cards/NombresCarte.h"

#include "foundation/Cp1252.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"

QString FormatZeros(std::int64_t valeur, int chiffres) {
    // The sign stays outside the padding: -5 on three digits gives "-005".
    const QString t = QString::number(valeur < 0 ? -valeur : valeur).rightJustified(chiffres, u'0');
    return valeur < 0 ? QStringLiteral("-") + t : t;
}

QString FormatZeros(const QString& valeur, int chiffres) {
    const QString t = valeur.trimmed();
    if (t.isEmpty()) return valeur.isEmpty() ? QString() : valeur;
    const auto entier = LireEntier(t);
    return entier ? FormatZeros(*entier, chiffres) : valeur;
}

QString FormatDateNombre(std::int64_t jjmmaaaa) {
    const QString t = FormatZeros(jjmmaaaa, 8);
    // A number that does not fit eight characters is returned without slashes, since its parts
    // could not be told apart.
    if (t.size() != 8) return t;
    return t.left(2) + u'/' + t.mid(2, 2) + u'/' + t.mid(4, 4);
}

QString TexteCarte(const QByteArray& champ) {
    return cp1252::decoder(champ);
}

std::int32_t DateNombreDepuisAAAAMMJJ(const QString& aaaammjj) {
    const auto n = DateEnEntierJJMMAAAA(aaaammjj);
    return n ? static_cast<std::int32_t>(NombreEnTete(*n).entierBorne(INT32_MIN, INT32_MAX)) : 0;
}
