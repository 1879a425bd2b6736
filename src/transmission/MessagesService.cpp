#include "transmission/MessagesService.h"

#include "common/ContexteExecution.h"
#include "common/Trace.h"
#include "foundation/Cp1252.h"
#include "transmission/TraceReception.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

std::int32_t TypeMessageServiceDe(const QString& description) {
    const QString d = description.trimmed();
    if (d.compare(u"SERVICE/REJET_SMTP", Qt::CaseInsensitive) == 0) return 1;
    if (d.compare(u"SERVICE/REJET_FICHIER", Qt::CaseInsensitive) == 0) return 2;
    if (d.compare(u"SERVICE/REJET_VIRUS", Qt::CaseInsensitive) == 0) return 3;
    return 0;
}

QString CodeRejetDuSujet(const QString& sujet) {
    const qsizetype k = sujet.lastIndexOf(u'/');
    return k < 0 ? QString() : sujet.mid(k + 1, 4);
}

namespace {

// The copy of the received text in the year's folder, under the first free
// "<name>_<n>.<day>", made exclusively: two workstations storing at once
// never write one copy over the other. Empty when none could be made.
QString CopieExclusive(const QString& dossier, const QString& nom, const QString& jour,
                       const QByteArray& contenu) {
    for (int n = 1; n <= 999; ++n) {
        const QString copie = dossier + nom + u'_' + QString::number(n) + u'.' + jour;
        QFile c(copie);
        if (!c.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(copie)) continue;
            return {};
        }
        const bool ok = c.write(contenu) == contenu.size() && c.flush();
        c.close();
        if (ok && c.error() == QFileDevice::NoError) return copie;
        QFile::remove(copie);
        return {};
    }
    return {};
}

db::Erreur CreerTableMessagesRecus(const db::Base& g) {
    const QString t = QString::fromLatin1(kTableMessagesServiceRecus);
    if (!g.nomReel(t).isEmpty()) return {};
    if (const db::Erreur e = g.executer(
            QStringLiteral("CREATE TABLE \"%1\" (\"Empreinte\" TEXT(80) NOT NULL, \"DateHeureReception\" "
                           "DATETIME)")
                .arg(t));
        e.echec())
        return e;
    return g.executer(
        QStringLiteral("CREATE UNIQUE INDEX \"%1.PrimaryKey\" ON \"%1\" (\"Empreinte\")").arg(t));
}

// SHA-256 of what the message says, each field length-prefixed so that no
// two different messages read alike.
QString EmpreinteMessage(const QString& sujet, const QString& expediteur, std::int32_t idFichier,
                         std::int32_t type, const QByteArray& contenu) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QByteArray& champ : {sujet.trimmed().toUtf8(), expediteur.trimmed().toUtf8(),
                                    QByteArray::number(idFichier), QByteArray::number(type), contenu}) {
        h.addData(QByteArray::number(champ.size()) + ':');
        h.addData(champ);
    }
    return QStringLiteral("m:") + QString::fromLatin1(h.result().toHex());
}

} // namespace

bool Memo_Messages_Service(ContexteExecution& ctx, const QString& repTeletransmission, ZonesTrace& zones,
                           const QString& sujet, std::int32_t idFichier, const QString& chemin,
                           const QString& message, const QString& expediteur, std::int32_t type,
                           const QString& nomCopie, const QString& empreinte) {
    QFile recu(chemin);
    if (chemin.isEmpty() || !recu.open(QIODevice::ReadOnly)) return false;
    const QByteArray contenu = recu.readAll();
    recu.close();
    const QDateTime maintenant = ctx.horloge.maintenant();
    const QString annee =
        repTeletransmission + QStringLiteral("SRV_") + maintenant.toString(QStringLiteral("yyyy"));
    // A kind of no known folder lands in the year's folder itself rather
    // than beside the teletransmission directory.
    const QString sous = type == 1   ? QStringLiteral("/Rejet_SMTP/")
                         : type == 2 ? QStringLiteral("/Rejet_Fichier/")
                         : type == 3 ? QStringLiteral("/Rejet_Virus/")
                                     : QStringLiteral("/");
    QDir().mkpath(annee + sous);
    const QString jour = QString::number(maintenant.date().dayOfYear()).rightJustified(3, u'0');
    const QString nom = nomCopie.isEmpty() ? QFileInfo(chemin).fileName() : nomCopie;
    const QString copie = CopieExclusive(annee + sous, nom, jour, contenu);
    if (copie.isEmpty()) return false;

    db::BasesOuvertes& b = ctx.bases;
    const db::Base& g = b.BaseGroupe;
    if (b.espace.commencerTransactionEcriture({&g}).echec()) {
        QFile::remove(copie);
        return false;
    }
    const auto echec = [&] {
        b.espace.annulerTransaction();
        QFile::remove(copie);
        return false;
    };
    // The message is claimed inside the transaction that stores it: of two
    // readings of one entry, one stores it. A caller that cannot tell the
    // message apart by its entry gets the fingerprint of what it says
    // (subject, sender, file, kind, text): the same notice fetched again is
    // the same message.
    const QString cleMessage =
        !empreinte.isEmpty() ? empreinte : EmpreinteMessage(sujet, expediteur, idFichier, type, contenu);
    {
        if (CreerTableMessagesRecus(g).echec()) return echec();
        db::Recordset rs;
        if (g.ouvrirRequete(QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"Empreinte\" = ?")
                                .arg(QString::fromLatin1(kTableMessagesServiceRecus)),
                            {cleMessage}, rs, db::TypeRecordset::Snapshot)
                .echec())
            return echec();
        if (rs.premier().ok() && rs.courant()) {
            rs.fermer();
            b.espace.annulerTransaction();
            QFile::remove(copie);
            QFile::remove(chemin);
            TraceTransfert(ctx.requete, ctx.horloge,
                           QStringLiteral("Message de service déjà enregistré : ") + sujet);
            return true;
        }
    }
    // The key is the second of the storing; a second already taken gives
    // the next free one, as waiting for the clock to reach it would.
    QDateTime cle = maintenant;
    cle.setTime(QTime(cle.time().hour(), cle.time().minute(), cle.time().second()));
    for (;;) {
        db::Recordset rs;
        if (g.ouvrirRequete(
                 QStringLiteral("SELECT 1 FROM FICHIERS_MESSAGES_SERVICE WHERE DateHeureReception = ?"),
                 {cle}, rs, db::TypeRecordset::Snapshot)
                .echec())
            return echec();
        if (rs.premier().echec() || !rs.courant()) break;
        cle = cle.addSecs(1);
    }
    const bool ok =
        g.executer(QStringLiteral(
                       "INSERT INTO FICHIERS_MESSAGES_SERVICE (DateHeureReception, Email_Emetteur, Message, "
                       "ContenuFichier, TypeMessageService, IdFichier, NomSauvegarde, DateRetraitement, "
                       "CodeRejet) VALUES (?, ?, ?, ?, ?, ?, ?, '00000000', ?)"),
                   {cle, expediteur, message, cp1252::decoder(contenu), type, idFichier, copie.right(255),
                    CodeRejetDuSujet(sujet)})
            .ok() &&
        g.executer(QStringLiteral("INSERT INTO \"%1\" (\"Empreinte\", \"DateHeureReception\") VALUES (?, ?)")
                       .arg(QString::fromLatin1(kTableMessagesServiceRecus)),
                   {cleMessage, cle})
            .ok() &&
        (idFichier == 0 ||
         g.executer(QStringLiteral("UPDATE FSE_LOT SET \"Date ARL\" = ? WHERE IDFichier = ?"),
                    {maintenant.toString(QStringLiteral("yyyyMMdd")), idFichier})
             .ok());
    if (!ok || b.espace.validerTransaction().echec()) return echec();
    QFile::remove(chemin);
    zones.Sauvegarde = copie;
    WriteTRACE(ctx, zones, QString(), false);
    return true;
}
