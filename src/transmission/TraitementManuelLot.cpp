/*
 * Reads from the group base what is known of one lot and words it for the user. Each read runs its
 * own query on the lot's identifier and falls back to zeros or an empty list when the query fails
 * or finds nothing, so callers cannot tell these cases apart. The two text functions work only on
 * a LotManuel already read.
 */
#include "transmission/TraitementManuelLot.h"

#include "foundation/Nombres.h"
#include "platform/db/Moteur.h"

// Goes straight to the last row in rowid order: the lot number comes from that row, the count from
// the whole recordset.
LotManuel LireLotManuel(const db::Base& groupe, std::int32_t idLot) {
    LotManuel l;
    db::Recordset rs;
    if (groupe
            .ouvrirRequete(QStringLiteral("SELECT \"No lot\" FROM FSE WHERE IDLot = ? ORDER BY rowid"),
                           {idLot}, rs, db::TypeRecordset::Snapshot)
            .echec() ||
        rs.dernier().echec() || !rs.courant())
        return l;
    l.nombre = rs.nombreEnregistrements();
    const db::Valeur v = rs.champ(0);
    // A null number gives lot 0 while the count stays, so nombre can be 3 with lot at 0.
    l.lot = v.estNul() ? 0 : static_cast<std::int32_t>(ValEntier(v.texte()));
    return l;
}

QString TexteInfoLot(const LotManuel& l) {
    return QStringLiteral("No LOT    ") + QString::number(l.lot);
}

QString TexteInfosLot(const LotManuel& l) {
    // The singular also serves a count of 0, the value left by a failed read.
    const QString debut = l.nombre < 2 ? QStringLiteral("La F.S.E qui compose ")
                                       : QStringLiteral("Les ") + QString::number(l.nombre) +
                                             QStringLiteral(" F.S.E qui composent ");
    return debut + QStringLiteral("Lot ") + QString::number(l.lot) +
           QStringLiteral(" devront être traitées manuellement (format papier).\r\n");
}

std::int32_t FichierDuLot(const db::Base& groupe, std::int32_t idLot) {
    db::Recordset rs;
    if (groupe
            .ouvrirRequete(QStringLiteral("SELECT IdFichier FROM FSE_LOT WHERE IDAuto = ?"), {idLot}, rs,
                           db::TypeRecordset::Snapshot)
            .echec() ||
        rs.premier().echec() || !rs.courant())
        return 0;
    return static_cast<std::int32_t>(rs.champ(0).entier());
}

QList<std::int32_t> NumerosFSEDuLot(const db::Base& groupe, std::int32_t idLot) {
    QList<std::int32_t> r;
    db::Recordset rs;
    if (groupe
            .ouvrirRequete(QStringLiteral("SELECT No_Facture FROM FSE WHERE IDLot = ? ORDER BY rowid"),
                           {idLot}, rs, db::TypeRecordset::Snapshot)
            .echec() ||
        rs.premier().echec())
        return r;
    // Each number is read as text, then converted, as the lot number is above.
    for (; rs.courant(); rs.suivant())
        r << static_cast<std::int32_t>(ValEntier(rs.champ(0).texte()));
    return r;
}
