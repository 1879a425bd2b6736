#pragma once
// The tariff engine's rules that the FSE's group building runs, bound to
// the run's bases, dialogs, trace and settings.
#include "validation/GroupesFSE.h"

struct ContexteExecution;
struct FeuilleSoins;

// VORARA.INI, section DIVERS: the social-security number of the one
// beneficiary of regime "94" whose AMC share is computed without the rule.
// Absent or empty (the default): no such beneficiary.
inline constexpr const char* kCleNIRCasParticulierAMC = "NIRCasParticulierAMC";

// The checks of the acts, the AMC share of a line and the insurer's
// identifier, as the engine computes them for `feuille`.
ReglesGroupesFSE ReglesGroupesDuMoteur(ContexteExecution& ctx, FeuilleSoins& feuille);
