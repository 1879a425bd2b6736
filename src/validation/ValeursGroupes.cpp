/*
 * Builds the byte strings that go into the group fields. The numeric forms end in Chiffres, which
 * pads with zeros, so amounts, rates and coefficients first become whole numbers, each with its
 * own rounding. The date forms end in Date(QDate), to which the text forms bring what they could
 * read.
 */
#include "validation/ValeursGroupes.h"

#include "foundation/Cp1252.h"
#include "foundation/Dates.h"
#include "foundation/Monnaie.h"
#include "tariff/FeuilleSoins.h"

namespace valeurs_groupes {

namespace {

QByteArray AGauche(QByteArray chiffres, int largeur) {
    if (chiffres.size() < largeur) chiffres.prepend(QByteArray(largeur - chiffres.size(), '0'));
    return chiffres;
}

} // namespace

QByteArray Texte(const QString& texte) {
    return cp1252::encoder(texte);
}

QByteArray Chiffres(std::int64_t nombre, int largeur) {
    // The sign is not counted in the width: -5 on 3 digits gives "-005", four characters.
    if (nombre < 0) return '-' + AGauche(QByteArray::number(-nombre), largeur);
    return AGauche(QByteArray::number(nombre), largeur);
}

QByteArray Chiffres(const QString& texte, int largeur) {
    const QString t = texte.trimmed();
    // Eighteen digits always fit in 64 bits; a longer run of digits goes out as text, unpadded.
    bool entier = !t.isEmpty() && t.size() <= 18;
    for (const QChar c : t)
        entier = entier && c >= u'0' && c <= u'9';
    if (!entier) return Texte(texte);
    return Chiffres(t.toLongLong(), largeur);
}

QByteArray Date(const QDate& date) {
    if (!date.isValid()) return {};
    return date.toString(QStringLiteral("yyyyMMdd")).toLatin1() + "0000";
}

QByteArray Date(const QString& jjmmaaaa) {
    const QString t = jjmmaaaa.trimmed();
    // The second format is tried when the first finds no date.
    const QDate d = LireDateAuFormat(t, FormatDate::JJMMAAAA);
    return Date(d.isValid() ? d : LireDateAuFormat(t, FormatDate::JMAAAA));
}

QByteArray DateJJMMAAAA(const QString& jjmmaaaa) {
    return Date(LireDateAuFormat(jjmmaaaa.trimmed(), FormatDate::JJMMAAAASur8));
}

QByteArray Centimes(Montant montant, int largeur) {
    return Chiffres(montant.centimesArrondis(), largeur);
}

QByteArray CentimesTronques(const FeuilleSoins& feuille, Montant montant) {
    const MontantExact m = ConversionEuroPartiel(montant, 1, feuille.EuroPartiel, feuille.MonnaieFSE);
    // The cents of the amount, the rest cut: the whole part of the amount
    // times 100. Padded to 7 digits, never cut: a cut would change the amount.
    const std::int64_t centimes = m < MontantExact() ? 0 : m.auCentime(Arrondi::VersZero).centimesArrondis();
    return Chiffres(centimes, 7);
}

Taux TauxLigne(const QString& texte) {
    return Taux::lire(texte).value_or(Taux());
}

QByteArray TauxSur3(const QString& texte) {
    // Halves go up: "65,5" gives "066", and an unreadable text "000".
    return Chiffres(TauxLigne(texte).entier(Arrondi::DemiLoinDeZero), 3);
}

QByteArray Coefficient(Taux coefficient) {
    // Multiplying before dividing keeps two decimals in whole numbers: 1,005 gives "000101".
    return Chiffres(arrondi::demiLoinDeZero(coefficient.millioniemes() * 100, Taux::kEchelle), 6);
}

} // namespace valeurs_groupes
