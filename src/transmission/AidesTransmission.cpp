/*
 * Finds lots in FSE_LOT, stamps their transmission date, and handles the small files and paths
 * around a transmission. The lookups answer 0 instead of raising an error, and the file helpers
 * report failure through an empty optional or false. The functions keep no state between calls, so
 * they need no set order among themselves.
 */
#include "transmission/AidesTransmission.h"

#include "common/FichierBorne.h"
#include "foundation/Dates.h"
#include "platform/db/TableParCle.h"
#include "platform/sys/FichierNeuf.h"
#include "transmission/RequetesIntranet.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace {

// An unreadable date counts as the date zero of the old conversion.
QDate DateAAAAMMJJ(const QString& texte) {
    const QDate d = LireDateAuFormat(texte.trimmed().left(8), FormatDate::AAAAMMJJ);
    // Such a lot date still counts as a distance: from 1899-12-30 to 2024-01-01 is 45292 days,
    // under the 100000 limit, so the lot can be chosen when no other is nearer.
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
        // With reference 20240110, lots of 20240105 and 20240108 give 5 and 2, so the second is
        // kept; the strict comparison leaves the first read in place on a tie.
        if (d < meilleur) {
            meilleur = d;
            resultat = static_cast<std::int32_t>(rs.champ(QStringLiteral("IDAuto")).entier());
        }
    }
    return resultat;
}

void MAJ_DateTransmissionOCT(const db::Base& groupe, dialogues::Dialogues& ihm) {
    const QString date = LireDateDerniereComIntranet(ihm).trimmed();
    // Text comparison follows date order because YYYYMMDD has a fixed width; "00000000" falls
    // below the bound.
    if (date.isEmpty() || date < QStringLiteral("19000000")) return;
    // The same date is both the stamp and the upper limit. Undeposited lots hold '00000000', which
    // would pass the <= test, hence the last condition.
    groupe.executer(
        QStringLiteral("UPDATE FSE_LOT SET \"Date Transmission\" = ? WHERE \"Date Transmission\" = "
                       "'00000000' AND \"Date DepotOCT\" <= ? AND \"Date DepotOCT\" <> '00000000'"),
        {date, date});
}

QString NomFichierDuChemin(const QString& chemin) {
    const qsizetype i = chemin.lastIndexOf(u'/');
    return i < 0 ? QString() : chemin.mid(i + 1);
}

std::int32_t PremiereLigneVisible(std::int32_t n) {
    return n > 7 ? n - 7 : 0;
}

bool FichierOuLienPresent(const QString& chemin) {
    const QFileInfo i(chemin);
    // exists() follows links and is false for a dangling one, hence the second test.
    return i.exists() || i.isSymLink();
}

std::optional<QByteArray> LireTexteDuKit(const QString& chemin) {
    constexpr qint64 kTailleMaxTexte = 1024 * 1024;
    const QFileInfo i(chemin);
    // isFile() also follows links, so they are ruled out separately; the size is checked before
    // anything is loaded.
    if (i.isSymLink() || !i.isFile() || i.size() == 0 || i.size() > kTailleMaxTexte) return std::nullopt;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray o = f.readAll();
    if (o.isEmpty()) return std::nullopt;
    return o;
}

bool CopierFichierEntier(const QString& source, const QString& cible) {
    // A regular file named itself, read without waiting on a pipe.
    const int fd = OuvrirFichierRegulier(source, Liens::Refuses);
    if (fd < 0) return false;
    QFile s;
    if (!s.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    const QByteArray o = s.readAll();
    // readAll gives no sign of a read cut short, so the error state decides; an empty source is
    // still copied.
    if (s.error() != QFileDevice::NoError) return false;
    // A copy goes where the program keeps it, never through a link.
    fichiers::OptionsEcriture options;
    options.lien = fichiers::SiLien::Refuse;
    return fichiers::EcrireFichierNeuf(cible, o, options) == fichiers::Issue::Faite;
}
