// The whole loop of network kind 7, the SanteSurf Intranet deposit, with
// the kit's stand-ins (its library beside the program, the tests' kit
// program) and the simulated insurer's processing: two sheets formatted
// (CFL) and deposited (XMD), the kit refusing first, the kit transmitting
// and the insurer answering, then XMD again bringing the returns back
// from the kit's SESAM directory to the returns processing. No mail
// server: the kit's directories are the network.
#include "DeuxFeuillesRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct ReseauSanteSurf : DeuxFeuillesRun {
    QTemporaryDir dossier;
    QString kit, depot, sortieKit;

    void SetUp() override {
        DeuxFeuillesRun::SetUp();
        if (HasFatalFailure()) return;
        run->ecrireParametre(2, QStringLiteral("7"));
        kit = dossier.filePath(QStringLiteral("kit")) + u'/';
        depot = kit + QStringLiteral("depot/");
        ASSERT_TRUE(QDir().mkpath(depot));
        QFile ini(kit + QStringLiteral("kit.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("Utilisateur=AB123\n");
        ini.close();
        QFile a(dossier.filePath(QStringLiteral("assureur.ini")));
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write("[Traitement]\nBase=assureur.sqlite\n");
        a.close();
        // The program's runs read the kit's folder through its library.
        qputenv("CARVONEL_KIT_INTRANET", kit.toLocal8Bit());
    }
    void TearDown() override { qunsetenv("CARVONEL_KIT_INTRANET"); }

    int kitTransmet() {
        QProcess p;
        p.start(QFileInfo(QStringLiteral(CARVONEL_ASSUREUR)).path() + QStringLiteral("/kit-intranet"),
                {QStringLiteral("--kit"), kit, QStringLiteral("--config"),
                 dossier.filePath(QStringLiteral("assureur.ini")), QStringLiteral("--maintenant"),
                 QStringLiteral("202603151005")});
        if (!p.waitForFinished(60000)) return -1;
        sortieKit = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    }
    QString fichiersEnAttente() const {
        return QDir(teletrans).entryList({QStringLiteral("F_*.TXT")}, QDir::Files).join(u',');
    }
    QString svthal() const {
        QFile f(depot + QStringLiteral("svthal.lst"));
        return f.open(QIODevice::ReadOnly) ? cp1252::decoder(f.readAll()) : QString();
    }
};

} // namespace

TEST_F(ReseauSanteSurf, DepotRefusePuisTransmisEtRetours) {
    // The kit refuses the deposit (its list cannot take a line): the
    // failure is answered and the file keeps waiting.
    ASSERT_TRUE(QDir().mkpath(depot + QStringLiteral("svthal.lst")));
    formaterLots({QStringLiteral("Button_ok")});
    ASSERT_TRUE(reponse("B_CFL.REP").startsWith(QStringLiteral("ERR0000 1 Lot(s)")))
        << reponse("B_CFL.REP").toStdString() << journal().toStdString();
    EXPECT_TRUE(
        reponse("B_XMD.REP").startsWith(QStringLiteral("ERR0999 Télétransmission Transfert SANTESURF")))
        << reponse("B_XMD.REP").toStdString() << journal().toStdString();
    EXPECT_TRUE(reponse("B_XMD.REP").contains(QStringLiteral("Dépôt impossible du Fichier F_")));
    const QString attente = fichiersEnAttente();
    ASSERT_FALSE(attente.isEmpty());
    EXPECT_EQ(sql(QStringLiteral("SELECT \"Date Emission\" FROM FICHIER_RSS")), QStringLiteral("00000000"));
    EXPECT_EQ(QDir(depot).entryList(QDir::Files).join(u','), QStringLiteral("Suivi.log"));

    // The kit takes it at the next session.
    ASSERT_TRUE(QDir(depot + QStringLiteral("svthal.lst")).removeRecursively());
    executer(QStringLiteral("XMD"), {QStringLiteral("Button_ok"), QStringLiteral("button_annuler")});
    EXPECT_TRUE(reponse("B_XMD.REP").startsWith(QStringLiteral("ERR0000")))
        << reponse("B_XMD.REP").toStdString() << journal().toStdString();
    EXPECT_TRUE(reponse("B_XMD.REP").contains(QStringLiteral("Dépôt du Fichier AB123")));
    EXPECT_TRUE(
        reponse("B_XMD.REP").contains(QStringLiteral("Examen Repertoires Retours : Pas de Fichiers ")));
    EXPECT_TRUE(fichiersEnAttente().isEmpty());
    EXPECT_EQ(svthal().count(QStringLiteral("\r\n")), 1) << svthal().toStdString();
    EXPECT_EQ(sql(QStringLiteral("SELECT \"Date DepotOCT\" || '/' || \"Date Transmission\" FROM FSE_LOT")),
              QStringLiteral("20260315/00000000"));

    // The kit transmits; the insurer's answers come back as the kit's files.
    ASSERT_EQ(kitTransmet(), 0) << sortieKit.toStdString();
    EXPECT_TRUE(svthal().isEmpty()) << svthal().toStdString();
    EXPECT_FALSE(QDir(kit + QStringLiteral("sesam/AB123/Noemie/ARL")).isEmpty()) << sortieKit.toStdString();

    executer(QStringLiteral("XMD"), {QStringLiteral("Button_ok"), QStringLiteral("button_annuler")});
    const QString rep = reponse("B_XMD.REP");
    EXPECT_TRUE(rep.startsWith(QStringLiteral("ERR0000"))) << rep.toStdString() << journal().toStdString();
    EXPECT_TRUE(rep.contains(QStringLiteral("Réception d'un Message ARL/B2"))) << rep.toStdString();
    EXPECT_TRUE(QDir(kit + QStringLiteral("sesam/AB123/Noemie/ARL")).isEmpty());
    // The acknowledgement is matched to the file it answers and processed.
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM SMTP_FICHIERS_ARL_RECUS WHERE IdFichierAller > 0")),
              QStringLiteral("1"));
    EXPECT_TRUE(sql(QStringLiteral("SELECT group_concat(Noemie_Lib_Rejet, ' / ') FROM NOEMIE"))
                    .contains(QStringLiteral("LOT 001 ACCEPTE - 002 FSE")))
        << sql(QStringLiteral("SELECT group_concat(Noemie_Lib_Rejet, ' / ') FROM NOEMIE")).toStdString()
        << sortieKit.toStdString();

    // The returns processing stamps the lot with the day the kit sent it.
    executer(QStringLiteral("NOE"), {QStringLiteral("button_annuler")});
    EXPECT_TRUE(reponse("B_NOE.REP").startsWith(QStringLiteral("ERR0000"))) << journal().toStdString();
    EXPECT_EQ(sql(QStringLiteral("SELECT \"Date DepotOCT\" || '/' || \"Date Transmission\" FROM FSE_LOT")),
              QStringLiteral("20260315/20260315"));
}
