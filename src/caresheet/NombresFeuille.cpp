#include "caresheet/NombresFeuille.h"

#include "foundation/Nombres.h"

std::int64_t EntierEnTete(const QString& texte) {
    return NombreEnTete(texte).entierBorne(INT64_MIN, INT64_MAX, Arrondi::DemiPair);
}
