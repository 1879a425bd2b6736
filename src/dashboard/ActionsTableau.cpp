/*
 * Carries out the dashboard's deletions and the undoing of a transmitted-file grouping, and builds
 * the questions and messages that go with them. SupprimerFacture, SupprimerFSEVisite and
 * DeformaterFichier each open a write transaction and cancel it if a later step fails.
 * SupprimerLignesFacture and SupprimerFactTLA open none and work inside their caller's. Files for
 * the host are written only after the commit. The last functions read a lot's bytes, write them to
 * a file and name the copy.
 */
#include "dashboard/ActionsTableau.h"

#include "common/RemiseHote.h"
#include "dashboard/EnregistrementsLot.h"
#include "foundation/Dates.h"
#include "foundation/Horloge.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Moteur.h"
#include "platform/sys/FichierNeuf.h"

namespace tableau {

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// A true result only means that the statement ran: an UPDATE or DELETE that matches no row
// succeeds too. Callers that need a row to be touched must pass lignes and test it.
bool Executer(const db::Base& g, const QString& sql, const QList<db::Valeur>& p, int* lignes = nullptr) {
    return g.executer(sql, p, lignes).ok();
}

} // namespace

// The two texts mirror the two ways SupprimerLignesFacture works: the degraded one announces a
// sheet marked as deleted but kept, the other a final removal.
QString QuestionSuppression(const QString& numero, const QString& beneficiaire, bool degrade) {
    if (degrade)
        return QStringLiteral("Supprimer la facture N° ") + numero + QStringLiteral(" (mode dégradé)") +
               kCRLF + QStringLiteral("concernant le bénéficiaire ") + beneficiaire + QStringLiteral(" ?") +
               kCRLF + kCRLF + QStringLiteral("Note:") + kCRLF +
               QStringLiteral("La FSE sera marquée comme 'supprimée' mais") + kCRLF +
               QStringLiteral("sera conservée physiquement car déjà émise.") + kCRLF +
               QStringLiteral("Elle devra être traitée manuellement (FS papier)") + kCRLF;
    return QStringLiteral("Détruire définitivement la facture N° ") + numero + kCRLF +
           QStringLiteral("concernant le bénéficiaire ") + beneficiaire + QStringLiteral(" ?");
}

QString MessageFSEChargeeTLA(const QString& numero) {
    return QStringLiteral("Impossible de supprimer la FSE PdT sélectionnée (N°") + numero +
           QStringLiteral(").") + kCRLF +
           QStringLiteral("Celle-ci est déjà chargée dans le TLA pour être validée en visite.");
}

QString QuestionDeformatageLot(const QString& description, const QString& noLot) {
    return description + kCRLF + kCRLF + QStringLiteral("Repasser les factures du lot ") + noLot +
           QStringLiteral(" à l'état <Non mise en lot>") + kCRLF + QStringLiteral("et supprimer le lot ?");
}

// Marks the sheet 'SP' with the day's date, or deletes its row; the date is used only for marking.
// When statutTLA is given it becomes part of the condition, so a sheet whose status differs is
// left alone and the result is false. The caller owns the transaction and must cancel it on false.
bool SupprimerLignesFacture(const db::Base& g, const QString& numero, bool marquer, bool visite,
                            const QDate& aujourdhui, std::optional<std::int16_t> statutTLA) {
    QString filtre = QStringLiteral(" WHERE No_Facture = ?");
    QList<db::Valeur> cle = {numero};
    if (statutTLA) {
        filtre += QStringLiteral(" AND StatutTLA = ?");
        cle.append(*statutTLA);
    }
    int lignes = 0;
    // Parameters are bound by position, so the date of the SET clause must come before the key:
    // date, number, then the status if there is one. The DELETE takes the key alone.
    const bool ok =
        marquer ? Executer(g, QStringLiteral("UPDATE FSE SET Etat = 'SP', \"Date_accusé\" = ?") + filtre,
                           QList<db::Valeur>{FormatAAAAMMJJ(aujourdhui)} + cle, &lignes)
                : Executer(g, QStringLiteral("DELETE FROM FSE") + filtre, cle, &lignes);
    // Zero rows counts as a failure, which keeps callers from reporting the deletion of a sheet
    // that was not found.
    if (!ok || lignes == 0) return false;
    if (!marquer) {
        // Once the sheet is gone, its print rows and its reader record are
        // leftovers: their failure stops nothing.
        g.executer(QStringLiteral("DELETE FROM EditionFacture WHERE NoFeuille = ?"),
                   {static_cast<qint64>(numero.toLongLong())});
        if (visite) SupprimerFactTLA(g, numero);
    }
    return true;
}

// True only if a reader record was really removed. SupprimerLignesFacture ignores the result, as a
// sheet may have no such record.
bool SupprimerFactTLA(const db::Base& g, const QString& numero) {
    int lignes = 0;
    return Executer(g, QStringLiteral("DELETE FROM FACT_TLA WHERE No_Facture = ?"), {numero}, &lignes) &&
           lignes > 0;
}

bool SupprimerFacture(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                      const QString& numero, bool marquer, bool visite) {
    const db::Base& g = bases.BaseGroupe;
    // The local base holds the record of the line.
    if (bases.espace.commencerTransactionEcriture({&g, &bases.BaseLocale}).echec()) return false;
    // The host learns of the deletion from the file: its line is recorded
    // with the deletion and written after the commit, by this run or, when
    // it is killed or the file cannot take it yet, by a later one; never for
    // a sheet that is still there.
    RemiseHote remise;
    remise.ajouter(kFichierSuppressions, numero + kCRLF);
    // The order of the chain matters: the host line is recorded only once the sheet is dealt with,
    // and the commit comes only after both. The first failure skips the rest and cancels the
    // changes in both bases together.
    if (!SupprimerLignesFacture(g, numero, marquer, visite, horloge.aujourdhui()) ||
        EnregistrerRemise(bases, requete, horloge, remise).echec() ||
        bases.espace.validerTransaction(true).echec()) {
        bases.espace.annulerTransaction();
        return false;
    }
    // Not told to the user: the line stays recorded until it is written.
    RemettreFichiers(bases, requete, horloge, remise);
    return true;
}

bool SupprimerFSEVisite(db::BasesOuvertes& bases, const QString& numero) {
    const db::Base& g = bases.BaseGroupe;
    if (bases.espace.commencerTransactionEcriture({&g}).echec()) return false;
    // Only a sheet still in the waiting status is deleted. If its status has changed in the
    // meantime, no row matches and the whole operation is cancelled. The empty date is harmless
    // here because nothing is marked.
    if (!SupprimerLignesFacture(g, numero, false, true, QDate(), kStatutTLAEnAttente) ||
        bases.espace.validerTransaction(true).echec()) {
        bases.espace.annulerTransaction();
        return false;
    }
    return true;
}

// Undoes a lot's file in one transaction and returns 0, or the code that MessageDeformatageFichier
// turns into text. The code acts as a gate: each later step runs only while it is still 0, and any
// other value cancels everything at the end. The name is handed back only after the commit, so it
// stays empty on failure.
int DeformaterFichier(db::BasesOuvertes& bases, std::int32_t idLot, QString& nomFichier) {
    nomFichier.clear();
    const db::Base& g = bases.BaseGroupe;
    if (bases.espace.commencerTransactionEcriture({&g}).echec()) return 4;
    int code = idLot == 0 ? 1 : 0;
    const std::int32_t idFichier = LireIDFichierLot(g, idLot);
    QString nom;
    bool nomLu = false;
    if (idFichier != 0) {
        db::Recordset rs;
        if (g.ouvrirRequete(QStringLiteral("SELECT * FROM FICHIER_RSS WHERE IdAuto = ?"), {idFichier}, rs)
                .echec()) {
            code = 4;
        } else if (rs.premier().echec() || !rs.courant()) {
            code = 5;
        } else {
            const db::Valeur emission = rs.champ(QStringLiteral("Date Emission"));
            const QString date = emission.estNul() ? QString() : emission.texte();
            // A null, empty or "00000000" date means not sent yet. Another value, such as
            // "20240115", gives code 3 and the file is left as it was.
            if (date != u"00000000" && !date.isEmpty()) {
                code = 3;
            } else {
                // The name is read before its row is deleted, since the caller receives it
                // afterwards. If it is blank, nomLu stays false, code 7 follows and the cancelled
                // transaction brings the row back.
                nom = rs.champ(QStringLiteral("Nom Fichier")).texte().trimmed();
                nomLu = !nom.isEmpty();
                rs.supprimer();
            }
        }
    }
    // The test on code keeps the more precise answer: a lot number of 0 has already set 1 and must
    // not become 2.
    if (idFichier == 0 && code == 0) code = 2;
    if (nomLu && code == 0) {
        // The sheets first: their lots are found by the file they leave.
        const bool ok =
            Executer(g,
                     QStringLiteral("UPDATE FSE SET Etat = '', \"Date_accusé\" = '00000000' WHERE IDLot IN "
                                    "(SELECT IDAuto FROM FSE_LOT WHERE IDFichier = ?)"),
                     {idFichier}) &&
            Executer(g,
                     QStringLiteral("UPDATE FSE_LOT SET Archive = 0, \"Date Transmission\" = '00000000', "
                                    "\"Date ARL\" = '00000000', \"Date ART\" = '00000000', IDFichier = 0, "
                                    "\"No Fichier\" = '000000' WHERE IDFichier = ?"),
                     {idFichier});
        if (!ok) code = 8;
    }
    if (!nomLu && code == 0) code = 7;
    // No row count is asked for, so a file without transmission states passes. The commit sits in
    // the same condition, so its failure also gives 8.
    if (code == 0 &&
        (!Executer(g, QStringLiteral("DELETE FROM ETAT_TRANSMISSION WHERE IdFichier = ?"), {idFichier}) ||
         bases.espace.validerTransaction(true).echec()))
        code = 8;
    if (code != 0) {
        bases.espace.annulerTransaction();
        return code;
    }
    nomFichier = nom;
    return 0;
}

QString MessageDeformatageFichier(int code) {
    // The order follows the codes, shifted by one: code 3 reads textes[2], the text about a file
    // already transmitted.
    static const char* const textes[] = {
        "FSE non mise en lot",
        "Lot non regroupé en fichier ou identifiant du fichier absent dans table FSE_LOT",
        "Opération impossible, le fichier est transmis",
        "Erreur lors de l'accès à la table FICHIER_RSS",
        "Identifiant du fichier absent dans la table FICHIER_RSS",
        "Erreur lors de l'accès à la table FSE_LOT",
        "Nom du fichier hôte absent dans la table FICHIER_RSS",
        "Problème lors de la mise à jour de la table FSE_LOT"};
    // A code outside 1 to 8 gives an empty first line, followed by the sentence saying that the
    // operation was cancelled.
    const QString texte = code >= 1 && code <= 8 ? QString::fromUtf8(textes[code - 1]) : QString();
    return texte + kCRLF + QStringLiteral("Le déformatage du fichier a été annulé.");
}

// An empty result covers several cases alike: lot number 0, a failed query, no such lot or a null
// column. The caller cannot tell them apart.
QByteArray LireOctetsLot(const db::Base& groupe, std::int32_t idLot) {
    if (idLot == 0) return {};
    db::Recordset rs;
    if (groupe
            .ouvrirRequete(QStringLiteral("SELECT \"LOT Facture\" FROM FSE_LOT WHERE IDAuto = ?"), {idLot},
                           rs, db::TypeRecordset::Snapshot)
            .echec() ||
        rs.premier().echec() || !rs.courant())
        return {};
    const db::Valeur v = rs.champ(0);
    return v.estNul() ? QByteArray() : v.octets();
}

bool EcrireOctets(const QString& chemin, const QByteArray& octets, QString* raison) {
    // A copy goes where the program keeps it, never through a link.
    fichiers::OptionsEcriture options;
    options.lien = fichiers::SiLien::Refuse;
    const fichiers::Issue issue = fichiers::EcrireFichierNeuf(chemin, octets, options);
    // The reason is filled on success as well as on failure, so the returned boolean is what tells
    // them apart.
    if (raison) *raison = fichiers::TexteIssue(issue);
    return issue == fichiers::Issue::Faite;
}

QString CheminCopieLot(const QString& repEchange, const QString& noLot) {
    // The number comes from the base; one that could leave the exchange
    // directory names no file.
    if (noLot.isEmpty() || noLot.contains(u'/') || noLot.contains(u'\\') || noLot.contains(QChar(0)))
        return {};
    // The directory is joined without adding a separator, so repEchange must already end with one:
    // "echange/" and "12" give "echange/lot12.dat".
    return repEchange + QStringLiteral("lot") + noLot + QStringLiteral(".dat");
}

} // namespace tableau
