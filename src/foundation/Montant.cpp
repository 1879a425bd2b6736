/*
 * Each result comes from one integer division of the ten-thousandths; the ratio multiplies in 128
 * bits first, so only its quotient must fit 64.
 */
#include "foundation/Montant.h"

std::int64_t Montant::centimesArrondis() const {
    return arrondi::demiLoinDeZero(m_valeur, 100);
}

std::int64_t Montant::entierBancaire() const {
    return arrondi::demiPair(m_valeur, kEchelle);
}

std::optional<Montant> Montant::fraction(std::int64_t num, std::int64_t den) const {
    if (den == 0) return std::nullopt;
    return Montant(
        static_cast<std::int64_t>(arrondi::diviser(__int128(m_valeur) * num, den, Arrondi::DemiPair)));
}
