#pragma once
// Every rounding rule of the program, over integers only. An amount, a rate
// or a product of both is an integer at some scale; bringing it to a coarser
// scale is a division rounded by one of these rules, never a double.
#include <cstdint>

// Half to even: the old program's integer conversion and the money type's
// own rounding. Half away from zero: what a "#0.00" format writes. Towards
// zero: the digits cut where the writing stops.
enum class Arrondi { DemiPair, DemiLoinDeZero, VersZero };

namespace arrondi {

// a / b rounded by the rule (b not 0, either sign). On 128 bits, so that the
// product of two 64-bit values can be divided without overflow.
__int128 diviser(__int128 a, __int128 b, Arrondi regle);

// The same on 64 bits.
std::int64_t demiLoinDeZero(std::int64_t a, std::int64_t b);
std::int64_t demiPair(std::int64_t a, std::int64_t b);

} // namespace arrondi
