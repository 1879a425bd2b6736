/*
 * Writes a message's header zones to the transfer log and, when asked, records the same zones as a
 * new row of a table in the group base. The log lines come first, so a table that fails leaves
 * them written. The row then takes the first free key of the current second, and a failure at any
 * step of it makes WriteTRACE return false.
 */
#include "transmission/TraceReception.h"

#include "common/ContexteExecution.h"
#include "common/Trace.h"
#include "platform/db/TableParCle.h"
#include "transmission/FichiersAEmettre.h"

// The time stops at the second, so the counter tells apart messages of the same second: 2 March
// 2024 at 09:05:07 with counter 1 gives "20240302 09:05:07 1".
QString CleReception(const QDateTime& maintenant, int compteur) {
    return maintenant.toString(QStringLiteral("yyyyMMdd HH:mm:ss ")) + QString::number(compteur);
}

bool WriteTRACE(ContexteExecution& ctx, const ZonesTrace& z, const QString& inReplyTo, bool avecLigne) {
    TraceTransfert(ctx.requete, ctx.horloge, QStringLiteral("Champ SMTP FROM :") + z.From);
    TraceTransfert(ctx.requete, ctx.horloge, QStringLiteral("Champ SMTP TO :") + z.To);
    TraceTransfert(ctx.requete, ctx.horloge, QStringLiteral("Champ SMTP SUBJECT :") + z.Subject);
    TraceTransfert(ctx.requete, ctx.horloge, QStringLiteral("Champ SMTP CONTENT-TYPE :") + z.ContentType);
    TraceTransfert(ctx.requete, ctx.horloge,
                   QStringLiteral("Champ SMTP CONTENT-DESCRIPTION :") + z.ContentDescription);
    TraceTransfert(ctx.requete, ctx.horloge, QStringLiteral("Champ Nom Fichier Attaché :") + z.AttachedFile);
    if (!inReplyTo.isEmpty())
        TraceTransfert(ctx.requete, ctx.horloge, QStringLiteral("Champ InReplyTo  :") + inReplyTo);
    if (!z.Sauvegarde.isEmpty())
        TraceTransfert(ctx.requete, ctx.horloge,
                       QStringLiteral("Champ Sauvegarde du Fichier Attaché  :") + z.Sauvegarde);
    if (!z.IdentFichier.isEmpty())
        TraceTransfert(ctx.requete, ctx.horloge,
                       QStringLiteral("Identifiant Fichier Relatif :") + z.IdentFichier);
    // Without a row to add the base is not opened, and the answer is true.
    if (!avecLigne) return true;

    const db::Base& g = ctx.bases.BaseGroupe;
    // Read once: the key searched for and the key stored must carry the same second.
    const QDateTime maintenant = ctx.horloge.maintenant();
    db::Recordset rs;
    if (db::ouvrirSurCle(g, QStringLiteral("SMTP_FICHIERS_ARL_RECUS"), rs).echec()) return false;
    int i = 0;
    // Stops at the first free counter: with keys 0 and 1 taken for this second, i ends at 2.
    while (db::trouverCle(rs, {CleReception(maintenant, i)}))
        ++i;
    if (rs.ajouter().echec()) return false;
    // The two paths keep their last 80 characters, the end that holds the file name: a path of 100
    // characters loses its first 20.
    const QList<std::pair<QString, db::Valeur>> champs = {
        {QStringLiteral("DateReception"), CleReception(maintenant, i)},
        {QStringLiteral("From"), z.From},
        {QStringLiteral("To"), z.To},
        {QStringLiteral("Subject"), z.Subject},
        {QStringLiteral("ContentType"), z.ContentType},
        {QStringLiteral("ContentDescription"), z.ContentDescription},
        {QStringLiteral("InReplyTo"), inReplyTo},
        {QStringLiteral("AttachedFile"), z.AttachedFile.right(80)},
        {QStringLiteral("Sauvegarde"), z.Sauvegarde.right(80)},
        {QStringLiteral("IdFichierAller"), IdFichierInReplyTo(g, inReplyTo)},
    };
    for (const auto& [n, v] : champs)
        if (rs.definir(n, v).echec()) {
            // One refused field drops the whole pending row, so no partly filled row is stored.
            rs.annulerMiseAJour();
            return false;
        }
    return rs.miseAJour().ok();
}
