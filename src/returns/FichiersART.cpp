/*
 * Turns an acknowledgement file of fixed-length records into database rows, then moves it to its
 * backup folder. LireFichierART parses the whole content in memory, so nothing is written before
 * the sender of the lot records has been checked. TraitementFichierART then writes in one
 * transaction and touches the file only after the commit. The fingerprint stored with the rows
 * covers a stop between these two steps: the next run finds it, skips the rows and goes on to the
 * backup.
 */
#include "returns/FichiersART.h"

#include "common/FichierBorne.h"
#include "foundation/Cp1252.h"
#include "foundation/Dates.h"
#include "foundation/Horloge.h"
#include "platform/db/BasesOuvertes.h"
#include "returns/AnalyseRetour.h"
#include "returns/EnregistrementsNoemie.h"
#include "returns/SauvegardeRetours.h"
#include "returns/TablesRetours.h"
#include "transmission/AidesTransmission.h"

#include <QCryptographicHash>

namespace retours {

namespace {

// Counted in bytes, before decoding. Cp1252 has one byte per character, so offsets in the decoded
// text are also offsets in the record, from 0.
constexpr int kTaille = 128;

} // namespace

// The values of a "0" record hold for the "1" records after it, until the next "0"; records with
// another first character are skipped. With 300 bytes, p takes 0 and 128, and the last 44 bytes
// are not read.
LectureART LireFichierART(const QByteArray& contenu, const QString& ps9, const Horloge& horloge) {
    LectureART r;
    QString origine, dateART;
    for (qsizetype p = 0; p + kTaille <= contenu.size(); p += kTaille) {
        const QString e = cp1252::decoder(contenu.mid(p, kTaille));
        if (e.startsWith(u'0')) {
            // The record holds year, month and day from offset 43, and the pairs are taken
            // backwards: "240315" is passed on as "150324".
            dateART = DateSur8(e.mid(47, 2) + e.mid(45, 2) + e.mid(43, 2), horloge);
            origine = e.mid(3, 2);
        } else if (e.startsWith(u'1')) {
            if (e.mid(1, 9) != ps9) {
                r.autreEmetteur = e.mid(1, 9);
                // Lots gathered before the foreign record are dropped too, so the caller never
                // gets a partial list.
                r.lots.clear();
                return r;
            }
            LotART l;
            l.noLot = e.mid(10, 3);
            l.statut = e.mid(23, 2);
            l.libelle = l.statut == u"00" ? QStringLiteral(" ART positif") : e.mid(25, 50);
            l.origine = origine;
            l.dateART = dateART;
            r.lots.append(l);
        }
    }
    return r;
}

// A shorter number is padded first: "12345678" becomes "012345678" and is shown as "01 2 34567 8".
QString FormatNumeroPS(const QString& n) {
    const QString c = n.rightJustified(9, u'0');
    return c.left(2) + u' ' + c.mid(2, 1) + u' ' + c.mid(3, 5) + u' ' + c.mid(8, 1);
}

bool TraitementFichierART(const ServicesRetours& s, const RapportTransmission& rapport, const QString& noPS,
                          const QString& repertoire, const QString& nomFichier) {
    const QString chemin = repertoire + nomFichier;
    const std::optional<QByteArray> lu = LireFichierBorne(chemin);
    if (!lu) {
        s.tracer(QStringLiteral("Fichier ART illisible : ") + chemin);
        return false;
    }
    const QByteArray& contenu = *lu;
    bool ok = false;
    // Going through a number restores the nine digits the records are compared with: "12345678 "
    // gives "012345678".
    const qint64 valeurPS = noPS.trimmed().toLongLong(&ok);
    const QString ps9 = ok ? QString::number(valeurPS).rightJustified(9, u'0') : noPS;

    // Every lot record first: a record of another professional stops the
    // file before anything is written.
    const LectureART lecture = LireFichierART(contenu, ps9, *s.horloge);
    if (lecture.autreEmetteur) {
        rapport(QStringLiteral("Le fichier 'ART' ") + nomFichier.toUpper() +
                QStringLiteral(" ne concerne pas le Médecin identifié sous le No ") + FormatNumeroPS(ps9) +
                QStringLiteral(" (Emetteur : ") + FormatNumeroPS(*lecture.autreEmetteur) + u')');
        return false;
    }
    const QList<LotART>& lots = lecture.lots;

    db::BasesOuvertes& bases = *s.bases;
    const db::Base& g = bases.BaseGroupe;
    const QString empreinte =
        QStringLiteral("ART:") +
        QString::fromLatin1(QCryptographicHash::hash(contenu, QCryptographicHash::Sha256).toHex());
    const QString table = QString::fromLatin1(kTableRetoursImportes);
    db::Erreur e = CreerTableRetoursImportes(g);
    if (e.ok()) e = bases.espace.commencerTransactionEcriture({&g});
    bool dejaLu = false;
    if (e.ok()) {
        db::Recordset rs;
        e = g.ouvrirRequete(QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"Empreinte\" = ?").arg(table),
                            {empreinte}, rs, db::TypeRecordset::Snapshot);
        // A file already read skips the inserts but still reaches the backup step, which finishes
        // an earlier run that stopped before it.
        dejaLu = e.ok() && rs.premier().ok() && rs.courant();
    }
    for (qsizetype i = 0; e.ok() && !dejaLu && i < lots.size(); ++i) {
        const LotART& l = lots.at(i);
        rapport(QStringLiteral("Traitement du fichier 'ART' ") + nomFichier.toUpper());
        std::int16_t ordre = 0;
        e = ProchainNoOrdre(g, l.noLot, ordre);
        const QString date = noemie::DateAAAAMMJJ(l.dateART);
        // 0 stands for no lot found: the row is still inserted, with IDLot 0, and no lot is dated.
        const std::int32_t idLot =
            e.ok() ? RechercheLotParNumero(g, noemie::FormatChiffres(l.noLot, 3), date) : 0;
        const bool positif = l.statut == u"00";
        if (e.ok())
            e = g.executer(
                QStringLiteral(
                    "INSERT INTO NOEMIE (\"Noemie_Lot\", \"No Ordre\", \"Noemie_Fact_Rejet\", "
                    "\"Noemie_Lib_Rejet\", \"Date Creation ARL\", \"No Arl\", \"Type Emetteur\", "
                    "\"No Emetteur\", \"No Destinataire\", \"Date reception LOT\", \"Type Code TT\", "
                    "\"Code Traitement\", \"Noemie_Date_Ok\", \"Noemie_Reference\", \"OrigineRetour\", "
                    "\"IDLot\") VALUES (?, ?, '', ?, ?, 0, '', ?, '', '', ?, ?, '00000000', 'ART', ?, ?)"),
                {l.noLot, ordre, l.libelle, date, QStringLiteral("00000") + ps9,
                 positif ? QStringLiteral("0") : QStringLiteral("9"),
                 positif ? QStringLiteral("0") : l.statut, l.origine, idLot});
        // The lot is dated whatever its status: once "Date ART" is no longer '00000000',
        // RechercheLotsSansART stops listing it.
        if (e.ok() && idLot != 0)
            e = g.executer(QStringLiteral("UPDATE FSE_LOT SET \"Date ART\" = ? WHERE IDAuto = ?"),
                           {date, idLot});
    }
    // A file without any lot record is registered too.
    if (e.ok() && !dejaLu)
        e = g.executer(QStringLiteral("INSERT INTO \"%1\" (\"Empreinte\", \"Nom Fichier\", \"Date Import\", "
                                      "\"FAC Ecrit\") VALUES (?, ?, ?, 1)")
                           .arg(table),
                       {empreinte, nomFichier, s.horloge->maintenant()});
    if (e.ok()) e = bases.espace.validerTransaction();
    if (e.echec()) {
        bases.espace.annulerTransaction();
        s.tracer(QStringLiteral("Fichier ART ") + chemin + QStringLiteral(" laissé en place : ") +
                 e.description);
        return false;
    }

    // Kept when it cannot be copied: removing it then would lose it.
    const QDate jour = s.horloge->aujourdhui();
    const QString cible = NomSauvegarde(DossierSauvegarde(repertoire, QStringLiteral("Art_"), jour),
                                        nomFichier, jour, &contenu);
    // The rows are already committed here. After a failure the next run recognises the fingerprint
    // and only tries the move again.
    if (!CopierPuisSupprimer(chemin, contenu, cible)) {
        s.tracer(QStringLiteral("Fichier ART ") + chemin +
                 QStringLiteral(" non sauvegardé, laissé en place"));
        return false;
    }
    return true;
}

} // namespace retours
