/*
 * Computes with rates and amounts as scaled integers, each product formed in 128 bits before a
 * single division brings it back to its scale. A fee enters the 10^-12 scale from an amount or
 * from hundred-thousandths, is multiplied and summed there, and leaves through one final rounding.
 * Rates and exact amounts share one text writer, which differs only by scale and digit count.
 */
#include "foundation/Taux.h"

#include "foundation/Nombres.h"

namespace {

using Large = __int128;
using arrondi::diviser;

// A value counted in 1/`echelle`: its whole part, then "," and its fraction
// of `chiffres` digits without the trailing zeros when it has one.
QString texteEchelle(Large valeur, Large echelle, int chiffres) {
    using Positif = unsigned __int128;
    // Subtracting in unsigned arithmetic gives the magnitude even of the lowest value, whose
    // signed negation would overflow.
    const Positif absolu = valeur < 0 ? Positif(0) - Positif(valeur) : Positif(valeur);
    // A rate fits 64 bits: its division then takes no 128-bit routine.
    const bool court = absolu <= UINT64_MAX;
    const Positif entier = court ? std::uint64_t(absolu) / std::uint64_t(echelle) : absolu / Positif(echelle);
    auto fraction = static_cast<std::uint64_t>(court ? std::uint64_t(absolu) % std::uint64_t(echelle)
                                                     : absolu % Positif(echelle));
    // The buffer fills from its end, so the pieces go in reversed: fraction, comma, whole part,
    // sign.
    TexteDepuisLaFin t;
    if (fraction != 0) {
        // The trailing zeros dropped before the digits are written.
        for (; fraction % 10 == 0; fraction /= 10)
            --chiffres;
        // The reduced width keeps the zeros after the comma: for 0,05 the fraction 50000 becomes 5
        // on 2 digits, written "05".
        t.chiffres(fraction, chiffres);
        t.caractere(u',');
    }
    t.chiffres(entier);
    if (valeur < 0) t.caractere(u'-');
    return t.texte();
}

} // namespace

Taux Taux::depuisFraction(std::int64_t num, std::int64_t den) {
    // A zero denominator gives the zero rate, which the caller cannot tell from a true 0.
    if (den == 0) return Taux();
    return Taux(static_cast<std::int64_t>(diviser(Large(num) * kEchelle, den, Arrondi::DemiPair)));
}

Taux Taux::depuisPourcentage(Taux pourcentage) {
    return Taux(static_cast<std::int64_t>(diviser(pourcentage.m_valeur, 100, Arrondi::DemiPair)));
}

std::optional<Taux> Taux::lire(const QString& texte) {
    const auto n = LireNombre(texte);
    // Trailing zeros are not counted, so "0,2500000" is accepted; with at most 6 decimals the
    // scaling below rounds nothing.
    if (!n || n->nombreDeDecimales() > 6) return std::nullopt;
    const auto v = n->aLEchelle(6, Arrondi::DemiPair);
    if (!v) return std::nullopt;
    return Taux(*v);
}

std::int64_t Taux::entier(Arrondi regle) const {
    return static_cast<std::int64_t>(diviser(m_valeur, kEchelle, regle));
}

QString Taux::texte() const {
    return texteEchelle(m_valeur, kEchelle, 6);
}

Taux Taux::fois(Taux o) const {
    return Taux(
        static_cast<std::int64_t>(diviser(Large(m_valeur) * o.m_valeur, kEchelle, Arrondi::DemiPair)));
}

Montant multiplier(Montant m, Taux t, Arrondi regle) {
    return Montant::depuisDixMilliemes(static_cast<std::int64_t>(
        diviser(Large(m.dixMilliemes()) * t.millioniemes(), Taux::kEchelle, regle)));
}

Montant operator*(Montant m, Taux t) {
    return multiplier(m, t, Arrondi::DemiPair);
}

Montant multiplierAuCentime(Montant m, Taux t, Arrondi regle) {
    // Ten-thousandths times millionths are 10^-10, hence 10^8 to reach cents. 1,00 × 1,00495 gives
    // 100,495 cents, so 1,00; passing through 4 decimals would give 1,0050, then 1,01.
    const Large centimes =
        diviser(Large(m.dixMilliemes()) * t.millioniemes(), Large(Taux::kEchelle) * 100, regle);
    return Montant::depuisCentimes(static_cast<std::int64_t>(centimes));
}

namespace {
constexpr Large kUniteExacte = 1'000'000'000'000; // 10^12
} // namespace

MontantExact::MontantExact(Montant m) : m_v(Large(m.dixMilliemes()) * (kUniteExacte / Montant::kEchelle)) {}

MontantExact MontantExact::depuisCentMilliemes(std::int64_t v) {
    MontantExact r;
    r.m_v = Large(v) * (kUniteExacte / 100000);
    return r;
}

MontantExact MontantExact::fois(Taux t) const {
    MontantExact r;
    r.m_v = diviser(m_v * t.millioniemes(), Taux::kEchelle, Arrondi::DemiPair);
    return r;
}

MontantExact MontantExact::fois(std::int64_t n) const {
    MontantExact r;
    r.m_v = m_v * n;
    return r;
}

MontantExact MontantExact::operator+(MontantExact o) const {
    MontantExact r;
    r.m_v = m_v + o.m_v;
    return r;
}

MontantExact MontantExact::operator-(MontantExact o) const {
    MontantExact r;
    r.m_v = m_v - o.m_v;
    return r;
}

MontantExact MontantExact::partieEntiere() const {
    MontantExact r;
    // The remainder takes the sign of the dividend, so the cut goes towards zero: -2,5 loses -0,5
    // and leaves -2.
    r.m_v = m_v - m_v % kUniteExacte;
    return r;
}

Montant MontantExact::enMontant(Arrondi regle) const {
    return Montant::depuisDixMilliemes(
        static_cast<std::int64_t>(diviser(m_v, kUniteExacte / Montant::kEchelle, regle)));
}

Montant MontantExact::auCentime(Arrondi regle) const {
    // Divides straight from 10^-12 to cents, because going through enMontant would round twice.
    return Montant::depuisCentimes(static_cast<std::int64_t>(diviser(m_v, kUniteExacte / 100, regle)));
}

QString MontantExact::texte() const {
    return texteEchelle(m_v, kUniteExacte, 12);
}
