#include "returns/UtilitaireUT2.h"

#include "cards/LibellesSSV.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/FichierReponse.h"
#include "common/IssueIncertaineHote.h"
#include "returns/AnalyseRetour.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace retours {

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
            EcrireReponse(ctx.requete, ctx.horloge, {LigneReponseIncertaine(doute)},
                          QStringLiteral("B_UT2.REP"));
            return r;
        }
        const QString libelle = LibelleErreurSSV(ctx.bases.BaseDico, r);
        ctx.ihm().message({libelle, QString::fromLatin1(kTitreUT2), dialogues::Icone::Exclamation,
                           dialogues::Boutons::OK, 0});
        EcrireReponse(ctx.requete, ctx.horloge, {LigneErreurSSV(r, libelle)}, QStringLiteral("B_UT2.REP"));
        return r;
    }
    QFile::remove(CheminReponse(ctx.requete, QStringLiteral("B_UT2.REP")));
    ctx.ihm().message({QStringLiteral("Fin du Traitement Noemie"), kTitreProgramme, dialogues::Icone::Aucune,
                       dialogues::Boutons::OK, 0});
    return 0;
}

} // namespace retours
