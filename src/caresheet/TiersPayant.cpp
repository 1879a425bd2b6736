/*
 * Sets the sheet's third-party payment mode and backs out of one that the complementary insurer
 * does not support. The mode field itself carries the answer between the two dialogs:
 * ValiderTiersPayant writes it, lets the insurer's dialog run, then reads it again to learn the
 * outcome. ApresTiersPayant lowers it afterwards when no AMC rule is held, and the caption and
 * colour helpers only read it.
 */
#include "caresheet/TiersPayant.h"

#include "caresheet/DialoguesFeuille.h"
#include "caresheet/SaisieMutuelle.h"
#include "common/ContexteExecution.h"
#include "tariff/FeuilleSoins.h"

int OptionTiersPayant(std::int16_t mode) {
    return mode >= 1 && mode <= 4 ? mode : -1;
}

bool ValiderTiersPayant(ContexteExecution& ctx, int option, std::int16_t modeSauve) {
    FeuilleSoins& f = Feuille(ctx);
    if (option >= 1 && option <= 4) f.ModeTiersPayant = static_cast<std::int16_t>(option);
    // Tests the sheet's mode, not the option: with option -1 and mode 3 already held, the
    // insurer's dialog still opens.
    if (f.ModeTiersPayant == kTiersPayantAMOAMC || f.ModeTiersPayant == kTiersPayantAMC) {
        OuvrirSaisieMutuelle(ctx);
        // A mode of 0 or less on return means the dialog was abandoned.
        if (f.ModeTiersPayant <= 0) {
            f.ModeTiersPayant = modeSauve;
            return false;
        }
    }
    return true;
}

void ApresTiersPayant(FeuilleSoins& f) {
    // The sheet holds no rule as -1, the dialog's "no rule" as 0.
    if (f.ModeTiersPayant <= kTiersPayantAMO || f.RegleAMC > 0) return;
    // At most one of these two lines acts: 3 becomes 2, which the second test does not match.
    if (f.ModeTiersPayant == kTiersPayantAMOAMC) f.ModeTiersPayant = kTiersPayantAMO;
    if (f.ModeTiersPayant == kTiersPayantAMC) f.ModeTiersPayant = kTiersPayantAucun;
}

QString LibelleBoutonTP(std::int16_t mode) {
    switch (mode) {
    case kTiersPayantAucun:
        return QStringLiteral("&TP (Aucun)");
    case kTiersPayantAMO:
        return QStringLiteral("&TP (AMO)");
    case kTiersPayantAMOAMC:
        return QStringLiteral("&TP (AMO+AMC)");
    case kTiersPayantAMC:
        return QStringLiteral("&TP (AMC)");
    default:
        return QStringLiteral("&Tiers Payant");
    }
}

bool BoutonTPCMU(const FeuilleSoins& f) {
    return (f.ModeTiersPayant == kTiersPayantAMOAMC || f.ModeTiersPayant == kTiersPayantAMC) &&
           EstCMUComplementaire(f);
}
