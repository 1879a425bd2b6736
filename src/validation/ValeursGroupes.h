#pragma once
// The value forms of a care sheet's group fields: fixed-width numbers,
// dates "YYYYMMDD0000", amounts in cents. Texts go as Windows-1252 bytes,
// one byte a character.
#include "foundation/Montant.h"
#include "foundation/Taux.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdint>

struct FeuilleSoins;

namespace valeurs_groupes {

QByteArray Texte(const QString& texte);

// A number on `largeur` digits, padded on the left with "0"; a wider number
// keeps all its digits.
QByteArray Chiffres(std::int64_t nombre, int largeur);
// A text holding a whole number written the same way (leading zeros and
// blanks around dropped first); any other text as it stands, the empty text
// empty.
QByteArray Chiffres(const QString& texte, int largeur);

// "YYYYMMDD0000"; empty for a date that is not one (a null date, a text that
// reads as no date): the card services then refuse that field by its rank.
QByteArray Date(const QDate& date);
QByteArray Date(const QString& jjmmaaaa);
// The same from "DDMMYYYY" taken by position, as the act tags hold dates.
QByteArray DateJJMMAAAA(const QString& jjmmaaaa);

// An amount in cents, rounded half away from zero, on `largeur` digits.
QByteArray Centimes(Montant montant, int largeur);
// The cents of the amount as the partial-Euro mode converts it to 5
// decimals, cut to the cent (never below 0), on 7 digits. A unit tariff in
// Francs goes into the FSE this way.
QByteArray CentimesTronques(const FeuilleSoins& feuille, Montant montant);

// A rate text ("070", "70", "65,5") read exactly; 0 when it is no number.
Taux TauxLigne(const QString& texte);
// The rate as its percentage on 3 digits ("070").
QByteArray TauxSur3(const QString& texte);
// A coefficient times 100 on 6 digits ("000150" for 1,5).
QByteArray Coefficient(Taux coefficient);

} // namespace valeurs_groupes
