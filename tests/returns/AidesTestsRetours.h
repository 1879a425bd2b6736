#pragma once
// What the returns tests share: readable QString failures, the rows of a
// query as text ("a|b" per row), and a run context whose group base the
// test fills with SQL.
#include "common/RemiseHote.h"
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

// The local base as it stands (no transaction open), copied aside: put
// back by ProchaineExecution, it stands for a commit that did not land.
inline QString CopieAvantValidation(const ContexteCartes& c) {
    const QString copie = c.chemin(QStringLiteral("avant_validation.mdb"));
    QFile::remove(copie);
    EXPECT_TRUE(QFile::copy(c.chemin(QStringLiteral("v_data3.mdb")), copie));
    return copie;
}

// The bases opened again after a commit left in doubt (put back first from
// `avant` when the commit is to have not landed), as the same run finds
// them once the disk reads again.
inline void RouvrirBases(ContexteCartes& c, const QString& avant = {}) {
    db::BasesOuvertes& b = c.ctx.bases;
    b.espace.fermerTout();
    const QString local = c.chemin(QStringLiteral("v_data3.mdb"));
    if (!avant.isEmpty()) {
        QFile::remove(local + QStringLiteral("-journal"));
        ASSERT_TRUE(QFile::remove(local));
        ASSERT_TRUE(QFile::copy(avant, local));
    }
    ASSERT_TRUE(b.espace.ouvrir(local, QStringLiteral("main"), b.BaseLocale).ok());
    ASSERT_TRUE(
        b.espace.ouvrir(c.chemin(QStringLiteral("v_dico3.mdb")), QStringLiteral("dico"), b.BaseDico).ok());
    b.BaseGroupe = b.BaseLocale;
}

// The next run in the exchange directory after a commit left in doubt: its
// bases opened again, and what the hand-over recorded written.
inline void ProchaineExecution(ContexteCartes& c, const QString& avant = {}) {
    RouvrirBases(c, avant);
    if (::testing::Test::HasFatalFailure()) return;
    ReprendreRemises(c.ctx.bases, c.ctx.requete, c.ctx.horloge);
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
