/*
 * Computes or verifies the check digits of identification numbers held as text. CleNIR takes a
 * remainder modulo 97 and CleLuhn a weighted digit sum, on which EtatCleNumeroIdentification
 * relies to judge a ninth digit. No state is kept between calls.
 */
#include "foundation/Cles.h"

#include <cstdint>
#include <cstring>

std::optional<QString> CleNIR(const QString& numero) {
    QString t = numero.toUpper();
    // Corsica's departments: 2A counts as 19 and 2B as 18, as the key rule of
    // the social-security number says.
    if (t.mid(5, 2) == QLatin1String("2A")) t.replace(5, 2, QStringLiteral("19"));
    if (t.mid(5, 2) == QLatin1String("2B")) t.replace(5, 2, QStringLiteral("18"));
    // Letters of provisional numbers become digits: A J to 1, B K S to 2...
    static const char* const groupes[] = {"AJ", "BKS", "CLT", "DMU", "ENV", "FOW", "GPX", "HQY", "IRZ"};
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t u = t[i].unicode();
        if (u < u'A' || u > u'Z') continue;
        for (int g = 0; g < 9; ++g) {
            if (std::strchr(groupes[g], static_cast<char>(u))) {
                t[i] = QChar(u'1' + g);
                break;
            }
        }
    }
    // Eighteen digits stay below 10^18, so n cannot overflow 64 bits in the loop below.
    if (t.isEmpty() || t.size() > 18) return std::nullopt;
    std::int64_t n = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9') return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    // The remainder runs from 0 to 96, so the key runs from 01 to 97 and is never 00.
    return QString::number(97 - n % 97).rightJustified(2, u'0');
}

QString CleLuhn(const QString& numero) {
    if (numero.size() != 8) return {};
    const QString lu = numero.trimmed();
    if (lu.isEmpty()) return {};
    for (QChar c : lu)
        if (c < u'0' || c > u'9') return {};
    const QString chiffres = lu.rightJustified(8, u'0');
    int somme = 0;
    for (int i = 0; i < 8; ++i) {
        // Weights alternate 1, 2 from the left and a two-digit product counts as the sum of its
        // digits: 12345678 totals 38, giving key 2.
        const int produit = (chiffres[i].unicode() - u'0') * (i % 2 == 0 ? 1 : 2);
        somme += produit / 10 + produit % 10;
    }
    return QString::number((10 - somme % 10) % 10);
}

int EtatCleNumeroIdentification(const QString& numero) {
    QString chiffres = numero;
    chiffres.remove(u' ');
    chiffres.remove(u'\t');
    if (chiffres.size() != 9) return 0;
    const QString cle = CleLuhn(chiffres.left(8));
    // The empty key is tested first, because at(0) needs a character.
    return !cle.isEmpty() && chiffres.at(8) == cle.at(0) ? 2 : 1;
}
