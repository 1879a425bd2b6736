#pragma once
// The program's one money type: a fixed-point value with 4 decimals, as the
// old currency type held it. Amounts never go through a double: products by
// rates and coefficients are in Taux.h, readings of texts in Nombres.h.
#include "foundation/Arrondi.h"

#include <compare>
#include <cstdint>
#include <optional>

class Montant {
public:
    static constexpr std::int64_t kEchelle = 10000;

    constexpr Montant() = default;
    static constexpr Montant depuisDixMilliemes(std::int64_t v) { return Montant(v); }
    static constexpr Montant depuisCentimes(std::int64_t c) { return Montant(c * 100); }
    static constexpr Montant depuisUnites(std::int64_t u) { return Montant(u * kEchelle); }

    constexpr std::int64_t dixMilliemes() const { return m_valeur; }

    // Rounded to the cent, half away from zero: what a "#0.00" format shows
    // and what files carry as cents.
    std::int64_t centimesArrondis() const;
    Montant arrondiCentime() const { return depuisCentimes(centimesArrondis()); }
    // Whole units, half to even: the old program's integer conversion.
    std::int64_t entierBancaire() const;

    constexpr bool estNul() const { return m_valeur == 0; }

    constexpr Montant operator-() const { return Montant(-m_valeur); }
    constexpr Montant operator+(Montant o) const { return Montant(m_valeur + o.m_valeur); }
    constexpr Montant operator-(Montant o) const { return Montant(m_valeur - o.m_valeur); }
    constexpr Montant& operator+=(Montant o) {
        m_valeur += o.m_valeur;
        return *this;
    }
    constexpr Montant& operator-=(Montant o) {
        m_valeur -= o.m_valeur;
        return *this;
    }
    constexpr Montant operator*(std::int64_t n) const { return Montant(m_valeur * n); }
    // Exact ratio num/den, kept to 4 decimals half to even; nullopt when den is 0.
    std::optional<Montant> fraction(std::int64_t num, std::int64_t den) const;

    constexpr auto operator<=>(const Montant&) const = default;

private:
    constexpr explicit Montant(std::int64_t v) : m_valeur(v) {}
    std::int64_t m_valeur = 0;
};
