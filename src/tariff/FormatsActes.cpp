/*
 * Turns the coefficients and quantities of act entry into short texts, bringing out-of-range
 * values to a bound instead of refusing them. FormatCoefficient writes two fixed decimals, then
 * lets SupprimeZerosDecimaux shorten them.
 */
#include "tariff/FormatsActes.h"

#include "foundation/Montant.h"

namespace {
const Taux kCoefficientMaximum = Taux::depuisFraction(999999, 100);
} // namespace

QString FormatCoefficient(Taux& Coefficient, bool VirguleDecimale) {
    if (Coefficient <= Taux()) return QStringLiteral("1");
    if (Coefficient > kCoefficientMaximum) Coefficient = kCoefficientMaximum;
    // "###0.0#": at least one decimal, at most two.
    const std::int64_t centiemes = arrondi::demiLoinDeZero(Coefficient.millioniemes(), Taux::kEchelle / 100);
    // The comma is present at this point, so the removal of zeros stops there at the latest: 10
    // becomes "10,00" then "10", and 1,5 becomes "1,50" then "1,5".
    QString texte =
        QString::number(centiemes / 100) + u',' + QString::number(centiemes % 100).rightJustified(2, u'0');
    SupprimeZerosDecimaux(texte);
    if (VirguleDecimale) texte.replace(u'.', u',');
    // Catches a small positive coefficient: 0,004 rounds to 0 hundredths, shortens to "0" and is
    // returned as "1".
    const auto lu = Taux::lire(texte);
    if (!lu || lu->estNul()) return QStringLiteral("1");
    return texte;
}

QString FormatQuantite(std::int16_t Quantite) {
    if (Quantite <= 0) return QStringLiteral("1");
    if (Quantite >= 100) return QStringLiteral("99");
    return QString::number(Quantite);
}

void SupprimeZerosDecimaux(QString& Nombre) {
    qsizetype coupe = Nombre.size();
    for (qsizetype i = Nombre.size() - 1; i >= 0; --i) {
        const QChar c = Nombre.at(i);
        if (c == u'0') {
            coupe = i;
            continue;
        }
        if (c == u',' || c == u'.') coupe = i;
        break;
    }
    Nombre.truncate(coupe);
}
