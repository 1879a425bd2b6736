#pragma once
// The exact companion of the money type: reimbursement rates, act
// coefficients, quantities with decimals, the Franc rate. Held as an integer
// of millionths, so "6,5", "0,25", "70" and "6,55957" are exact and a product
// with an amount never goes through a double (a double product snapped to
// 4 decimals is a cent off on some values).
#include "foundation/Arrondi.h"
#include "foundation/Montant.h"

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

class Taux {
public:
    static constexpr std::int64_t kEchelle = 1000000;

    constexpr Taux() = default;
    static constexpr Taux depuisMillioniemes(std::int64_t v) { return Taux(v); }
    static constexpr Taux depuisEntier(std::int64_t n) { return Taux(n * kEchelle); }
    // num / den exactly when it fits in 6 decimals, else half to even there.
    static Taux depuisFraction(std::int64_t num, std::int64_t den);
    // A rate written as a percentage ("70", "070", "65,5"): 0,70, 0,70, 0,655.
    static Taux depuisPourcentage(Taux pourcentage);

    // The French writing ("6,5", "0.25", " 70 ", "-1,5"), read as LireNombre
    // reads it (decimal "," or "."), with at most 6 decimals; nullopt
    // otherwise.
    static std::optional<Taux> lire(const QString& texte);

    constexpr std::int64_t millioniemes() const { return m_valeur; }
    // As a percentage, the way rates are stored and shown (0,7 → 70).
    Taux enPourcentage() const { return Taux(m_valeur * 100); }
    // The nearest whole number: half to even is the old program's integer
    // conversion of a rate, a coefficient or a quantity; half away from zero
    // what it stored of a typed value.
    std::int64_t entier(Arrondi regle = Arrondi::DemiPair) const;
    // Shortest French writing: "6,5", "70", "0,25".
    QString texte() const;

    constexpr bool estNul() const { return m_valeur == 0; }
    constexpr Taux operator-() const { return Taux(-m_valeur); }
    constexpr Taux operator+(Taux o) const { return Taux(m_valeur + o.m_valeur); }
    constexpr Taux operator-(Taux o) const { return Taux(m_valeur - o.m_valeur); }
    // Product of two rates kept to 6 decimals, half to even.
    Taux fois(Taux o) const;
    constexpr auto operator<=>(const Taux&) const = default;

private:
    constexpr explicit Taux(std::int64_t v) : m_valeur(v) {}
    std::int64_t m_valeur = 0;
};

// An amount times a rate or a coefficient, exact until the one rounding to
// the money type's 4 decimals.
Montant operator*(Montant m, Taux t);
Montant multiplier(Montant m, Taux t, Arrondi regle);
// The same, rounded to the cent in one step (never to 4 decimals first).
Montant multiplierAuCentime(Montant m, Taux t, Arrondi regle = Arrondi::DemiLoinDeZero);

// An amount built exactly from amounts, rates and coefficients, rounded once
// at the end: a fee is tariff × coefficient × quantity plus a majoration and
// an overrun, and rounding each term on its way would be a cent off on some
// values. Held in units of 10^-12, so the product of an amount of up to six
// decimals by a coefficient of up to six decimals is exact.
class MontantExact {
public:
    constexpr MontantExact() = default;
    explicit MontantExact(Montant m);
    // An amount of 5 or 6 decimals (a Franc tariff converted to Euros) held
    // in the exact type: 15,2449 € is 1524490 hundred-thousandths.
    static MontantExact depuisCentMilliemes(std::int64_t v);

    // Exact while both factors together hold at most 12 decimals; beyond,
    // half to even on the 12th.
    MontantExact fois(Taux t) const;
    MontantExact fois(std::int64_t n) const;
    MontantExact operator+(MontantExact o) const;
    MontantExact operator-(MontantExact o) const;
    // Cut to the whole unit towards zero, as cutting the written number
    // before its decimal separator does (123,75 gives 123, -2,5 gives -2).
    MontantExact partieEntiere() const;
    bool estNul() const { return m_v == 0; }
    // Shortest French writing, every decimal it holds: "15,2449", "-3", "0,5".
    QString texte() const;

    // The money type's 4 decimals, and the cent, by the rounding rule given.
    Montant enMontant(Arrondi regle) const;
    Montant auCentime(Arrondi regle = Arrondi::DemiLoinDeZero) const;

    auto operator<=>(const MontantExact&) const = default;

private:
    __int128 m_v = 0;
};
