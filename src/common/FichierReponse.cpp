#include "common/FichierReponse.h"

#include "common/EtatRequete.h"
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

QString TexteReponse(const QStringList& lignes, FinDerniereLigne fin) {
    QString texte = lignes.join(QStringLiteral("\r\n"));
    if (!lignes.isEmpty() && fin == FinDerniereLigne::Avec) texte += QStringLiteral("\r\n");
    return texte;
}

bool EcrireReponse(EtatRequete& requete, const QStringList& lignes, const QString& fichier,
                   FinDerniereLigne fin, Durabilite durabilite) {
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
