#pragma once
// The third-party payment mode of the sheet, as its dialog "Cadre de
// Remboursement" chooses it: a mode on the complementary share opens the
// complementary insurer's dialog at once and is kept only when that one is
// validated; and the caption the sheet's button shows for the mode.
#include <QString>
#include <cstdint>

struct ContexteExecution;
struct FeuilleSoins;

// 1 none, 2 on the compulsory share, 3 on both, 4 on the complementary
// share alone.
inline constexpr std::int16_t kTiersPayantAucun = 1;
inline constexpr std::int16_t kTiersPayantAMO = 2;
inline constexpr std::int16_t kTiersPayantAMOAMC = 3;
inline constexpr std::int16_t kTiersPayantAMC = 4;

// The option that shows the mode: the mode itself from 1 to 4, else -1.
int OptionTiersPayant(std::int16_t mode);

// "&Ok" with the option chosen (-1 none: the mode stays): the mode is
// written at once, and for a mode on the complementary share the insurer's
// dialog is shown. False when that dialog was abandoned: the saved mode is
// back and the dialog stays open.
bool ValiderTiersPayant(ContexteExecution& ctx, int option, std::int16_t modeSauve);

// After the dialog: without an AMC rule, mode 3 falls back to 2 and mode 4
// to 1.
void ApresTiersPayant(FeuilleSoins& feuille);

// The caption of the sheet's third-party button, and whether it takes the
// CMU's light yellow (modes 3 and 4 under the CMU).
QString LibelleBoutonTP(std::int16_t mode);
bool BoutonTPCMU(const FeuilleSoins& feuille);
