/*
 * Converts margins between text, centimetres and whole hundredths.
 */
#include "reference/MargesCerfa.h"

#include "foundation/Nombres.h"

#include <cmath>

std::int64_t LireMargeCerfa(const QString& texte) {
    return std::max<std::int64_t>(ConvertirEnCentimes(texte), 0);
}

QString FormatMargeCerfa(std::int64_t centiemes) {
    return QStringLiteral("%1,%2").arg(centiemes / 100).arg(centiemes % 100, 2, 10, QLatin1Char('0'));
}

std::int64_t MargeEnCentiemes(double centimetres) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(centimetres > 0)) return 0;
    return std::llround(centimetres * 100.0);
}
