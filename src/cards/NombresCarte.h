#pragma once
// Numbers and zero patterns of card fields, as the answers write them.
#include <QByteArray>
#include <QString>
#include <cstdint>

// A value written with a pattern of zeros ("00", "000", "0000"): a value
// that is a whole number (blanks around allowed) is written with at least
// `chiffres` digits; an empty value stays empty and any other text is
// written unchanged, as the old formatting did with texts it could not read.
QString FormatZeros(const QString& valeur, int chiffres);
QString FormatZeros(std::int64_t valeur, int chiffres);

// A date number DDMMYYYY written "00/00/0000" (1031970 gives 01/03/1970).
QString FormatDateNombre(std::int64_t jjmmaaaa);

// A date "YYYYMMDD" as the number DDMMYYYY; 0 when it is empty or not a
// number.
std::int32_t DateNombreDepuisAAAAMMJJ(const QString& aaaammjj);

// A card field (Windows-1252 bytes) as text.
QString TexteCarte(const QByteArray& champ);
