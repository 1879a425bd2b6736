/*
 * Divides integers, then settles the remainder by the chosen rule; the 64-bit entry points narrow
 * the 128-bit quotient back.
 */
#include "foundation/Arrondi.h"

namespace arrondi {

__int128 diviser(__int128 a, __int128 b, Arrondi regle) {
    if (b < 0) {
        a = -a;
        b = -b;
    }
    __int128 q = a / b;
    const __int128 r = a % b;
    const __int128 deuxR = 2 * (r < 0 ? -r : r);
    // The sign is taken from a because q may be 0: -1/2 must give -1 away from zero, while half to
    // even keeps 0.
    const __int128 pas = a < 0 ? -1 : 1;
    if (regle == Arrondi::VersZero) return q;
    if (regle == Arrondi::DemiLoinDeZero) {
        if (deuxR >= b) q += pas;
    } else if (deuxR > b || (deuxR == b && q % 2 != 0)) {
        q += pas;
    }
    return q;
}

std::int64_t demiLoinDeZero(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(diviser(a, b, Arrondi::DemiLoinDeZero));
}

std::int64_t demiPair(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(diviser(a, b, Arrondi::DemiPair));
}

} // namespace arrondi
