/*
 * Finds the latest lot date by reading the five most recent ETAT_TRANSMISSION rows and stopping at
 * the first dated one.
 */
#include "returns/SelectionBordereau.h"

#include "foundation/Dates.h"
#include "platform/db/Moteur.h"

namespace retours {

QString GetLastDateBordtr(const db::Base& groupe) {
    db::Recordset rs;
    if (groupe
            .ouvrirRequete(
                QStringLiteral("SELECT * FROM ETAT_TRANSMISSION ORDER BY \"Date Lot\" DESC LIMIT 5"), {}, rs,
                db::TypeRecordset::Snapshot)
            .echec())
        return {};
    QString date;
    for (rs.premier(); rs.courant() && date.isEmpty(); rs.suivant()) {
        const db::Valeur v = rs.champ(QStringLiteral("Date Lot"));
        // A null date is passed over; the first date formatted to non-empty text ends the loop.
        if (!v.estNul()) date = FormatJJMMAAAA(v.date().date());
    }
    rs.fermer();
    return date;
}

} // namespace retours
