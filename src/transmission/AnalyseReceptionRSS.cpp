/*
 * Empties an RSS mailbox entry by entry, then, in a separate database pass, ties ART
 * acknowledgements to their lots. Each entry is fetched by its rank, and its type and subject
 * decide whether its message or report is fetched by sequence number. The handlers fill the
 * session's trace zones, reset for each entry, and return whether the entry may be deleted; the
 * main loop alone deletes it and frees the library's handles. TestVerifART uses none of that state
 * and works in a transaction of its own.
 */
#include "transmission/AnalyseReceptionRSS.h"

#include "common/ContexteExecution.h"
#include "transmission/AidesTransmission.h"
#include "transmission/AvisNonRemise.h"
#include "transmission/FichiersAEmettre.h"
#include "transmission/MessagesService.h"
#include "transmission/SessionTransmission.h"
#include "transmission/TraceReception.h"
#include "transmission/TransportRSS.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The comparison is exact, case included. 0 means the piece is no service message, and
// MessageEmetteur then saves it as a return file.
std::int32_t TypeService(const QString& description) {
    if (description == u"SERVICE/REJET_SMTP") return 1;
    if (description == u"SERVICE/REJET_FICHIER") return 2;
    if (description == u"SERVICE/REJET_VIRUS") return 3;
    return 0;
}

void TraceInReplyTo(SessionTransmission& s, const QString& inReplyTo, std::int32_t id) {
    s.Ajout_Trace(QStringLiteral("CHAMP InReplyTo : InReplyTo= ") + inReplyTo);
    s.Ajout_Trace(QStringLiteral("Identifiant FichierInReply= ") + QString::number(id));
}

// A message of this emitter (type 1); false when what it carried could not
// be stored, the entry then staying in the mailbox.
bool MessageEmetteur(SessionTransmission& s, TransportRSS& t, std::int32_t message, const QString& sujet) {
    ContexteExecution& ctx = s.contexte();
    s.zones.To = t.LireDestinataireMessage(s, message);
    const QString expediteur = t.LireExpediteurMessage(s, message);
    s.zones.From = expediteur;
    s.InReplyTo = t.LireInReplyToMessage(s, message);
    // Looks for the transmitted file this message answers; 0 means none was found, which does not
    // prevent the message from being stored.
    const std::int32_t idRelatif = IdFichierInReplyTo(ctx.bases.BaseGroupe, s.InReplyTo);
    if (idRelatif != 0) TraceInReplyTo(s, s.InReplyTo, idRelatif);
    // Only the first body of the message is looked at, numbered from 1.
    const std::int32_t piece = t.f().Message_NthBody(message, 1);
    const QString chemin = t.LireCheminPiece(s, piece);
    s.zones.AttachedFile = chemin;
    // No piece means nothing to store, so the entry may leave the mailbox.
    if (chemin.isEmpty()) return true;
    const QString description = t.LireDescriptionPiece(s, piece);
    s.zones.ContentDescription = description;
    s.zones.ContentType = t.LireTypePiece(s, piece);
    if (description.isEmpty()) {
        s.Ajout_Rapport(QStringLiteral("Réception d'un Message sans Description de Contenu"), true);
        return true;
    }
    s.Ajout_Rapport(QStringLiteral("Réception d'un Message ") + description, true);
    const QString rep = s.parametres.RepTeletransmission;
    // A service message goes to the service message store with its kind and the file it answers.
    // Returning false on failure is what keeps the entry in the mailbox, so that it can be read
    // again.
    if (const std::int32_t type = TypeService(description); type != 0) {
        if (Memo_Messages_Service(ctx, rep, s.zones, sujet, idRelatif, chemin, QString(), expediteur, type))
            return true;
        s.Ajout_Rapport(
            QStringLiteral(
                "Enregistrement du message de service impossible : il reste dans la boîte aux lettres"),
            true);
        return false;
    }
    // The prefix separates acknowledgements from other returns: a description beginning with
    // "ARL", in capitals, gives "A", and everything else gives "R".
    const QString prefixe = description.startsWith(u"ARL") ? QStringLiteral("A") : QStringLiteral("R");
    const QString sauvegarde = rep + NomRetourRSS(rep, prefixe, chemin, s.parametres.ExtensionRetour);
    // The copy must be complete before the piece is removed and true is returned, since the caller
    // then deletes the entry from the mailbox. After a failed copy both the piece and the entry
    // are still there.
    if (!CopierFichierEntier(chemin, sauvegarde)) {
        s.Ajout_Rapport(QStringLiteral("Ecriture du fichier retour impossible : ") + sauvegarde, true);
        return false;
    }
    s.zones.Sauvegarde = sauvegarde;
    WriteTRACE(ctx, s.zones, s.InReplyTo, true);
    QFile::remove(chemin);
    return true;
}

// A delivery report (type 2); false when it is not for this emitter.
bool RapportEmetteur(SessionTransmission& s, TransportRSS& t, std::int32_t entree, std::int32_t rapport) {
    ContexteExecution& ctx = s.contexte();
    const QString emetteur = s.parametres.NoEmetteur;
    const QString enveloppe = t.LireEnvIDRapport(s, rapport);
    // The lengths are those of the prefix plus a 14-character emitter number: 3 + 14 = 17 for
    // "SV/" and 9 + 14 = 23 for "SV131000/". An emitter number of another length would match
    // neither form, and the report would be left alone.
    if (enveloppe.left(17) != QStringLiteral("SV/") + emetteur &&
        enveloppe.left(23) != QStringLiteral("SV131000/") + emetteur) {
        if (enveloppe.left(3) == u"SV/") {
            s.Ajout_Rapport(QStringLiteral("La B.A.L contient un Rapport pour un autre PS"), true);
        } else {
            s.Ajout_Rapport(
                QStringLiteral("La B.A.L contient un Rapport Non reconnu par l'application SV130"), true);
            s.Ajout_Rapport(QStringLiteral("ayant pour sujet : ") + t.LireSujetEntree(s, entree), true);
        }
        // The report stays in the mailbox, where the emitter it concerns can still find it.
        return false;
    }
    s.zones.To = t.LireDestinataireRapport(s, rapport);
    s.zones.From = t.LireExpediteurRapport(s, rapport);
    s.zones.Subject = t.LireSujetEntree(s, entree);
    // Only the first notification is read. A report without one is mentioned by its subject and
    // may be deleted, but no trace is written for it.
    const std::int32_t notification = t.f().Report_NthNotif(rapport, 1);
    if (notification == 0) {
        s.Ajout_Rapport(QStringLiteral("Réception d'un Rapport ") + s.zones.Subject, true);
        return true;
    }
    s.zones.ContentDescription.clear();
    s.zones.ContentType = t.LireTypeRapport(s, rapport);
    s.InReplyTo = t.LireInReplyToRapport(s, rapport);
    const std::int32_t idRelatif = IdFichierInReplyTo(ctx.bases.BaseGroupe, s.InReplyTo);
    if (idRelatif != 0)
        TraceInReplyTo(s, s.InReplyTo, idRelatif);
    else
        s.Ajout_Trace(QStringLiteral("Identifiant FichierReply Fichier Non trouvé"));
    const QString action = t.LireActionNotification(s, notification);
    s.Ajout_Rapport(QStringLiteral("Réception d'un avis de délivrance ") + action, true);
    // The word is searched for anywhere in the action and in any case, so "Failed" and "5.1.1
    // failed" both count. The identifier returned by the reprocessing, when not 0, goes into the
    // zones before WriteTRACE so that the trace carries it.
    if (action.toUpper().contains(u"FAILED"))
        if (const std::int32_t id = RetraitementMessageAvisNonRemise(s, enveloppe); id != 0)
            s.zones.IdentFichier = QString::number(id);
    WriteTRACE(ctx, s.zones, s.InReplyTo, false);
    return true;
}

} // namespace

// Keeps what follows the last "/" and then the last "\", so both path styles work, and leaves the
// piece's own extension in place. Prefix "A", piece "C:\tmp\abc.txt" and extension "RET" give
// "Aabc.txt0.RET", then "Aabc.txt1.RET" if that one exists. The name is not reserved: the copy has
// to follow at once.
QString NomRetourRSS(const QString& repertoire, const QString& prefixe, const QString& cheminPiece,
                     const QString& extension) {
    const QString nom = cheminPiece.section(u'/', -1).section(u'\\', -1);
    // No upper bound: with ten returns of that name waiting, the next
    // counter is taken rather than one of them written over.
    for (int k = 0;; ++k) {
        const QString n = prefixe + nom + QString::number(k) + u'.' + extension;
        if (!QFileInfo::exists(repertoire + n)) return n;
    }
}

void AnalyseReception_RSS(SessionTransmission& s, TransportRSS& t) {
    const FonctionsRSS& f = t.f();
    const std::int32_t session = t.session();
    const QString emetteur = s.parametres.NoEmetteur;
    s.Ajout_Trace(QStringLiteral("Lecture de la Liste des Entrées "));
    // Any result other than 0 is treated as an empty mailbox, and the analysis ends there.
    if (f.SMTP_ListInBox(session) != 0) {
        s.Ajout_Rapport(QStringLiteral("Examen Contenu Boite Au Lettre : Pas de message "), true);
        return;
    }
    // There is no count to rely on: ranks start from 1 and the loop ends at the first one for
    // which no entry is returned.
    for (std::int32_t n = 1;; ++n) {
        // Without this reset, an entry whose fields are only partly read would be traced with
        // values left by the previous one.
        RAZ_ZonesTrace(s.zones);
        s.InReplyTo.clear();
        const std::int32_t entree = f.SMTP_FetchInBoxEntry(session, n);
        if (entree == 0) break;
        const std::int32_t type = f.MBEntry_GetType(entree);
        // The sequence number, not the rank `n`, is what the fetch and delete calls take. It is
        // read now because the entry's handle is destroyed at the end of the pass.
        const std::int32_t sequence = f.MBEntry_GetSeqNum(entree);
        // An entry is kept by default. Only a handler returning true changes this, so entries of
        // another emitter, unknown types and failed fetches all stay in the mailbox.
        bool effacer = false;
        if (type == 1) {
            const QString sujet = t.LireSujetEntree(s, entree);
            s.zones.Subject = sujet;
            // Here only the short form is accepted: "SV/" followed by the 14-character emitter
            // number. When the prefix matches but the number differs, mid(3, 14) extracts that
            // other number for the report.
            if (sujet.left(17) != QStringLiteral("SV/") + emetteur) {
                if (sujet.left(3) == u"SV/") {
                    s.Ajout_Rapport(QStringLiteral("La B.A.L contient un Message pour l'emetteur : ") +
                                        sujet.mid(3, 14),
                                    true);
                } else {
                    s.Ajout_Rapport(
                        QStringLiteral("La B.A.L contient un Message Non reconnu par l'application SV"),
                        true);
                    s.Ajout_Rapport(sujet.isEmpty() ? QStringLiteral("Dont la Zone Sujet est vide !")
                                                    : QStringLiteral("Dont le Sujet est ") + sujet,
                                    true);
                }
            } else if (const std::int32_t message = f.SMTP_FetchMessage(session, sequence); message != 0) {
                effacer = MessageEmetteur(s, t, message, sujet);
                // Destroyed only after the handler returns, because the handler reads the sender,
                // the recipient and the piece through this handle. The result has already been
                // copied into `effacer`.
                f.Message_Destroy(message);
            } else {
                s.Ajout_Rapport(QStringLiteral("Lecture impossible du message ") + sujet +
                                    QStringLiteral(" : il reste dans la boîte aux lettres"),
                                true);
            }
        } else if (type == 2) {
            if (const std::int32_t rapport = f.SMTP_FetchReport(session, sequence); rapport != 0) {
                effacer = RapportEmetteur(s, t, entree, rapport);
                f.Report_Destroy(rapport);
            } else {
                s.Ajout_Rapport(QStringLiteral("Lecture impossible du rapport ") +
                                    t.LireSujetEntree(s, entree) +
                                    QStringLiteral(" : il reste dans la boîte aux lettres"),
                                true);
            }
        } else {
            s.Ajout_Rapport(QStringLiteral("La B.A.L contient une Entrée Non reconnue"), true);
        }
        // Comes after the handler has stored the content, so an interruption before this point
        // leaves the entry in the mailbox.
        if (effacer) f.SMTP_Delete(session, sequence);
        // Reached on every pass that obtained an entry, whatever its type or outcome. A `continue`
        // added above would skip it and leak the handle.
        f.MBEntry_Destroy(entree);
    }
}

// Completes the ART rows of NOEMIE and the dates of the lots they answer, in one write
// transaction: `ok` turns false at the first failed update, the later ones are then skipped, and
// everything is undone at the end. If the transaction cannot be started, nothing is changed.
void TestVerifART(ContexteExecution& ctx) {
    db::BasesOuvertes& b = ctx.bases;
    const db::Base& g = b.BaseGroupe;
    if (b.espace.commencerTransactionEcriture({&g}).echec()) return;
    // Must run first: the next update only considers rows whose code is '0', so rows with an empty
    // code would otherwise be missed. In that next update, '00000000' marks a lot not dated yet,
    // and the EXISTS condition keeps lots without a matching row from receiving a null date.
    bool ok =
        g.executer(QStringLiteral("UPDATE NOEMIE SET \"Code Traitement\" = '0', \"Type Code TT\" = '0' WHERE "
                                  "Noemie_Reference = 'ART' AND \"Code Traitement\" = ''"))
            .ok();
    // The lots already named by a positive acknowledgement get its date.
    ok = ok && g.executer(QStringLiteral(
                              "UPDATE FSE_LOT SET \"Date ART\" = (SELECT n.\"Date Creation ARL\" FROM "
                              "NOEMIE n WHERE n.IDLot = FSE_LOT.IDAuto AND n.Noemie_Reference = 'ART' AND "
                              "n.\"Code Traitement\" = '0' LIMIT 1) WHERE \"Date ART\" = '00000000' AND "
                              "EXISTS (SELECT 1 FROM NOEMIE n WHERE n.IDLot = FSE_LOT.IDAuto AND "
                              "n.Noemie_Reference = 'ART' AND n.\"Code Traitement\" = '0')"))
                   .ok();
    struct Ligne {
        QString lot, ordre, date;
    };
    // The rows are copied out before any is changed, because the loop further down updates the
    // very table and the IDLot column this query selects on.
    QList<Ligne> sansLot;
    db::Recordset rs;
    // A failed or empty query just leaves the list empty. It does not touch `ok`, so the two
    // updates above are still committed.
    if (ok &&
        g.ouvrirRequete(QStringLiteral("SELECT Noemie_Lot, \"No Ordre\", \"Date Creation ARL\" FROM NOEMIE "
                                       "WHERE IDLot = 0 AND Noemie_Reference = 'ART'"),
                        {}, rs, db::TypeRecordset::Snapshot)
            .ok() &&
        rs.premier().ok())
        for (; rs.courant(); rs.suivant())
            sansLot.append({rs.champ(0).texte(), rs.champ(1).texte(), rs.champ(2).texte()});
    // An acknowledgement joined to its lot now dates the lot not dated yet,
    // whatever its code: the lot was answered that day.
    for (const Ligne& l : sansLot) {
        const std::int32_t id = RechercheLotParNumero(g, l.lot, l.date);
        // A row whose lot is not found keeps IDLot 0 and is selected again by the next call. Once
        // an update has failed, the remaining rows are passed over without writing.
        if (id == 0 || !ok) continue;
        // The row is found again by its lot number and order number. The lot's date is then set
        // only while it is still '00000000': a lot already dated '20240105' keeps that date even
        // if this acknowledgement bears a later one.
        ok = g.executer(
                  QStringLiteral("UPDATE NOEMIE SET IDLot = ? WHERE Noemie_Lot = ? AND \"No Ordre\" = ?"),
                  {id, l.lot, l.ordre.toInt()})
                 .ok() &&
             g.executer(
                  QStringLiteral("UPDATE FSE_LOT SET \"Date ART\" = ? WHERE IDAuto = ? AND \"Date ART\" = "
                                 "'00000000'"),
                  {l.date, id})
                 .ok();
    }
    // All or nothing: one failed update, or a failed commit, rolls back the codes, links and dates
    // together.
    if (!ok || b.espace.validerTransaction().echec()) b.espace.annulerTransaction();
}
