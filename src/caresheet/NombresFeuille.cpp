#include "caresheet/NombresFeuille.h"

#include "foundation/Nombres.h"

std::int64_t EntierEnTete(const QString& texte) {
    return NombreEnTete(texte).entierBorne(INT64_MIN, INT64_MAX, Arrondi::DemiPair);
}

Taux TauxEnTete(const QString& texte) {
    // The old program kept the whole number Val read; the exact type keeps 6
    // decimals, so a longer writing is rounded there, half to even as every
    // reading into it rounds, instead of losing its last digits.
    return NombreEnTete(texte).taux().value_or(Taux());
}
