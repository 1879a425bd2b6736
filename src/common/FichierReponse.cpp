/*
 * Answer lines become one text that is either written at once or held in the request as a path and
 * text pair, and the request records the outcome. Both routes drop any pair already held for the
 * same path, so at most one waits per file and the latest answer wins. PublierReponsesDifferees
 * then writes what is still held.
 */
#include "common/FichierReponse.h"

#include "common/EtatRequete.h"
#include "common/FichiersEchange.h"
#include "common/Trace.h"

QString NomFichierReponse(const QString& code) {
    return QStringLiteral("B_") + code + QStringLiteral(".REP");
}

QString CheminReponse(const EtatRequete& requete, const QString& fichier) {
    return requete.RepEchange + (fichier.isEmpty() ? NomFichierReponse(requete.CodeCommande) : fichier);
}

void NoterReponse(EtatRequete& requete, const QStringList& lignes, bool ecrite) {
    // An empty list gives an empty status here, since value(0) does not fail when there is no
    // first line.
    requete.LigneReponse = lignes.value(0);
    requete.StatutReponse = requete.LigneReponse;
    requete.ReponseEcrite = ecrite;
}

QString TexteReponse(const QStringList& lignes, FinDerniereLigne fin) {
    QString texte = lignes.join(QStringLiteral("\r\n"));
    // Lines "A" and "B" give "A", CR LF, "B", CR LF; with Sans the last CR LF is left out. No
    // lines give an empty text, not a lone line end.
    if (!lignes.isEmpty() && fin == FinDerniereLigne::Avec) texte += QStringLiteral("\r\n");
    return texte;
}

namespace {
// A later answer to the same file replaces one held for the end.
void oublierDifferee(EtatRequete& requete, const QString& chemin) {
    requete.ReponsesDifferees.removeIf([&](const auto& r) { return r.first == chemin; });
}
} // namespace

bool EcrireReponse(EtatRequete& requete, const QStringList& lignes, const QString& fichier,
                   FinDerniereLigne fin, Durabilite durabilite) {
    // Must go even if the write below fails: left in place, the older text would replace this
    // answer at the end step.
    oublierDifferee(requete, CheminReponse(requete, fichier));
    const bool ecrite = EcrireFichier(CheminReponse(requete, fichier), TexteReponse(lignes, fin), durabilite);
    NoterReponse(requete, lignes, ecrite);
    return ecrite;
}

bool EcrireReponse(EtatRequete& requete, const Horloge& horloge, const QStringList& lignes,
                   const QString& fichier, FinDerniereLigne fin, Durabilite durabilite) {
    if (EcrireReponse(requete, lignes, fichier, fin, durabilite)) return true;
    EcrireTrace(requete, horloge, QStringLiteral("Réponse non écrite : ") + CheminReponse(requete, fichier));
    return false;
}

bool EcrireReponseApresValidation(EtatRequete& requete, const Horloge& horloge, const QStringList& lignes,
                                  const QString& fichier) {
    if (!requete.SuccesApresDerniereValidation) return EcrireReponse(requete, horloge, lignes, fichier);
    const QString chemin = CheminReponse(requete, fichier);
    oublierDifferee(requete, chemin);
    // Path and text are fixed now, so later changes to the request do not alter them.
    requete.ReponsesDifferees.append({chemin, TexteReponse(lignes)});
    NoterReponse(requete, lignes, true);
    return true;
}

bool PublierReponsesDifferees(EtatRequete& requete, const Horloge& horloge) {
    bool toutes = true;
    for (const auto& [chemin, texte] : std::as_const(requete.ReponsesDifferees)) {
        if (EcrireFichier(chemin, texte)) continue;
        toutes = false;
        // One failure marks the whole run's answer as not written, and later successes do not
        // reset it; the remaining files are still tried.
        requete.ReponseEcrite = false;
        EcrireTrace(requete, horloge, QStringLiteral("Réponse non écrite : ") + chemin);
    }
    // Failed ones are dropped too, so a second call would write nothing and return true.
    requete.ReponsesDifferees.clear();
    return toutes;
}
