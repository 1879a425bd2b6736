#pragma once
// What the returns tests share: readable QString failures, the rows of a
// query as text ("a|b" per row), and a run context whose group base the
// test fills with SQL.
#include "platform/db/Moteur.h"
#include "support/ContexteCartes.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (const QString& s : l)
        *os << '"' << s.toStdString() << "\" ";
    *os << '}';
}

namespace test {

inline QStringList LignesRequete(const db::Base& base, const QString& requete) {
    db::Recordset rs;
    QStringList l;
    EXPECT_TRUE(base.ouvrirRequete(requete, {}, rs, db::TypeRecordset::Snapshot).ok())
        << requete.toStdString();
    for (rs.premier(); rs.courant(); rs.suivant()) {
        QStringList cellules;
        for (int i = 0; i < rs.nombreChamps(); ++i)
            cellules << rs.champ(i).texte();
        l << cellules.join(u'|');
    }
    return l;
}

// The first page of a printed report as <nom>.png under the artefacts;
// false when it could not be drawn.
inline bool ImagePdf(const QByteArray& pdf, const QString& nom) {
    QTemporaryDir d;
    QFile f(d.filePath(QStringLiteral("etat.pdf")));
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size()) return false;
    f.close();
    const QString dossier = QStringLiteral(CARVONEL_TEST_ARTEFACTS);
    QDir().mkpath(dossier);
    return QProcess::execute(QStringLiteral("pdftoppm"),
                             {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                              QStringLiteral("-singlefile"), f.fileName(), dossier + u'/' + nom}) == 0;
}

struct BancRetours : ::testing::Test {
    ContexteCartes c;

    void parametre(int code, const QString& valeur) {
        sql(QStringLiteral("INSERT OR REPLACE INTO PARAMETRES (Code, Libelle) VALUES (%1, '%2')")
                .arg(code)
                .arg(valeur));
    }
    void sql(const QString& requete) {
        EXPECT_TRUE(c.ctx.bases.BaseGroupe.executer(requete).ok()) << requete.toStdString();
    }
    QString lire(const QString& requete) { return LignesRequete(c.ctx.bases.BaseGroupe, requete).join(u';'); }
};

} // namespace test
