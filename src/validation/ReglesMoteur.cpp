/*
 * Turns the tariff engine's free functions into callbacks tied to one run and one sheet, so the
 * group building can call them without knowing either. They hold ctx and f by reference: both must
 * outlive the returned rules.
 */
#include "validation/ReglesMoteur.h"

#include "common/ConfigVorara.h"
#include "common/ContexteExecution.h"
#include "common/Trace.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/PartAMC.h"
#include "tariff/ReglesAMC.h"
#include "tariff/ReglesParcours.h"

ReglesGroupesFSE ReglesGroupesDuMoteur(ContexteExecution& ctx, FeuilleSoins& f) {
    ServicesPartAMC amc{ctx.bases.BaseDico, ctx.bases.BaseGroupe, ctx.ihm(),
                        [&ctx](const QString& texte) { EcrireTrace(ctx.requete, ctx.horloge, texte); },
                        LireINI(ctx.requete, CheminVoraraIni(ctx.requete), QStringLiteral("DIVERS"),
                                QString::fromLatin1(kCleNIRCasParticulierAMC))
                            .trimmed()};
    // Filled by position, so the order must follow the members of ReglesGroupesFSE. amc is
    // captured by copy because the local ends with this function.
    return {
        [&f] { return Verification_IndicateurParcoursSoins(f); },
        [&ctx, &f] { return Verification_AssociationNGAP(f, ctx.ihm()); },
        [&f] { return Verification_C_Plus_IK(f); },
        [amc, &f](std::int16_t ligne) { CALCUL_AMC(amc, f, ligne); },
        [](const QString& numero, bool blancs) { return FormatIdentificationMutuelle(numero, blancs); },
    };
}
