/*
 * Lists the lots still waiting for an acknowledgement after the allowed delay, and puts the chosen
 * ones back for sending. The search narrows the lots by SQL first, then in code by sender, ARL
 * date and elapsed days. The re-emission takes the IdLot values the search returned. The two are
 * linked only through the FSE_LOT row: the ARL date written by the second is what makes the first
 * skip the lot.
 */
#include "returns/LotsSansART.h"

#include "cards/CaissesAssurance.h"
#include "common/ContexteExecution.h"
#include "common/Parametres.h"
#include "common/Trace.h"
#include "foundation/Dates.h"
#include "platform/db/Moteur.h"
#include "returns/AidesRetours.h"

namespace retours {

QList<LotSansART> RechercheLotsSansART(ContexteExecution& ctx) {
    const auto trace = [&ctx](const QString& t) { EcrireTrace(ctx.requete, ctx.horloge, t); };
    trace(QStringLiteral("Lecture des parametres"));
    const QString emetteur = parametres::LireParametre(ctx.bases, CodeParametre::NumeroEmetteurFichier);
    // Created before it is read, so that the reading below finds the default on a first run.
    if (!parametres::ChercherParametre(ctx.bases, CodeParametre::DelaiReceptionART))
        parametres::EcrireParametre(ctx.bases, CodeParametre::DelaiReceptionART,
                                    QString::number(kDelaiReceptionARTDefaut),
                                    QStringLiteral("Délai de réception des ART en jours"));
    // A value that is no whole number (changed outside) waits the default.
    bool nombre = false;
    std::int32_t delai =
        parametres::LireParametre(ctx.bases, CodeParametre::DelaiReceptionART).trimmed().toInt(&nombre);
    // Zero is accepted: a lot then qualifies as soon as its sending day has begun.
    if (!nombre || delai < 0) delai = kDelaiReceptionARTDefaut;

    QList<LotSansART> lots;
    trace(QStringLiteral("Sql recherche Enregistrement NOEMIE :  ART non Flagues"));
    db::Recordset rs;
    // '00000000' stands for no date. The inner join leaves out lots that belong to no file, and a
    // failed query gives the same empty list as no lot at all.
    if (ctx.bases.BaseGroupe
            .ouvrirRequete(
                QStringLiteral("SELECT FSE_LOT.*, FICHIER_RSS.Nombre_Facture AS NbFacturesFichier "
                               "FROM FSE_LOT INNER JOIN FICHIER_RSS ON FSE_LOT.IDFichier = "
                               "FICHIER_RSS.IdAuto WHERE FICHIER_RSS.SupportTeletrans = 3 AND "
                               "FSE_LOT.\"Date ART\" = '00000000' AND FSE_LOT.\"Date Transmission\" "
                               "<> '00000000'"),
                {}, rs, db::TypeRecordset::Snapshot)
            .echec() ||
        rs.premier().echec())
        return lots;
    trace(QStringLiteral("Lecture Sql NOEMIE pour Gestion Absence d'ART"));
    const QDateTime maintenant = ctx.horloge.maintenant();
    for (; rs.courant(); rs.suivant()) {
        if (TexteChamp(rs, QStringLiteral("No Emetteur Lot")) != emetteur ||
            TexteChamp(rs, QStringLiteral("Date ARL")) != u"00000000")
            continue;
        // An unreadable date is the earliest one: the lot qualifies.
        const QDate envoi =
            LireDateTexte(FormatDateAAAAMMJJ(TexteChamp(rs, QStringLiteral("Date Transmission"))));
        // The delay runs from midnight of the sending day, whatever the hour of sending. With 5
        // days, a lot sent on 10 March is skipped up to 15 March 00:00 and listed from the next
        // instant.
        if (envoi.isValid() && QDateTime(envoi.addDays(delai), QTime(0, 0)) >= maintenant) continue;
        const QString c = TexteChamp(rs, QStringLiteral("Coordonées"));
        LotSansART l;
        l.NoLot = TexteChamp(rs, QStringLiteral("No Lot"));
        l.DateLot = FormatDateAAAAMMJJ(TexteChamp(rs, QStringLiteral("Date Lot")));
        // Cut into 2, 3 and 4 characters: "123456789" gives "12", "345" and "6789".
        l.Organisme = LireNomCaisse(ctx, c.left(2), c.mid(2, 3), c.mid(5, 4));
        if (l.Organisme.isEmpty()) l.Organisme = TexteChamp(rs, QStringLiteral("Destinataire"));
        l.NbFactures = static_cast<std::int32_t>(rs.champ(QStringLiteral("NbFacturesFichier")).entier());
        l.IdLot = static_cast<std::int32_t>(rs.champ(QStringLiteral("IDAuto")).entier());
        lots << l;
    }
    return lots;
}

// An empty list commits nothing and returns true. An id given twice is counted twice, so the
// caller must pass distinct ones.
bool ReemettreLotsSansART(ContexteExecution& ctx, const QList<std::int32_t>& lots) {
    db::Espace& esp = ctx.bases.espace;
    const db::Base& g = ctx.bases.BaseGroupe;
    if (esp.commencerTransactionEcriture({&g}).echec()) return false;
    const QString aujourdhui = FormatAAAAMMJJ(ctx.horloge.aujourdhui());
    for (const std::int32_t id : lots) {
        // Without coalesce a null counter would stay null; with it, null becomes 1. These counters
        // matter later: MessagesService sends a lot with one re-emission to manual treatment, and
        // shows it as blocked when one of its sheets has a negative count.
        if (g.executer(
                 QStringLiteral("UPDATE FSE_LOT SET Archive = 0, \"No Fichier\" = '000000', NbReemissions = "
                                "coalesce(NbReemissions, 0) + 1, \"Date ARL\" = ? WHERE IDAuto = ?"),
                 {aujourdhui, id})
                .echec() ||
            g.executer(QStringLiteral(
                           "UPDATE FSE SET NBArlNegatif = coalesce(NBArlNegatif, 0) + 1 WHERE IDLot = ?"),
                       {id})
                .echec()) {
            esp.annulerTransaction();
            return false;
        }
    }
    if (esp.validerTransaction(true).ok()) return true;
    esp.annulerTransaction();
    return false;
}

} // namespace retours
