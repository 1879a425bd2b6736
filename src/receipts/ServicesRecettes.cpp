#include "receipts/ServicesRecettes.h"

#include "common/FichiersEchange.h"
#include "common/FichiersRepertoires.h"
#include "common/RemiseHote.h"
#include "common/Trace.h"
#include "platform/db/BasesOuvertes.h"
#include "receipts/EtatRecettes.h"

bool EnregistrerEtRemettre(const ServicesRecettes& s, RemiseHote& remise, bool sinonSansReprise) {
    db::Espace& espace = s.bases.espace;
    db::Erreur e = espace.commencerTransactionEcriture({&s.bases.BaseLocale});
    const bool commencee = e.ok();
    if (e.ok()) e = EnregistrerRemise(s.bases, s.requete, s.horloge, remise);
    if (e.ok()) e = espace.validerTransaction(true);
    if (e.echec()) {
        if (commencee) espace.annulerTransaction();
        AbandonnerRemise(remise);
        remise.numero = 0;
        EcrireTrace(s.requete, s.horloge,
                    QStringLiteral("Fichiers à remettre non enregistrés : Erreur %1 %2")
                        .arg(e.numero)
                        .arg(e.description));
        if (!sinonSansReprise) return false;
    }
    RemettreFichiers(s.bases, s.requete, s.horloge, remise);
    return true;
}

std::optional<QStringList> LireLignesFichier(const QString& chemin, ErreurFichier& erreur) {
    FichierLignes fichier(chemin);
    if (!fichier.estOuvert()) {
        erreur = FichierExiste(chemin)
                     ? ErreurFichier{75, QStringLiteral("Erreur d'accès au chemin ou au fichier")}
                     : ErreurFichier{53, QStringLiteral("Fichier introuvable")};
        return std::nullopt;
    }
    QStringList lignes;
    while (const std::optional<QString> ligne = fichier.ligneSuivante())
        lignes << *ligne;
    return lignes;
}
