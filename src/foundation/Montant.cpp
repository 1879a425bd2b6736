#include "foundation/Montant.h"

#include <cmath>

namespace arrondi {

std::int64_t demiLoinDeZero(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    const std::int64_t r = a % b;
    if (2 * (r < 0 ? -r : r) >= b) return a < 0 ? q - 1 : q + 1;
    return q;
}

std::int64_t demiPair(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    const std::int64_t r = a % b;
    const std::int64_t deuxR = 2 * (r < 0 ? -r : r);
    const std::int64_t pas = a < 0 ? -1 : 1;
    if (deuxR > b || (deuxR == b && (q % 2 != 0))) q += pas;
    return q;
}

std::int64_t demiPair(double v) {
    return static_cast<std::int64_t>(std::nearbyint(v));
}

} // namespace arrondi

Montant Montant::depuisDouble(double v) {
    // Through the decimal text of the double: 0.1 + 0.2 must give 0.3, not
    // 0.30000000000000004 rounded on its binary value.
    const long double mis = static_cast<long double>(v) * kEchelle;
    const long double proche = std::nearbyintl(mis);
    // Values a hair away from a half are taken as the half they stand for.
    if (std::fabs(static_cast<double>(mis - std::floor(mis)) - 0.5) < 1e-7) {
        const long double bas = std::floor(mis);
        const auto entier = static_cast<std::int64_t>(bas);
        return Montant(entier % 2 == 0 ? entier : entier + 1);
    }
    return Montant(static_cast<std::int64_t>(proche));
}

std::int64_t Montant::centimesArrondis() const {
    return arrondi::demiLoinDeZero(m_valeur, 100);
}

std::int64_t Montant::entierBancaire() const {
    return arrondi::demiPair(m_valeur, kEchelle);
}

Montant Montant::fois(double facteur) const {
    return depuisDouble(versDouble() * facteur);
}

std::optional<Montant> Montant::fraction(std::int64_t num, std::int64_t den) const {
    if (den == 0) return std::nullopt;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return Montant(arrondi::demiPair(m_valeur * num, den));
}
