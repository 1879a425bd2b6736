#pragma once
// Dental prosthesis acts ("SPR", "PRO", "TO", "ORT") and the dental forfaits
// ("FDA", "FDC", "FDO", "FDR") that cover the overrun of one of them on the
// same day: the key-letter tests, the act line a new forfait is attached to
// and the link between the two lines.
#include <QString>
#include <cstdint>

struct FeuilleSoins;
namespace dialogues {
class Dialogues;
}

// In any case.
bool EstActeProthese(const QString& LettreCle);
bool EstForfaitDentaire(const QString& LettreCle);
// "FDA", "FDC", "FDR" go with "SPR" or "PRO", "FDO" with "ORT" or "TO";
// compared exactly (a lower-case letter matches nothing).
bool ForfaitCompatibleActe(const QString& LettreActe, const QString& LettreForfait);
// 18, 19 and 36; 44 and 45 too when asked.
bool EstSpecialiteDentaire(std::int16_t Specialite, bool InclureAutres);

// The act line the forfait of that date is attached to: the last line
// entered for the date, when it is a prosthesis act that the forfait goes
// with and that carries an overrun. 0 when it cannot be attached (with the
// reason told, except for a date without act lines).
std::int16_t AjoutForfaitDentaire(const FeuilleSoins& feuille, dialogues::Dialogues& ihm,
                                  const QString& LettreForfait, const QString& DateActe);
// Links the forfait's line and its act's line to each other.
void LierForfaitDentaire(FeuilleSoins& feuille, std::int16_t LigneForfait, std::int16_t LigneActe);
// True when the date has act lines and all of them are prosthesis acts or
// forfaits.
bool ActesProtheseSeulsALaDate(const FeuilleSoins& feuille, const QString& DateActe);
