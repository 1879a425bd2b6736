#include "transmission/MessagesService.h"

#include "common/ContexteExecution.h"
#include "common/Trace.h"
#include "foundation/Cp1252.h"
#include "transmission/TraceReception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

bool Memo_Messages_Service(ContexteExecution& ctx, const QString& repTeletransmission, ZonesTrace& zones,
                           const QString& sujet, std::int32_t idFichier, const QString& chemin,
                           const QString& message, const QString& expediteur, std::int32_t type) {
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
    const QString nom = QFileInfo(chemin).fileName();
    QString copie;
    for (int n = 1; n <= 9; ++n) {
        copie = annee + sous + nom + u'_' + QString::number(n) + u'.' + jour;
        if (!QFileInfo::exists(copie)) break;
    }
    QSaveFile c(copie);
    if (!c.open(QIODevice::WriteOnly) || c.write(contenu) != contenu.size() || !c.commit()) return false;

    db::BasesOuvertes& b = ctx.bases;
    const db::Base& g = b.BaseGroupe;
    if (b.espace.commencerTransactionEcriture({&g}).echec()) return false;
    // The key is the second of the storing; a second already taken gives
    // the next free one, as waiting for the clock to reach it would.
    QDateTime cle = maintenant;
    cle.setTime(QTime(cle.time().hour(), cle.time().minute(), cle.time().second()));
    for (;;) {
        db::Recordset rs;
        if (g.ouvrirRequete(
                 QStringLiteral("SELECT 1 FROM FICHIERS_MESSAGES_SERVICE WHERE DateHeureReception = ?"),
                 {cle}, rs, db::TypeRecordset::Snapshot)
                .echec()) {
            b.espace.annulerTransaction();
            return false;
        }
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
        (idFichier == 0 ||
         g.executer(QStringLiteral("UPDATE FSE_LOT SET \"Date ARL\" = ? WHERE IDFichier = ?"),
                    {maintenant.toString(QStringLiteral("yyyyMMdd")), idFichier})
             .ok());
    if (!ok || b.espace.validerTransaction().echec()) {
        b.espace.annulerTransaction();
        return false;
    }
    QFile::remove(chemin);
    zones.Sauvegarde = copie;
    WriteTRACE(ctx, zones, QString(), false);
    return true;
}
