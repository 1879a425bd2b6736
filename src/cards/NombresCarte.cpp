#include "cards/NombresCarte.h"

#include "foundation/Cp1252.h"
#include "foundation/Dates.h"

std::int64_t NombreEnTeteCarte(const QString& champ) {
    qsizetype i = 0;
    while (i < champ.size() && (champ.at(i) == u' ' || champ.at(i) == u'\t'))
        ++i;
    bool negatif = false;
    if (i < champ.size() && (champ.at(i) == u'-' || champ.at(i) == u'+')) negatif = champ.at(i++) == u'-';
    std::int64_t n = 0;
    // Card fields are short: stop well before the value could overflow.
    for (int chiffres = 0; i < champ.size() && champ.at(i) >= u'0' && champ.at(i) <= u'9' && chiffres < 18;
         ++i, ++chiffres)
        n = n * 10 + (champ.at(i).unicode() - u'0');
    return negatif ? -n : n;
}

std::int64_t NombreEnTeteCarte(const QByteArray& champ) {
    return NombreEnTeteCarte(QString::fromLatin1(champ));
}

QString FormatZeros(std::int64_t valeur, int chiffres) {
    const QString t = QString::number(valeur < 0 ? -valeur : valeur).rightJustified(chiffres, u'0');
    return valeur < 0 ? QStringLiteral("-") + t : t;
}

QString FormatZeros(const QString& valeur, int chiffres) {
    const QString t = valeur.trimmed();
    if (t.isEmpty()) return valeur.isEmpty() ? QString() : valeur;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    return ok ? FormatZeros(static_cast<std::int64_t>(n), chiffres) : valeur;
}

QString FormatDateNombre(std::int64_t jjmmaaaa) {
    const QString t = FormatZeros(jjmmaaaa, 8);
    if (t.size() != 8) return t;
    return t.left(2) + u'/' + t.mid(2, 2) + u'/' + t.mid(4, 4);
}

QString TexteCarte(const QByteArray& champ) {
    return cp1252::decoder(champ);
}

std::int32_t DateNombreDepuisAAAAMMJJ(const QString& aaaammjj) {
    const auto n = DateEnEntierJJMMAAAA(aaaammjj);
    return n ? static_cast<std::int32_t>(NombreEnTeteCarte(*n)) : 0;
}
