/*
 * Keeps handlers in one map from name to entry, each entry holding either a window builder or a
 * procedure, and runs them on demand. Registration fills the map; executer then looks a name up,
 * runs the preparation if the entry opens windows, and calls whichever function is set. The card
 * payment goes through that same path, wrapped so that the caller's answer state survives it.
 */
#include "common/Gestionnaires.h"

#include "common/ContexteExecution.h"

#include <QObject>

bool RegistreGestionnaires::ajouter(const QString& nom, Entree entree) {
    if (m_entrees.contains(nom)) {
        // A third registration of a name adds it here again.
        m_doublons << nom;
        return false;
    }
    m_entrees.emplace(nom, std::move(entree));
    return true;
}

bool RegistreGestionnaires::fenetre(const QString& nom, Fenetre construire) {
    return ajouter(nom, {std::move(construire), {}, Ouverture::AvecFenetres});
}

bool RegistreGestionnaires::procedure(const QString& nom, Procedure executer, Ouverture ouverture) {
    return ajouter(nom, {{}, std::move(executer), ouverture});
}

QStringList RegistreGestionnaires::noms() const {
    QStringList l;
    for (const auto& [nom, entree] : m_entrees)
        l << nom;
    return l;
}

std::unique_ptr<QObject> RegistreGestionnaires::creerFenetre(ContexteExecution& ctx,
                                                             const AppelGestionnaire& appel) const {
    const auto it = m_entrees.find(appel.nom);
    if (it == m_entrees.end() || !it->second.fenetre) return nullptr;
    if (m_preparer) m_preparer();
    return it->second.fenetre(ctx, appel);
}

std::optional<int> RegistreGestionnaires::executer(ContexteExecution& ctx,
                                                   const AppelGestionnaire& appel) const {
    const auto it = m_entrees.find(appel.nom);
    if (it == m_entrees.end()) return std::nullopt;
    const Entree& e = it->second;
    // Entries made by fenetre() carry AvecFenetres, so the preparation precedes their construction
    // too.
    if (e.ouverture == Ouverture::AvecFenetres && m_preparer) m_preparer();
    if (e.procedure) return e.procedure(ctx, appel);
    const std::unique_ptr<QObject> fenetre = e.fenetre(ctx, appel);
    // Without dialogues the window is built, then dropped unshown, and 0 is returned as for a null
    // window.
    if (!fenetre || !ctx.dialogues) return 0;
    return ctx.ihm().fenetre(*fenetre);
}

PaiementCarteNomme PaiementCarteParNom(ContexteExecution& ctx) {
    const QString paiement = QStringLiteral("PaiementCarteBancaire");
    if (!ctx.gestionnaires.contient(paiement)) return {};
    // ctx is captured by reference and must outlive the returned function.
    return [&ctx, paiement](Montant carte, Montant total, std::int16_t monnaie) {
        AppelGestionnaire appel(paiement, QStringLiteral("B_PCB.REP"));
        appel.paiement = AppelGestionnaire::Paiement{carte, total, monnaie, false};
        EtatRequete& r = ctx.requete;
        // Only the three answer fields are put back from this copy; other changes the payment
        // makes to the request remain.
        const EtatRequete avant = r;
        const std::optional<int> issue = ctx.gestionnaires.executer(ctx, appel);
        r.LigneReponse = avant.LigneReponse;
        r.StatutReponse = avant.StatutReponse;
        r.ReponseEcrite = avant.ReponseEcrite;
        return issue;
    };
}
