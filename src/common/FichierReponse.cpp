#include "common/FichierReponse.h"

#include "common/ContexteExecution.h"
#include "common/FichiersEchange.h"
#include "common/Trace.h"

QString CheminReponse(const EtatRequete& requete, const QString& fichier) {
    if (!fichier.isEmpty()) return requete.RepEchange + fichier;
    return requete.RepEchange + QStringLiteral("B_") + requete.CodeCommande + QStringLiteral(".REP");
}

void NoterReponse(EtatRequete& requete, const QStringList& lignes, bool ecrite) {
    requete.LigneReponse = lignes.value(0);
    requete.StatutReponse = requete.LigneReponse;
    requete.ReponseEcrite = ecrite;
}

QString TexteReponse(const QStringList& lignes) {
    QString texte;
    for (const QString& ligne : lignes)
        texte += ligne + QStringLiteral("\r\n");
    return texte;
}

bool EcrireReponse(ContexteExecution& ctx, const QStringList& lignes, const QString& fichier) {
    const QString chemin = CheminReponse(ctx.requete, fichier);
    const bool ecrite = EcrireFichier(chemin, TexteReponse(lignes));
    NoterReponse(ctx.requete, lignes, ecrite);
    if (!ecrite) EcrireTrace(ctx, QStringLiteral("Réponse non écrite : ") + chemin);
    return ecrite;
}
