#include "transmission/AidesTransmission.h"

#include "foundation/Dates.h"
#include "platform/db/TableParCle.h"

#include <QDate>

namespace {

// An unreadable date counts as the date zero of the old conversion.
QDate DateAAAAMMJJ(const QString& texte) {
    const QDate d = LireDateAuFormat(texte.trimmed().left(8), FormatDate::AAAAMMJJ);
    return d.isValid() ? d : QDate(1899, 12, 30);
}

} // namespace

std::int32_t RechercheIDLot(const db::Base& groupe, const QString& noLot, const QString& dateLot) {
    const auto id =
        db::valeurParCle(groupe, QStringLiteral("FSE_LOT"), {noLot, dateLot}, QStringLiteral("IDAuto"));
    return id ? static_cast<std::int32_t>(id->entier()) : 0;
}

std::int32_t RechercheLotParNumero(const db::Base& groupe, const QString& noLot,
                                   const QString& dateReference) {
    const QDate ref = DateAAAAMMJJ(dateReference);
    db::Recordset rs;
    if (groupe
            .ouvrirRequete(QStringLiteral("SELECT * FROM FSE_LOT WHERE \"No Lot\" = ?"), {noLot}, rs,
                           db::TypeRecordset::Snapshot)
            .echec() ||
        rs.premier().echec())
        return 0;
    qint64 meilleur = 100000;
    std::int32_t resultat = 0;
    for (; rs.courant(); rs.suivant()) {
        const qint64 d = DateAAAAMMJJ(rs.champ(QStringLiteral("Date Lot")).texte()).daysTo(ref);
        if (d < meilleur) {
            meilleur = d;
            resultat = static_cast<std::int32_t>(rs.champ(QStringLiteral("IDAuto")).entier());
        }
    }
    return resultat;
}

QString NomFichierDuChemin(const QString& chemin) {
    const qsizetype i = chemin.lastIndexOf(u'/');
    return i < 0 ? QString() : chemin.mid(i + 1);
}

std::int32_t PremiereLigneVisible(std::int32_t n) {
    return n > 7 ? n - 7 : 0;
}
