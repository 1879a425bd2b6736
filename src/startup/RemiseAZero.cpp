/*
 * Empties the billing movement tables of the group base after the user has confirmed.
 * RemiseAZeroBase asks the question, viderTables deletes the rows inside one write transaction,
 * and the outcome is shown, with a trace as well on failure. Either the whole set is emptied or
 * nothing is, which the failure message relies on when it says that no table was emptied.
 */
#include "startup/RemiseAZero.h"

#include "common/EtatRequete.h"
#include "common/NumeroFacture.h"
#include "common/Parametres.h"
#include "common/Trace.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Moteur.h"
#include "platform/dialogs/Dialogues.h"

namespace {
const QString kCRLF = QStringLiteral("\r\n");

// Gives the name for the window titles; a missing or Null parameter is replaced by a fixed text,
// so the title is built in either case.
QString nomProfessionnel(db::BasesOuvertes& bases) {
    const auto nom = parametres::ChercherParametre(bases, CodeParametre::NomPS);
    return nom && !nom->estNul() ? nom->texte() : QStringLiteral("Non Identifié");
}

// Empties the tables; the first failure cancels every deletion.
db::Erreur viderTables(db::BasesOuvertes& bases, QString& tableEnEchec) {
    auto& b = bases;
    // Nothing has to be cancelled if the transaction can't start. tableEnEchec then stays empty,
    // which tells the caller that no particular table is to blame.
    if (db::Erreur e = b.espace.commencerTransactionEcriture({&b.BaseGroupe}); e.echec()) return e;
    // The numbers reserved for care sheets not stored yet go with FSE: the
    // numbering starts again from the emptied table.
    for (const QString& table : TablesRemiseAZero() + QStringList{numerofacture::kTableReservations}) {
        const QString reel = b.BaseGroupe.nomReel(table);
        // A base that lacks one of the tables is accepted: there is nothing to delete, and the
        // others are still emptied.
        if (reel.isEmpty()) continue;
        if (db::Erreur e = b.BaseGroupe.executer(QStringLiteral("DELETE FROM \"%1\"").arg(reel)); e.echec()) {
            b.espace.annulerTransaction();
            tableEnEchec = table;
            return e;
        }
    }
    db::Erreur e = b.espace.validerTransaction(true);
    // A failed commit is cancelled too, so that the transaction doesn't stay open. No table is
    // named in this case either.
    if (e.echec()) b.espace.annulerTransaction();
    return e;
}
} // namespace

// The reservations table is not part of this list; viderTables adds it itself. The list is static,
// so the returned reference stays valid.
const QStringList& TablesRemiseAZero() {
    static const QStringList kTables = {
        QStringLiteral("FSE"),         QStringLiteral("FSE_LOT"),        QStringLiteral("NOEMIE"),
        QStringLiteral("FICHIER_RSS"), QStringLiteral("EDITIONFACTURE"), QStringLiteral("ETAT_TRANSMISSION"),
        QStringLiteral("PAIEMENTS"),   QStringLiteral("LISTE_FSE")};
    return kTables;
}

void RemiseAZeroBase(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                     dialogues::Dialogues& ihm) {
    const QString titre = QStringLiteral("P.S : ") + nomProfessionnel(bases);
    const dialogues::Reponse r = ihm.message(
        {QStringLiteral(
             "Vous allez vider toutes les tables de mouvements de facturation de la Base de Données") +
             kCRLF + kCRLF + QStringLiteral("Confirmez vous ? "),
         titre, dialogues::Icone::Question, dialogues::Boutons::OKAnnuler, 0});
    // An answer other than OK leaves before any deletion, without message or trace.
    if (r != dialogues::Reponse::OK) return;
    QString table;
    const db::Erreur e = viderTables(bases, table);
    if (e.ok()) {
        ihm.information(QStringLiteral("Remise à Zéro Terminée"), titre);
        return;
    }
    const QString detail =
        QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") + e.description;
    // The table's name appears in the trace and the message only when a DELETE failed; for a
    // transaction that could not start or commit, the engine's error stands alone.
    EcrireTrace(requete, horloge,
                QStringLiteral("Remise à zéro impossible") +
                    (table.isEmpty() ? QString() : QStringLiteral(" (table ") + table + QStringLiteral(")")) +
                    QStringLiteral(" : ") + detail);
    ihm.message({QStringLiteral("La remise à zéro n'a pas pu être effectuée") +
                     (table.isEmpty() ? QString()
                                      : QStringLiteral(" : la table ") + table +
                                            QStringLiteral(" n'a pas pu être vidée")) +
                     QStringLiteral(".") + kCRLF + detail + kCRLF + kCRLF +
                     QStringLiteral("Aucune table n'a été vidée."),
                 titre, dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
}
