#include "receipts/ServicesRecettes.h"

#include "common/FichierBorne.h"
#include "common/FichiersEchange.h"
#include "common/FichiersRepertoires.h"
#include "common/RemiseHote.h"
#include "common/Trace.h"
#include "foundation/Cp1252.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/IssueIncertaine.h"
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
        // A commit left in doubt may have landed with its record: the end
        // step must keep it for the next run, which writes it whole. Its
        // emptying of a set of lines forgotten alone, those lines would be
        // exported again after its appended records. Not when the texts
        // are written below all the same: a replay would write them again.
        // Until then the run exports nothing more.
        if (db::issueIncertaine(e) && !sinonSansReprise) {
            GarderRemiseIncertaine(s.bases.BaseLocale, s.requete, remise);
            s.recettes.ExportSuspendu = true;
        }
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
