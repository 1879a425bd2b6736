#include "receipts/ServicesRecettes.h"

#include "common/FichierBorne.h"
#include "common/FichiersEchange.h"
#include "common/FichiersRepertoires.h"
#include "common/RemiseHote.h"
#include "common/Trace.h"
#include "foundation/Cp1252.h"
#include "platform/db/BasesOuvertes.h"
#include "receipts/EtatRecettes.h"

#include <QFile>

#include <unistd.h>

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
    // The program's own files: of any size, and the host's exchange files
    // are no business of this reader.
    const int fd = OuvrirFichierRegulier(chemin);
    QFile fichier;
    if (fd < 0 || !fichier.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) ::close(fd);
        erreur = FichierExiste(chemin)
                     ? ErreurFichier{75, QStringLiteral("Erreur d'accès au chemin ou au fichier")}
                     : ErreurFichier{53, QStringLiteral("Fichier introuvable")};
        return std::nullopt;
    }
    return DecouperLignes(cp1252::decoder(fichier.readAll()));
}
