/*
 * Decides what becomes of a sent file when a non-delivery notice comes back.
 * RetraitementMessageAvisNonRemise finds the file by its message reference, then either restores
 * its saved copy and queues it in FichiersAEmettre, or hands its lots to manual processing. The
 * choice rests on NbReemissions in FSE_LOT, which DejaEmisLotduFichier reads and FlagueLotDejaEmis
 * raises. LotsTraitementManuel remembers the lots already handed over, so a repeated notice in the
 * session changes nothing more. TestZoneSujetANR stands apart and recognises a notice by its
 * subject.
 */
#include "transmission/AvisNonRemise.h"

#include "common/ContexteExecution.h"
#include "common/FichiersRepertoires.h"
#include "platform/dialogs/Dialogues.h"
#include "transmission/SessionTransmission.h"

#include <QFile>

namespace {

// Ids of the file's lots in ascending order. A failed query gives an empty list, the same as a
// file without lots, so callers then have nothing to update.
QList<std::int32_t> LotsDuFichier(const db::Base& g, std::int32_t id) {
    QList<std::int32_t> lots;
    db::Recordset rs;
    if (g.ouvrirRequete(QStringLiteral("SELECT IDAuto FROM FSE_LOT WHERE IDFichier = ? ORDER BY IDAuto"),
                        {id}, rs, db::TypeRecordset::Snapshot)
            .echec())
        return lots;
    for (bool ok = rs.premier().ok() && rs.courant(); ok; ok = rs.suivant().ok() && rs.courant())
        lots << static_cast<std::int32_t>(rs.champ(0).entier());
    return lots;
}

// Dates are stored as text with the year first: 5 March 2024 becomes "20240305".
QString Texte(const QDate& jour) {
    return jour.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

// The checks run from the cheapest outcome to the heaviest: unknown reference, file already
// queued, lots already manual, lots already sent again, saved copy absent. Only a file that passes
// them all is queued.
std::int32_t RetraitementMessageAvisNonRemise(SessionTransmission& s, const QString& reference) {
    ContexteExecution& ctx = s.contexte();
    const db::Base& g = ctx.bases.BaseGroupe;
    db::Recordset rs;
    // The conditions are evaluated in order: an empty reference is refused before any query, and
    // the row is tested only once the query has succeeded. Any failure among them ends as an
    // unreferenced message.
    if (reference.isEmpty() ||
        g.ouvrirRequete(QStringLiteral("SELECT IdAuto, \"Nom Fichier\", \"Nom Sauvegarde\", Destinataire, "
                                       "ModeFichier, Nombre_Facture, \"No Fichier\" FROM FICHIER_RSS WHERE "
                                       "Info_Messagerie = ?"),
                        {reference}, rs, db::TypeRecordset::Snapshot)
            .echec() ||
        rs.premier().echec() || !rs.courant()) {
        s.Ajout_Trace(QStringLiteral("Réception d'un avis de NON Délivrance pour un message non référencé ") +
                      reference);
        return 0;
    }
    const auto id = static_cast<std::int32_t>(rs.champ(0).entier());
    const QString nom = rs.champ(1).texte().trimmed();
    const QString sauvegarde = rs.champ(2).texte().trimmed();
    const QString dest = rs.champ(3).texte();
    // A recipient "01751" is shown as "01-751". The same two pieces fill Regime and Caisse below.
    const QString regimeCaisse = dest.left(2) + u'-' + dest.right(3);
    // A second notice about the same message in one session (a failure
    // report and the bounce that quotes it) must not send the file twice.
    for (const FichierAEmettre& f : s.FichiersAEmettre)
        if (f.IdAuto == id && f.Etat == u"R") return id;
    // One lot already in manual processing is enough to stop, without a new report line. This test
    // must precede DejaEmisLotduFichier, which adds to that same list: after it, a repeated notice
    // would be reported and recorded again.
    for (const std::int32_t lot : LotsDuFichier(g, id))
        if (s.LotsTraitementManuel.contains(lot)) return 0;
    // More than a test: when it answers true it has already listed the lots as manual and dated
    // them.
    if (DejaEmisLotduFichier(s, id)) {
        s.Ajout_Rapport(QStringLiteral("Traitement manuel du fichier ") + nom, true);
        s.Ajout_Rapport(QStringLiteral("Suite au 2ème ANR après émission vers ") + regimeCaisse, true);
        // Applies to all the lots of the file, including those whose own counter did not cause the
        // switch to manual.
        MAJ_FSE_TraitementManuel_Apartir_IdFichier(g, ctx.horloge.aujourdhui(), id);
        return 0;
    }
    const QString rep = s.parametres.RepTeletransmission;
    if (sauvegarde.isEmpty() || !FichierPresent(sauvegarde)) {
        s.Ajout_Rapport(QStringLiteral("Re-emission impossible : Fichier ") + sauvegarde +
                            QStringLiteral("Inexistant"),
                        true);
        return 0;
    }
    // QFile::copy refuses to overwrite, so a copy left from the first sending has to go first.
    // `rep` is joined directly to the name and must end with a separator.
    QFile::remove(rep + nom);
    if (!QFile::copy(sauvegarde, rep + nom)) {
        s.Ajout_Rapport(QStringLiteral("Re-emission impossible : Fichier ") + sauvegarde +
                            QStringLiteral("Inexistant"),
                        true);
        return 0;
    }
    // Queued only after the copy has succeeded, so an entry in the list has its file on disk. The
    // re-emission counters are not touched here: FlagueLotDejaEmis raises them.
    FichierAEmettre f;
    f.Etat = QStringLiteral("R");
    f.Repertoire = rep;
    f.NomFichier = nom;
    f.IdAuto = id;
    f.Regime = dest.left(2);
    f.Caisse = dest.mid(2, 3);
    f.ModeFichier = rs.champ(4).texte();
    f.NombreFactures = static_cast<std::int32_t>(rs.champ(5).entier());
    f.NoFichier = rs.champ(6).texte();
    s.FichiersAEmettre << f;
    s.Ajout_Rapport(QStringLiteral("Réception d'un avis de NON délivrance "), true);
    s.Ajout_Rapport(
        QStringLiteral("Concernant Le fichier ") + nom + QStringLiteral(" Emis Vers ") + regimeCaisse, true);
    return id;
}

bool DejaEmisLotduFichier(SessionTransmission& s, std::int32_t idFichier) {
    ContexteExecution& ctx = s.contexte();
    const db::Base& g = ctx.bases.BaseGroupe;
    db::Recordset rs;
    if (g.ouvrirRequete(
             QStringLiteral("SELECT IDAuto, NbReemissions FROM FSE_LOT WHERE IDFichier = ? ORDER BY "
                            "IDAuto"),
             {idFichier}, rs, db::TypeRecordset::Snapshot)
            .echec())
        return false;
    QList<std::int32_t> reemis;
    // A null counter counts as never sent again. With lots 10, 11 and 12 holding 0, 1 and null,
    // only 11 is kept, and the answer for the file is true.
    for (bool ok = rs.premier().ok() && rs.courant(); ok; ok = rs.suivant().ok() && rs.courant())
        if (!rs.champ(1).estNul() && rs.champ(1).entier() > 0)
            reemis << static_cast<std::int32_t>(rs.champ(0).entier());
    for (const std::int32_t lot : reemis) {
        s.LotsTraitementManuel << lot;
        g.executer(QStringLiteral("UPDATE FSE_LOT SET \"Date ARL\" = ? WHERE IDAuto = ?"),
                   {Texte(ctx.horloge.aujourdhui()), lot});
    }
    return !reemis.isEmpty();
}

// Sets every care sheet of the file's lots to state "MA" and gives it the day as acknowledgement
// date, one update per lot.
void MAJ_FSE_TraitementManuel_Apartir_IdFichier(const db::Base& g, const QDate& aujourdhui,
                                                std::int32_t idFichier) {
    for (const std::int32_t lot : LotsDuFichier(g, idFichier))
        g.executer(QStringLiteral("UPDATE FSE SET Etat = 'MA', \"Date_accusé\" = ? WHERE IDLot = ?"),
                   {Texte(aujourdhui), lot});
}

std::int32_t FlagueLotDejaEmis(const db::Base& g, std::int32_t idFichier) {
    // An empty counter stays empty, as adding to a null gives a null.
    for (const std::int32_t lot : LotsDuFichier(g, idFichier)) {
        g.executer(QStringLiteral("UPDATE FSE SET NbArlNegatif = NbArlNegatif + 1 WHERE IDLot = ?"), {lot});
        // This is the counter DejaEmisLotduFichier tests: once it goes from 0 to 1, the next
        // notice about the file leads to manual processing instead of another sending.
        g.executer(QStringLiteral("UPDATE FSE_LOT SET NbReemissions = NbReemissions + 1 WHERE IDAuto = ?"),
                   {lot});
    }
    return 0;
}

bool TestZoneSujetANR(const db::Base& dico, dialogues::Dialogues& ihm, const QString& sujet) {
    // 17 is the length of the phrase, so a longer subject such as "MAIL SYSTEM ERROR - Returned
    // Mail" is accepted too, without reading the dictionary.
    if (sujet.left(17).compare(u"Mail System Error", Qt::CaseInsensitive) == 0) return true;
    db::Recordset rs;
    const db::Erreur e = dico.ouvrirRequete(QStringLiteral("SELECT ZoneSujet FROM Sujets_Messages_Internet"),
                                            {}, rs, db::TypeRecordset::Snapshot);
    if (e.echec()) {
        ihm.message({e.description, QStringLiteral("Attention Version V_DICO3"),
                     dialogues::Icone::Information, dialogues::Boutons::OK, 0});
        return false;
    }
    // Each row is compared with the start of the subject, and the first match ends the search. An
    // empty table gives false.
    for (bool ok = rs.premier().ok() && rs.courant(); ok; ok = rs.suivant().ok() && rs.courant())
        if (sujet.startsWith(rs.champ(0).texte(), Qt::CaseInsensitive)) return true;
    return false;
}
