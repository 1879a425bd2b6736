#pragma once
// The number readings of the program, one per conversion of the old program,
// each named after it. French conventions are fixed here, never taken from
// the machine: decimal separator ",", digit grouping by a blank. A number is
// read exactly as it is written and turned into an amount, a rate or an
// integer by one rounding; no reading goes through a double.
#include "foundation/Arrondi.h"
#include "foundation/Montant.h"
#include "foundation/Taux.h"

#include <QString>
#include <cstdint>
#include <optional>

// A number as a text wrote it: its sign, its integer digits and its decimals.
class NombreDecimal {
public:
    NombreDecimal() = default; // 0

    bool estNul() const { return m_entiers.isEmpty() && m_decimales.isEmpty(); }
    bool estNegatif() const { return m_negatif && !estNul(); }
    // Exactly the whole number n: "1", "1,00" and "+1" are 1, "1,5" is not.
    bool vaut(std::int64_t n) const;
    // How many decimals the writing holds, trailing zeros left out.
    int nombreDeDecimales() const { return static_cast<int>(m_decimales.size()); }

    // The number at `decimales` places (0 to 12), rounded by the rule;
    // nullopt when it does not fit in 64 bits.
    std::optional<std::int64_t> aLEchelle(int decimales, Arrondi regle) const;
    // A whole number, half to even as the old integer conversion rounded.
    std::optional<std::int64_t> entier() const { return aLEchelle(0, Arrondi::DemiPair); }
    // The integer part (the decimals cut), held within 64 bits: a number
    // beyond them gives the nearer bound.
    std::int64_t partieEntiere() const { return entierBorne(INT64_MIN, INT64_MAX); }
    // The whole number by the rule, brought within [bas, haut]: a number
    // beyond them gives the nearer bound.
    std::int64_t entierBorne(std::int64_t bas, std::int64_t haut, Arrondi regle = Arrondi::VersZero) const;
    // The money type's 4 decimals and the rate type's 6, half to even.
    std::optional<Montant> montant() const;
    std::optional<Taux> taux() const;

    // Made by the readings below from the digits of a text (ASCII digits
    // only; the integer digits may be empty, as in ",5").
    NombreDecimal(bool negatif, const QString& entiers, const QString& decimales);

private:
    friend std::int64_t ConvertirEnCentimes(const QString&, std::int64_t, std::int64_t);
    // aLEchelle on 128 bits, for the integer digits of up to 24 digits.
    std::optional<__int128> aLEchelleLarge(int decimales, Arrondi regle) const;

    bool m_negatif = false;
    QString m_entiers;   // without leading zeros
    QString m_decimales; // without trailing zeros
};

// The whole text read by the French conventions alone, as the old numeric
// test and conversion read it: blanks around, a leading sign, digits grouped
// by blanks, at most one ","; nullopt when it is not a number.
std::optional<NombreDecimal> LireNombreRegional(const QString& texte);
// The same; failing that, the text with its last "." or "," swapped for the
// other separator read again; nullopt when neither reads. So "12,50" and
// "12.50" both give 12,5.
std::optional<NombreDecimal> LireNombre(const QString& texte);
// LireNombre when it gives a whole number ("05", " -3 ", "7,0"); nullopt
// for any other text ("5,5", "abc", "").
std::optional<std::int64_t> LireEntier(const QString& texte);
// LireNombre, 0 when the text holds no number.
NombreDecimal ConvertirEnNombre(const QString& texte);
// The same reading, exact to 4 decimals (half to even beyond), for amounts.
Montant ConvertirEnMontant(const QString& texte);

// The leading number of a text, as the old Val conversion read it: blanks
// before the number and between its digits skipped, a sign, a decimal
// point "."; 0 when the text does not begin with a number ("12abc" is 12,
// "1 2" is 12, "abc" and "" are 0).
NombreDecimal NombreEnTete(const QString& texte);

// The text as a whole number, as the old integer conversions (16 and 32
// bits) read it: the reading of LireNombre rounded half to even; 0 when the
// text is blank, holds no number or gives one outside [bas, haut].
std::int64_t ConvertirEntier(const QString& texte, std::int64_t bas, std::int64_t haut);

// The number ConvertirEnNombre reads, times num / den, rounded to the cent
// half away from zero in one step from its exact decimal writing (no rounding
// to 4 decimals on the way). den > 0.
std::int64_t ConvertirEnCentimes(const QString& texte, std::int64_t num = 1, std::int64_t den = 1);

// The whole number the old Val reads at the start of a text: blanks and
// tabs skipped, an optional sign, then the digits up to the first other
// character (18 significant digits at most); 0 when there is none. "12 jours" gives 12, "3,5"
// gives 3, "abc" gives 0.
std::int64_t ValEntier(const QString& texte);

// A text written from its end into a buffer of its own, made a QString in
// one allocation: the lists write thousands of amounts and rates, and one
// text per piece joined costs more than their painting.
class TexteDepuisLaFin {
public:
    // `n` in decimal, on `largeur` digits at least (zeros in front).
    void chiffres(unsigned __int128 n, int largeur = 1);
    void caractere(char16_t c) { m_t[--m_debut] = c; }
    QString texte() const {
        return QString(reinterpret_cast<const QChar*>(m_t + m_debut), kTaille - m_debut);
    }

private:
    static constexpr int kTaille = 96; // a sign, 39 digits, a comma and 39 more
    char16_t m_t[kTaille] = {};
    int m_debut = kTaille;
};

// A whole number on ten digits at least, zeros in front (after a minus
// sign): the lists' sort keys, which order numbers as texts.
QString SurDixChiffres(std::int64_t n);

// "#0.00" with the French decimal separator: at least one integer digit,
// exactly 2 decimals, rounded half away from zero, no grouping ("-1234,50").
QString FormatMontant2(Montant m);
// "#,##0.00" with the French conventions: the same, thousands grouped by a
// blank ("1 234,50").
QString FormatMontantGroupe(Montant m);
