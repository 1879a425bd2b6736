#include "returns/UtilitaireUT2.h"

#include "cards/LibellesSSV.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/EtatRequete.h"
#include "common/FichierReponse.h"
#include "common/IssueIncertaineHote.h"
#include "returns/AnalyseRetour.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace retours {

namespace {
const QString kReponseUT2 = QStringLiteral("B_UT2.REP");

// The doubt B_UT2.REP opened with earlier in the run (empty when none): it
// stays the answer's first line until the run ends.
QString DouteDejaDit(const EtatRequete& requete) {
    const QString premiere = requete.StatutReponse.value_or(QString());
    return premiere.startsWith(QLatin1String("ERR3043 ")) ? premiere : QString();
}
} // namespace

std::int32_t TraduireRetoursRSS(ContexteExecution& ctx) {
    // Names in a fixed order, so that a failing file is met first again at
    // the next click whatever the file system's own order.
    QDir courant = QDir::current();
    courant.setNameFilters({QStringLiteral("Arss*")});
    courant.setFilter(QDir::Files); // names matched in any case
    courant.setSorting(QDir::Name);
    const QFileInfoList fichiers = courant.entryInfoList();
    const ServicesRetours services = ServicesDuContexte(ctx);
    for (const QFileInfo& f : fichiers) {
        if (!f.fileName().startsWith(QLatin1String("arss"), Qt::CaseInsensitive)) continue;
        if (!f.exists() || f.size() == 0) continue;
        // No returns processing follows in this run: the RSP files kept are
        // not wanted.
        QString rspGardes;
        db::Erreur doute;
        const std::int32_t r = AnalyseFichierRetour(services, QString(), f.fileName(), rspGardes, &doute);
        if (r == 0) continue;
        if (r == kIssueIncertaine) {
            // Said to the user by the analysis; the host reads the doubt,
            // never a failure of the translation.
            EcrireReponse(ctx.requete, ctx.horloge, {LigneReponseIncertaine(doute)}, kReponseUT2);
            return r;
        }
        const QString libelle = LibelleErreurSSV(ctx.bases.BaseDico, r);
        ctx.ihm().message({libelle, QString::fromLatin1(kTitreUT2), dialogues::Icone::Exclamation,
                           dialogues::Boutons::OK, 0});
        QStringList lignes{LigneErreurSSV(r, libelle)};
        // A doubt said earlier in the run stays first: the host must not
        // take that file for not imported.
        if (const QString d = DouteDejaDit(ctx.requete); !d.isEmpty()) lignes.prepend(d);
        EcrireReponse(ctx.requete, ctx.horloge, lignes, kReponseUT2);
        return r;
    }
    // A doubt said earlier in the run is no success: a file found imported
    // since has its B_XMD.FAC lines handed over by the next run only.
    if (const QString d = DouteDejaDit(ctx.requete); !d.isEmpty())
        EcrireReponse(ctx.requete, ctx.horloge, {d}, kReponseUT2);
    else
        QFile::remove(CheminReponse(ctx.requete, kReponseUT2));
    ctx.ihm().message({QStringLiteral("Fin du Traitement Noemie"), kTitreProgramme, dialogues::Icone::Aucune,
                       dialogues::Boutons::OK, 0});
    return 0;
}

} // namespace retours
