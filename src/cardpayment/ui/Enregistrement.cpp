#include "cardpayment/ui/Enregistrement.h"

#include "cardpayment/PaiementCB.h"
#include "cardpayment/ui/Params_CB.h"
#include "cardpayment/ui/TransactionCB.h"
#include "cardpayment/ui/TransactionCB_WP.h"
#include "cardpayment/ui/pbPmtCB.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/Gestionnaires.h"

#include <QApplication>
#include <QVariant>

namespace {

using Appel = const AppelGestionnaire&;

// What a card window that is not registered answers: the ActiveX error of
// a component that cannot create its object. A registered window whose
// terminal component cannot be created says why itself.
constexpr std::int32_t kErreurCreationComposant = 429;

MontrerFenetreCB montrerFenetre(ContexteExecution& c) {
    return [&c](const QString& nom, const std::function<void()>& poser) -> std::optional<EchecChargementCB> {
        std::unique_ptr<QObject> fenetre = CreerFenetre(c, nom);
        if (!fenetre)
            return EchecChargementCB{
                kErreurCreationComposant,
                QStringLiteral("Le composant ACBSante n'est pas disponible (%1).").arg(nom)};
        // A window whose terminal component could not be created says so.
        if (const int numero = fenetre->property("numeroErreurChargement").toInt())
            return EchecChargementCB{numero, fenetre->property("descriptionErreurChargement").toString()};
        poser();
        if (c.dialogues) c.ihm().fenetre(*fenetre);
        return std::nullopt;
    };
}

} // namespace

void EnregistrerPaiementCB(ContexteExecution& ctx) {
    RegistreGestionnaires& r = ctx.gestionnaires;
    r.procedure(
        QStringLiteral("PaiementCarteBancaire"),
        [](ContexteExecution& c, Appel a) -> int {
            const AppelGestionnaire::Paiement p = a.paiement.value_or(AppelGestionnaire::Paiement{});
            EtatPaiementCB& etat = PaiementCB(c);
            // A debit whose outcome is still unknown stays the run's last:
            // the next window asks about it before any new request.
            if (!DebitInconnuCB(etat)) etat.dernierDebit.reset();
            ServicesPaiementCB s{c.requete, c.horloge, c.bases, c.ihm(), etat.contrat, montrerFenetre(c)};
            // A payment window reviews the open debits when it opens.
            if (!etat.dossierFenetre)
                s.reprendreDebit = [&c, &etat](Montant montant, std::int32_t devise) -> std::optional<bool> {
                    return ReprendreDebitOuvertCB(etat, c.bases, c.requete, c.horloge, c.ihm(), montant,
                                                  devise);
                };
            return PaiementCarteBancaire(s, p.montantCarte, p.montantTotal, p.monnaie, p.saisieMontant);
        },
        RegistreGestionnaires::Ouverture::AvecFenetres);
    r.fenetre(QStringLiteral("TransactionCB"), [](ContexteExecution& c, Appel) {
        return std::make_unique<TransactionCB>(c, QApplication::activeModalWidget());
    });
    r.fenetre(QStringLiteral("TransactionCB_WP"), [](ContexteExecution& c, Appel) {
        return std::make_unique<TransactionCB_WP>(c, QApplication::activeModalWidget());
    });
    r.fenetre(QStringLiteral("Params_CB"), [](ContexteExecution& c, Appel) {
        return std::make_unique<Params_CB>(c, QApplication::activeModalWidget());
    });
    r.fenetre(QStringLiteral("pbPmtCB"), [](ContexteExecution& c, Appel) {
        return std::make_unique<pbPmtCB>(c, QApplication::activeModalWidget());
    });
}
