#pragma once
// Whether an answer of the card services can be used before anything of it
// is stored or answered. The decoders take whatever bytes come and keep what
// they can: an empty answer, random bytes or an answer cut inside a group
// would otherwise give an empty identity stored over the professional's, or
// a success for a Vorara card whose dates were cut in half. An answer that
// is not usable is answered as an unreadable card; a Vorara card with more
// beneficiaries than the table holds is refused as such, so that no answer
// ever omits a person the card carries.
#include "cards/CodesSSV.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

struct EtatRequete;

struct DefautReponseCarte {
    enum class Nature { Illisible, TropDeBeneficiaires };
    Nature nature = Nature::Illisible;
    QString raison; // for the trace, in French
};

// The CPS reading, without its extra last byte: every group and field
// complete, the holder's group 1 with its national number, each practice
// situation (group 2) with its number. nullopt when usable.
std::optional<DefautReponseCarte> ControlerReponseCPS(const QByteArray& groupes);

// The rights reading and the full card reading as the interface library
// hands them back (one extra byte at the end): every group and field
// complete; the insured (group 40, or 4) with his registration number; one
// to kNbMaxBeneficiaires beneficiaries (groups 41, or 5), each with a birth
// date, a birth rank and a quality; the dates of the rights periods real
// dates. `requete` gives the reference date the periods are judged at.
std::optional<DefautReponseCarte> ControlerReponseDroits(const QByteArray& reponse,
                                                         const EtatRequete& requete);
std::optional<DefautReponseCarte> ControlerReponseVorara(const QByteArray& reponse);

// A birth date "YYYYMMDD" as cards write it: eight digits, a month of 00 to
// 12 and a day of 00 to 31. Cards carry the birth dates of people whose day
// or month is unknown (00) and lunar dates (a day the month lacks): those
// are kept; a month of 13 or a day of 99 is no date.
bool DateNaissanceCarteValide(const QByteArray& champ);
// A period date: empty or "00000000" (no date), else a real date YYYYMMDD
// (its first eight characters).
bool DatePeriodeCarteValide(const QString& date);
