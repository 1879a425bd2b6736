#include "caresheet/NombresFeuille.h"

#include "common/ConfigVorara.h"

#include <cmath>

std::int64_t EntierEnTete(const QString& texte) {
    const double n = NombreEnTete(texte);
    if (n >= 9.2e18) return INT64_MAX;
    if (n <= -9.2e18) return INT64_MIN;
    return static_cast<std::int64_t>(std::nearbyint(n));
}
