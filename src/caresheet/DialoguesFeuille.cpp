/*
 * Opens the care sheet's modal windows by name and carries values in and out through their Qt
 * properties. Montrer creates the window, lets the caller fill it, shows it, then lets the caller
 * read the answer before the window is destroyed on return.
 */
#include "caresheet/DialoguesFeuille.h"

#include "caresheet/SaisieMutuelle.h"
#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "foundation/Nombres.h"
#include "tariff/FeuilleSoins.h"

#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>

namespace {

// The named window, shown modally; false when none is registered.
bool Montrer(ContexteExecution& ctx, const QString& nom, const std::function<void(QObject&)>& avant = {},
             const std::function<void(QObject&)>& apres = {}) {
    ctx.gestionnaires.preparer();
    std::unique_ptr<QObject> w = ctx.gestionnaires.creerFenetre(ctx, AppelGestionnaire(nom));
    if (!w) return false;
    if (avant) avant(*w);
    ctx.ihm().fenetre(*w);
    if (apres) apres(*w);
    return true;
}

} // namespace

void OuvrirSaisieMutuelle(ContexteExecution& ctx) {
    // False here means that no window could be created, so the abandon is applied directly; a
    // window that was shown gets no such call from here.
    if (!Montrer(ctx, QStringLiteral("F_VIT_MUT"))) AbandonSaisieMutuelle(Feuille(ctx));
}

void Bouton_IRIS_Click(ContexteExecution& ctx) {
    Montrer(ctx, QStringLiteral("F_IRIS"));
}

QString TexteMontantConfirme(Montant montant) {
    return FormatMontantGroupe(montant) + QStringLiteral(" €");
}

bool ConfirmeMontants(ContexteExecution& ctx, const MontantsAConfirmer& m) {
    // Stays false when the window is absent, so the amounts then count as not confirmed.
    bool retour = false;
    const auto avant = [&m](QObject& w) {
        const auto poser = [&w](const char* nom, const std::optional<Montant>& montant) {
            // An unset amount leaves the property untouched, whereas an amount of zero is still
            // written.
            if (montant) w.setProperty(nom, TexteMontantConfirme(*montant));
        };
        poser("InitMontantTotal", m.Total);
        poser("InitMontantAMO", m.AMO);
        poser("InitMontantAMC", m.AMC);
        poser("InitMontantAssure", m.Assure);
        w.setProperty("InitNoFSE", m.NoFSE);
    };
    Montrer(ctx, QStringLiteral("frmConfirmeMontant"), avant,
            [&retour](QObject& w) { retour = w.property("retourValidation").toBool(); });
    return retour;
}
