/*
 * Refuses six specialty codes and accepts every other value, unknown ones included.
 */
#include "startup/SpecialiteGeree.h"

bool SpecialiteGeree(std::int16_t specialite) {
    switch (specialite) {
    case 30:
    case 37:
    case 38:
    case 39:
    case 40:
    case 50:
        return false;
    default:
        return true;
    }
}
