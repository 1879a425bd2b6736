#pragma once
// The host's care-sheet parameter file B_SFC.PAR, the same for SFC, SFI and
// SFV. Lines 1 to 22 are positional (a missing line reads as empty):
//   1 FSE number (empty: a new one is allocated), 2 pre-coded cotation,
//   3 "F,T,N,OOO,DDMMYYYY" (Alsace-Moselle, third-party code, proof of rights
//   nature, origin and date), 4 prescription "O", 5 patient's registration
//   number and key, 6 host's number of the patient, 7 name, 8 first name,
//   9 birth date, 10 birth rank, 11 quality, 12 referring-doctor "O" and a
//   rate, 13 regime, 14 management code, 15 office, 16 centre, 17 coverage
//   code ("S" + code: secured without the Vorara card), 18 registration type,
//   19 AMC rights indicators "x@y", 20 AMC number (9th character "M" or "R":
//   top mutualiste), 21 contract type, 22 member number.
// Then tagged lines in any order: ASS insured, DPR prescription date, REG
// payment mode, MED prescriber (medical auxiliaries), RGL AMC rule, NAT
// nature of insurance; ENT and unknown tags are skipped.
// A value is the text before the first ";", blanks trimmed.
#include <QString>
#include <optional>

struct ContexteExecution;
struct FeuilleSoins;

// Bounds of the file, past which the sheet is refused when it is read: the
// acts of a sheet as the validation limits them, a line as long as a text
// field of the bases, the pre-coded cotation room for those acts.
inline constexpr int kActesFeuilleMax = 200;
inline constexpr qsizetype kLongueurLigneMax = 255;
inline constexpr qsizetype kLongueurCotationMax = 8000;
inline constexpr qsizetype kLignesParametresFeuilleMax = 22 + 200;

// What makes the file unfit for a sheet, before anything is taken of it: a
// bound passed, or in the pre-coded cotation an act whose quantity or
// coefficient is 0 or no number (0,00 EUR billed) or a care date that is no
// date. The text completes "Paramètre manquant ou incorrect: ".
std::optional<QString> ControlerParametresFeuille(const QString& chemin);

// Reads the file into the sheet, allocating or checking the FSE number. A
// refused value sets CodeChargement; the checks that stop the reading leave
// their code there for the first activation to report. False when the
// loading must stop.
bool LireParametresFeuille(ContexteExecution& ctx, FeuilleSoins& feuille);
