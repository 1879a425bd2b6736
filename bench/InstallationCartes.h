#pragma once
// The installation a host leaves for the care-sheet runs of a benchmark:
// besides the exchange and Windows directories, a simulated reader holding
// the demo cards (Dr Martin, Pierre Durand's family), the answers of the
// care-sheet window (no common-law accident; payment row 3, VIREMENT, then
// "&Ok"), and the local base as LPS and DVF#1 left it.
#include "ExecutionProcessus.h"
#include "InstallationBench.h"
#include "support/FeuilleDurand.h"

namespace bench {

inline QByteArray lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Pierre Durand's B_SFC.PAR with one consultation "C".
inline QByteArray parametresDurand() {
    QStringList l = ParametresDurand();
    l[1] = QStringLiteral("C");
    return (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

struct InstallationCartes : Installation {
    QTemporaryDir lecteur;
    QString erreur;
    QByteArray baseCartesLues;

    QString cheminEchange(const char* nom) const { return echange.filePath(QString::fromLatin1(nom)); }
    QStringList carvonel(const char* commande) const {
        return Installation::carvonel(QString::fromLatin1(commande));
    }

    InstallationCartes() {
        const QString prog = repertoireProgramme();
        ecrireFichier(windows.filePath(QStringLiteral("identite_hote.txt")),
                      "7.2\r\nMEDILOG\r\nCabinet\r\nFalse\r\n123456789012\r\n");
        ecrireFichier(lecteur.filePath(QStringLiteral("cps.grp")),
                      lire(prog + QStringLiteral("/lib/cartesps/Medecins/MARTIN_PAUL_751012345.grp")));
        ecrireFichier(lecteur.filePath(QStringLiteral("vorara.grp")),
                      lire(prog + QStringLiteral("/lib/cartesbenef/Familles/DURAND_PIERRE.grp")));
        ecrireScript({QStringLiteral("Accident_DC_NON"), QStringLiteral("Liste_reglt=3\tValidation")});
        qputenv("CARVONEL_LECTEUR", lecteur.path().toUtf8());
        for (const char* commande : {"LPS", "DVF#1"})
            if (executer(carvonel(commande)).code != 0) {
                erreur =
                    QStringLiteral("%1 a échoué : %2")
                        .arg(QString::fromLatin1(commande),
                             QString::fromLatin1(lire(echange.filePath(
                                 QStringLiteral("B_%1.REP").arg(QString::fromLatin1(commande).left(3))))));
                return;
            }
        baseCartesLues = lire(base());
    }

    // The base as the card reading left it and the host's parameters.
    bool preparerFeuille() const {
        QFile::remove(cheminEchange("B_SFC.REP"));
        QFile::remove(cheminEchange("B_SFC.FAC"));
        return ecrireFichier(base(), baseCartesLues) &&
               ecrireFichier(cheminEchange("B_SFC.PAR"), parametresDurand());
    }
    bool feuilleValidee() const { return lire(cheminEchange("B_SFC.REP")).startsWith("ERR0000 Facture"); }
};

} // namespace bench
