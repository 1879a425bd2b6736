#pragma once
// The setting of the transmission tests: a temporary exchange directory
// with its bases, a fixed clock, the professional, the emitter and the
// teletransmission directory, XMD on the Internet network.
#include "support/ContexteCartes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// A kit's or a component's file written for a case, its folders made.
inline void EcrireFichierKit(const QString& chemin, const QByteArray& octets) {
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << chemin.toStdString();
    f.write(octets);
}

// A file's bytes; empty when it cannot be read.
inline QByteArray LireFichierKit(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct ContexteTransmission {
    ContexteCartes c;
    QString teletrans;

    explicit ContexteTransmission(const QString& emetteur,
                                  const QString& dossier = QStringLiteral("teletrans")) {
        c.ctx.horloge.fixer(QDateTime(QDate(2026, 2, 1), QTime(10, 30)));
        c.ctx.requete.RepTrace = c.chemin(QStringLiteral("trace")) + u'/';
        QDir().mkpath(c.ctx.requete.RepTrace);
        teletrans = c.chemin(dossier) + u'/';
        QDir().mkpath(teletrans);
        parametre(7, QStringLiteral("Dr MARTIN Paul"));
        parametre(6, QStringLiteral("1"));
        parametre(31, emetteur);
        parametre(33, teletrans);
        sql(QStringLiteral("INSERT INTO SITUATION_MEDECIN (\"No Logique de Situation\", "
                           "\"No Identification Facturation\") VALUES (1, '751123456')"));
        c.ctx.requete.CodeCommande = QStringLiteral("XMD");
        c.ctx.requete.TypeTransmission = 2;
    }
    void sql(const QString& s, const QList<db::Valeur>& p = {}) {
        ASSERT_TRUE(c.ctx.bases.BaseGroupe.executer(s, p).ok()) << s.toStdString();
    }
    // The first column of every row, joined by ","; "?" when it fails.
    QString lire(const QString& s) {
        db::Recordset rs;
        if (c.ctx.bases.BaseGroupe.ouvrirRequete(s, {}, rs, db::TypeRecordset::Snapshot).echec() ||
            rs.premier().echec())
            return QStringLiteral("?");
        QStringList l;
        for (; rs.courant(); rs.suivant())
            l << rs.champ(0).texte();
        return l.join(u',');
    }
    // A waiting file F_<id>.TXT of `emetteur` in the teletransmission
    // directory with its FICHIER_RSS row, never sent; its bytes.
    QByteArray fichierRssEnAttente(int id, const QString& emetteur, const QString& mode) {
        const QString nom = QStringLiteral("F_%1.TXT").arg(id, 6, 10, QLatin1Char('0'));
        const QByteArray contenu = ("00000" + emetteur.toLatin1()).leftJustified(256, 'x');
        EcrireFichierKit(teletrans + nom, contenu);
        sql(QStringLiteral(
                "INSERT INTO FICHIER_RSS (IdAuto, \"Nom Fichier\", \"No Fichier\", Nombre_Facture, "
                "Destinataire, ModeFichier, \"Date Emission\") VALUES (?, ?, '000123', 2, '01751', ?, "
                "'00000000')"),
            {id, nom, mode});
        return contenu;
    }
    void parametre(int code, const QString& v) {
        sql(QStringLiteral("DELETE FROM PARAMETRES WHERE Code = ?"), {code});
        sql(QStringLiteral("INSERT INTO PARAMETRES (Code, Libelle) VALUES (?, ?)"), {code, v});
    }
};
