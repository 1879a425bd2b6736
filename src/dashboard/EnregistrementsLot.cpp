/*
 * Reads or changes single records of FSE, FSE_LOT and FICHIER_RSS, and composes the French texts
 * describing a lot or its host file. The lot readers share LireLot; TexteFichierHote goes from the
 * list cell to the lot, from the lot to its file id, then to the file's row. The value readers
 * give an empty or zero result on failure, so their callers cannot tell a failure from an absent
 * row. SupprimerLot opens its own transaction because the sheets and the lot row must change
 * together.
 */
#include "dashboard/EnregistrementsLot.h"

#include "common/Bases.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"
#include "returns/AidesRetours.h"

namespace tableau {

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// The lot's row, by its IDAuto; false when none comes back.
bool LireLot(const db::Base& groupe, std::int32_t idLot, db::Recordset& rs) {
    if (groupe
            .ouvrirRequete(QStringLiteral("SELECT * FROM FSE_LOT WHERE IDAuto = ?"), {idLot}, rs,
                           db::TypeRecordset::Snapshot)
            .echec())
        return false;
    // Both tests count: the move must succeed and must leave a current row, or the callers would
    // read fields of no row.
    return rs.premier().ok() && rs.courant();
}

} // namespace

QByteArray LireGroupeInfoFSE(const db::Base& groupe, const QString& numero) {
    const std::optional<db::Valeur> v =
        db::valeurParCle(groupe, QStringLiteral("FSE"), {numero}, QStringLiteral("Groupe_Info"));
    // An absent value gives an empty array, the same answer as a sheet stored with no groups.
    return v ? v->octets() : QByteArray();
}

bool MAJ_DiffererEnvoi(const db::Base& groupe, const QString& numero, bool differer) {
    db::Recordset rs;
    // The search must land on the row before the edit starts, since the edit applies to the
    // current row.
    if (db::chercherParCle(groupe, QStringLiteral("FSE"), {numero}, rs).echec() || rs.aucuneCorrespondance())
        return false;
    if (rs.modifier().echec()) return false;
    if (rs.definir(QStringLiteral("DiffererEnvoi"), differer ? 1 : 0).echec()) {
        // Gives up the edit begun above, so the recordset is not left with a change half made.
        rs.annulerMiseAJour();
        return false;
    }
    return rs.miseAJour().ok();
}

std::int32_t LireIDFichierLot(const db::Base& groupe, std::int32_t idLot) {
    // The id 0 stands for no lot, so the query is spared.
    if (idLot == 0) return 0;
    db::Recordset rs;
    if (!LireLot(groupe, idLot, rs)) return 0;
    return static_cast<std::int32_t>(rs.champ(QStringLiteral("IDFichier")).entier());
}

QString LireDonneesLot(const db::Base& groupe, std::int32_t idLot) {
    if (idLot == 0) return {};
    db::Recordset rs;
    if (!LireLot(groupe, idLot, rs)) return {};
    QString texte;
    // A memo that fails to read gives an empty text, not whatever part had reached `texte`.
    if (bases::LireChampMemo(rs, QStringLiteral("Lot Facture"), texte).echec()) return {};
    return texte;
}

QString DescriptionLot(const db::Base& groupe, std::int32_t idLot) {
    if (idLot == 0) return {};
    db::Recordset rs;
    if (!LireLot(groupe, idLot, rs)) return {};
    // The scheme is the first two characters and the office the next three: "011234567" gives 01
    // and 123.
    const QString coord = rs.champ(QStringLiteral("Coordonées")).texte();
    const std::int64_t n = rs.champ(QStringLiteral("Nombre_Facture")).entier();
    return QStringLiteral(" Lot de Factures du ") +
           FormatDateAAAAMMJJ(rs.champ(QStringLiteral("Date LOT")).texte()) + kCRLF +
           QStringLiteral(" à destination du Régime ") + coord.mid(0, 2) +
           QStringLiteral(" et de la Caisse ") + coord.mid(2, 3) + kCRLF + QStringLiteral(" composé de  ") +
           QString::number(n) +
           (n <= 1 ? QStringLiteral(" Feuille de Soins") : QStringLiteral(" Feuilles de Soins")) + kCRLF;
}

bool SupprimerLot(db::BasesOuvertes& bases, std::int32_t idLot) {
    if (idLot == 0) return false;
    const db::Base& groupe = bases.BaseGroupe;
    // The write transaction starts before the lot is looked up, so the check that it exists and
    // the two writes work on the same state.
    if (bases.espace.commencerTransactionEcriture({&groupe}).echec()) return false;
    bool ok = false;
    {
        // The block ends the recordset's life before the writes, so no read of FSE_LOT is still
        // open when its row is deleted.
        db::Recordset rs;
        ok = LireLot(groupe, idLot, rs);
    }
    // A lot row without its sheets, or sheets freed from a lot still there,
    // would be sent twice or lost: both writes stand or fall together.
    ok = ok && retours::ReinitialiserLotFSE(groupe, idLot) &&
         groupe.executer(QStringLiteral("DELETE FROM FSE_LOT WHERE IDAuto = ?"), {idLot}).ok();
    // The commit is tried only when the lookup and both writes succeeded; a failed commit is
    // rolled back like a failed write.
    if (!ok || bases.espace.validerTransaction(true).echec()) {
        bases.espace.annulerTransaction();
        return false;
    }
    return true;
}

QString TexteFichierHote(const db::Base& groupe, const QString& celluleIDLot) {
    // A cell beginning with 9 is taken as naming no lot and gives the file id 0 without a query;
    // otherwise the cell's integer is the lot's id.
    const std::int32_t idFichier =
        celluleIDLot.startsWith(u'9')
            ? 0
            : LireIDFichierLot(groupe, static_cast<std::int32_t>(ValEntier(celluleIDLot)));
    // Reached for a sheet in no lot, a lot that cannot be read and a lot in no file alike, which
    // is why the message names more than one cause.
    if (idFichier == 0)
        return QStringLiteral(
            "Lot non regroupé en fichier, ou identifiant du fichier absent dans table FSE_LOT");
    const QString introuvable = QStringLiteral("Informations non trouvées dans la table FICHIER_RSS.");
    db::Recordset rs;
    if (groupe
            .ouvrirRequete(QStringLiteral("SELECT * FROM FICHIER_RSS WHERE IDAuto = ?"), {idFichier}, rs,
                           db::TypeRecordset::Snapshot)
            .echec() ||
        rs.premier().echec() || !rs.courant())
        return introuvable;
    QString texte = rs.champ(QStringLiteral("Nom Fichier")).texte() + kCRLF;
    texte += QStringLiteral("Fichier de ") + rs.champ(QStringLiteral("Nombre_Facture")).texte() +
             QStringLiteral(" FSE") + kCRLF;
    // Three cases: eight zeros mean not sent, an empty date means sent on an unknown day, and the
    // rest is cut as YYYYMMDD, so 20260315 reads 15/03/2026, followed by the stored time.
    const QString emission = rs.champ(QStringLiteral("Date Emission")).texte();
    if (emission == u"00000000")
        texte += QStringLiteral("Non transmis");
    else if (emission.isEmpty())
        texte += QStringLiteral("Transmis (date transmission inconnue)");
    else
        texte += QStringLiteral("Transmis le ") + emission.mid(6, 2) + u'/' + emission.mid(4, 2) + u'/' +
                 emission.left(4) + QStringLiteral(" à ") +
                 rs.champ(QStringLiteral("Heure Emission")).texte();
    texte += kCRLF;
    const QString sauvegarde = rs.champ(QStringLiteral("Nom Sauvegarde")).texte();
    // The backup line is left out when the name is blank.
    if (!sauvegarde.trimmed().isEmpty()) texte += QStringLiteral("Sauvegardé dans ") + sauvegarde + kCRLF;
    return texte.isEmpty() ? introuvable : texte;
}

} // namespace tableau
