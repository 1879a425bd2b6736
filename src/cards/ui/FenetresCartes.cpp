/*
 * Registers by name one factory per card window; each call builds a new window, owned by the
 * caller.
 */
#include "cards/ui/FenetresCartes.h"

#include "cards/ui/F_VIT_DebLect.h"
#include "cards/ui/F_VIT_VERIF.h"
#include "common/ContexteExecution.h"

void installerFenetresCartes(ContexteExecution& ctx) {
    auto& f = ctx.communs.fenetres;
    f[QStringLiteral("F_VIT_DebLect")] = [](ContexteExecution& c) -> std::unique_ptr<QObject> {
        auto fenetre = std::make_unique<F_VIT_DebLect>(c);
        // Applied here because the window's constructor does not read this option.
        if (c.requete.OptionDVBit1) fenetre->setWindowFlag(Qt::WindowStaysOnTopHint);
        return fenetre;
    };
    f[QStringLiteral("F_VIT_VERIF")] = [](ContexteExecution& c) -> std::unique_ptr<QObject> {
        return std::make_unique<F_VIT_VERIF>(c);
    };
}
