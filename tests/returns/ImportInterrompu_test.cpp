// The import of three return files killed at a random moment, then run
// again: no row, line or backup is ever doubled nor lost. The kill moments
// are drawn with a logged seed (CARVONEL_TEST_GRAINE replays them);
// CARVONEL_ESSAIS_INTERRUPTION asks for more kills than CI's.
#include "FichiersRetours.h"
#include "cards/LecteurTest.h"
#include "returns/AnalyseRetour.h"
#include "support/Graine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/wait.h>
#include <unistd.h>

#include "common/ContexteExecution.h"
#include "common/RemiseHote.h"
#include "support/DialoguesDeTest.h"

using namespace fichiers;

namespace {

// The order is that of the processing too: acknowledgement, payments, then rejections, matching
// the contents written by Poste.
const QStringList kFichiers{QStringLiteral("Arss0001.RET"), QStringLiteral("Arss0002.RET"),
                            QStringLiteral("Arss0003.RET")};

// The test program: the exchange directory with its base, a reception
// directory with the three files, and the analysis called on each.
struct Poste {
    // Declared first, so destroyed last: the base is closed by the destructor before the directory
    // that holds it is deleted.
    QTemporaryDir dossier;
    ContexteExecution ctx;
    QString reception;

    Poste() {
        const QString base = dossier.filePath(QStringLiteral("v_data3.mdb"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(CARVONEL_PROGDIR "/v_data3.mdb"), base));
        // QFile::copy carries the permissions of the source over, so write access is given back
        // explicitly for a base that may be read-only.
        QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner);
        ctx.requete.RepEchange = dossier.path() + u'/';
        ctx.requete.RepApplication = QStringLiteral(CARVONEL_PROGDIR "/");
        ctx.horloge.fixer(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        installerDialogues(ctx);
        reception = dossier.filePath(QStringLiteral("reception")) + u'/';
        QDir().mkpath(reception);
        ouvrir();
        EXPECT_TRUE(
            ctx.bases.BaseGroupe
                .executer(QStringLiteral("INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto) VALUES "
                                         "('007', '20260315', 41)"))
                .ok());
        const QByteArray contenus[] = {ArlAccepte(), FichierRSP(), FichierRejets()};
        for (int i = 0; i < 3; ++i) {
            QFile f(reception + kFichiers[i]);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(contenus[i]);
        }
        // The base is closed again so that no open connection crosses the fork; parent and child
        // each open their own.
        fermer();
    }
    ~Poste() { fermer(); }
    void ouvrir() {
        db::BasesOuvertes& b = ctx.bases;
        EXPECT_TRUE(
            b.espace
                .ouvrir(dossier.filePath(QStringLiteral("v_data3.mdb")), QStringLiteral("main"), b.BaseLocale)
                .ok());
        // A single base plays both the local and the group role here.
        b.BaseGroupe = b.BaseLocale;
    }
    void fermer() { ctx.bases.espace.fermerTout(); }
    // Every file still in the reception directory, in name order.
    bool importer() {
        retours::ServicesRetours s = retours::ServicesDuContexte(ctx);
        s.tracer = [](const QString&) {};
        QString liste;
        bool ok = true;
        // A file already taken away by a killed run is passed over. The analysis stands on the
        // left of the &&, so it still runs for the later files after an earlier one has failed.
        for (const QString& nom : kFichiers)
            if (QFile::exists(reception + nom))
                ok = retours::AnalyseFichierRetour(s, reception, nom, liste) == 0 && ok;
        return ok;
    }
    // A failed query gives "?", which equals none of the expected values, so the error shows up in
    // the comparison.
    QString sql(const QString& requete) {
        db::Recordset rs;
        if (ctx.bases.BaseGroupe.ouvrirRequete(requete, {}, rs, db::TypeRecordset::Snapshot).echec() ||
            rs.premier().echec())
            return QStringLiteral("?");
        return rs.champ(0).texte();
    }
    QByteArray fac() const {
        QFile f(dossier.filePath(QStringLiteral("B_XMD.FAC")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST(ImportInterrompu, NiDoubleNiPerdu) {
    LecteurTest lecteur;
    const int essais = qEnvironmentVariableIsSet("CARVONEL_ESSAIS_INTERRUPTION")
                           ? qEnvironmentVariableIntValue("CARVONEL_ESSAIS_INTERRUPTION")
                           : 8;
    QByteArray facAttendu;
    // An uninterrupted import gives the two references: the expected delivery lines and the
    // duration in microseconds, with a floor of 1000 so that the random range is never empty.
    qint64 duree = 0;
    {
        Poste p;
        p.ouvrir();
        QElapsedTimer chrono;
        chrono.start();
        ASSERT_TRUE(p.importer());
        duree = std::max<qint64>(chrono.nsecsElapsed() / 1000, 1000);
        facAttendu = p.fac();
        ASSERT_EQ(facAttendu.count("\r\n"), 3);
    }
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    std::cout << test::TexteGraine(graine) << std::endl;
    // Each delay is drawn between 0 and 5/4 of the measured duration. For 40000 microseconds that
    // is 0 to 49999, so some kills can fall after the import has finished. A replayed seed gives
    // the same proportions, scaled to the duration of the new run.
    QRandomGenerator hasard(graine);
    for (int essai = 0; essai < essais; ++essai) {
        Poste p;
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            p.ouvrir();
            // _exit skips the destructors; a normal exit path in the child could delete the
            // temporary directory that the parent goes on to check.
            _exit(p.importer() ? 0 : 1);
        }
        ::usleep(static_cast<useconds_t>(hasard.bounded(static_cast<int>(duree * 5 / 4))));
        ::kill(pid, SIGKILL);
        // Waiting for the child ensures it is gone before the parent opens the base. Until then
        // its pid stays reserved, so the kill cannot hit another process even if the child has
        // already ended.
        int statut = 0;
        ::waitpid(pid, &statut, 0);

        p.ouvrir();
        // The next run's start hands over the lines a killed run recorded.
        ReprendreRemises(p.ctx.bases, p.ctx.requete, p.ctx.horloge);
        EXPECT_TRUE(p.importer()) << "essai " << essai;
        EXPECT_EQ(p.sql(QStringLiteral("SELECT count(*) FROM PAIEMENTS")), u"2") << "essai " << essai;
        EXPECT_EQ(p.sql(QStringLiteral("SELECT count(*) FROM NOEMIE")), u"2") << "essai " << essai;
        EXPECT_EQ(p.sql(QStringLiteral("SELECT \"Date ARL\" FROM FSE_LOT")), u"20260316")
            << "essai " << essai;
        // Comparing the whole content catches a line that is doubled, lost or out of order.
        EXPECT_EQ(p.fac(), facAttendu) << "essai " << essai;
        const QDir reception(p.reception);
        EXPECT_TRUE(reception.entryList(QDir::Files).isEmpty()) << "essai " << essai;
        const QStringList sauvegardes = QDir(p.reception + QStringLiteral("Rt_2026")).entryList(QDir::Files);
        // The backup extension is the day of the year: 18 March 2026 is 31 + 28 + 18 = 77. One
        // "_1" backup per file and no higher number means that resuming did not save a file twice.
        EXPECT_EQ(sauvegardes.filter(QRegularExpression(QStringLiteral("^Arss000[123]_1\\.077$"))).size(), 3)
            << "essai " << essai;
        EXPECT_TRUE(sauvegardes.filter(QRegularExpression(QStringLiteral("_[2-9]\\."))).isEmpty())
            << "essai " << essai;
    }
}

} // namespace
