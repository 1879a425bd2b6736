#include "ArretsTraces.h"
#include "ExecutionCarvonel.h"

#include "platform/sys/InstanceUnique.h"
#include "support/BaseTemporaire.h"
#include "support/Graine.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <unistd.h>

namespace {

TEST(Demarrage, VerEcritSaReponseSansFenetre) {
    ExecutionCarvonel run;
    ASSERT_EQ(run.executer(QStringLiteral("VER@") + run.echange()), 0) << run.sortieErreur().toStdString();
    const QList<QByteArray> lignes = run.fichier(QStringLiteral("B_VER.REP")).split('\n');
    ASSERT_EQ(lignes.size(), 10);
    EXPECT_EQ(lignes.at(0), QByteArray("3.1.0\r"));
    EXPECT_TRUE(lignes.at(1).startsWith("Version 3.1 du ")) << lignes.at(1).toStdString();
    EXPECT_TRUE(lignes.at(1).endsWith("  (Version 32 Bits)\r"));
    EXPECT_EQ(lignes.at(4), QByteArray("1.31\r"));
    // CP1252: "é" is one byte.
    EXPECT_EQ(lignes.at(5), QByteArray("Bas\xE9"
                                       "e sur la version 1.31 du cahier des charges SESAM-VORARA\r"));
    EXPECT_EQ(lignes.at(6), QByteArray("Int\xE9gr\xE9"
                                       "e dans le logiciel MEDILOG 7.2 Cabinet\r"));
    EXPECT_EQ(lignes.at(7), QByteArray("N\r"));
    EXPECT_EQ(lignes.at(8), QByteArray("\r"));
    EXPECT_TRUE(run.journal().isEmpty());
}

// The host starts one process per function: a command without a window must
// not pay for the Qt application (a platform that cannot start would abort it).
TEST(Demarrage, VerNeFaitPasLApplicationQt) {
    ExecutionCarvonel run;
    run.plateformeQt(QStringLiteral("plateforme-absente"));
    EXPECT_EQ(run.executer(QStringLiteral("VER@") + run.echange()), 0) << run.sortieErreur().toStdString();
    EXPECT_TRUE(run.existe(QStringLiteral("B_VER.REP")));
}

// The print stack (Qt's print support, libcups and what it pulls in) and the
// mail module (Qt Network, GMime and theirs) are opened by the runs that use
// them; a command that never prints nor mails must not pay for loading them.
TEST(Demarrage, VerNeChargeNiImpressionNiMessagerie) {
    ExecutionCarvonel run;
    run.envelopper({QStringLiteral("/usr/bin/env"), QStringLiteral("LD_DEBUG=libs")});
    ASSERT_EQ(run.executer(QStringLiteral("VER@") + run.echange()), 0) << run.sortieErreur().toStdString();
    // The loader did report its work, so the absence below means something.
    ASSERT_TRUE(run.sortieErreur().contains(QStringLiteral("libQt6Core")))
        << run.sortieErreur().toStdString();
    for (const char* bibliotheque :
         {"libcups", "libQt6PrintSupport", "carvonel_impression", "carvonel_messagerie", "libgmime",
          "libQt6Network", "libxlsxwriter", "libcrypto"})
        EXPECT_FALSE(run.sortieErreur().contains(QLatin1String(bibliotheque))) << bibliotheque;
}

TEST(Demarrage, LaCommandeVideMontreLaBoiteAProposSansReponse) {
    ExecutionCarvonel run;
    ASSERT_EQ(run.executer(QStringLiteral("@") + run.echange()), 0) << run.sortieErreur().toStdString();
    const QStringList journal = run.journal();
    ASSERT_EQ(journal.size(), 1) << journal.join(u'\n').toStdString();
    EXPECT_TRUE(journal.front().startsWith(
        QStringLiteral("Message\tLibrairie de Fonctions SESAM/VORARA\tVersion 3.1 du ")));
    EXPECT_TRUE(
        journal.front().contains(QStringLiteral("\\nIntégrée dans le Logiciel MEDILOG 7.2 Cabinet\\n")));
    EXPECT_TRUE(QDir(run.echange()).entryList({QStringLiteral("B_*")}).isEmpty());
}

// "000", the value a lot formatting's chain ends on, is no command either.
TEST(Demarrage, UneCommandeInconnueEstDiteNonSupporteeSansFichierReponse) {
    for (const char* code : {"xyz", "000"}) {
        SCOPED_TRACE(code);
        ExecutionCarvonel run;
        // Refused without an answer: exit code 2.
        ASSERT_EQ(run.executer(QString::fromLatin1(code) + u'@' + run.echange()), 2)
            << run.sortieErreur().toStdString();
        EXPECT_EQ(run.journal(),
                  QStringList{QStringLiteral("Message\tCarvonel\tFonction «") +
                              QString::fromLatin1(code).toUpper() + QStringLiteral("» non supportée.\tOK")});
        EXPECT_TRUE(QDir(run.echange()).entryList({QStringLiteral("B_*")}).isEmpty());
    }
}

// The console keeps what followed its "???": here the exchange directory.
TEST(Demarrage, LaConsoleDeTestLanceLaCommandeChoisie) {
    ExecutionCarvonel run;
    ASSERT_EQ(run.executer(QStringLiteral("???@") + run.echange(),
                           {QStringLiteral("Option1_27=true\tBouton_Executer")}),
              0)
        << run.sortieErreur().toStdString();
    const QStringList journal = run.journal();
    ASSERT_EQ(journal.size(), 2) << journal.join(u'\n').toStdString();
    EXPECT_TRUE(
        journal.at(0).startsWith(QStringLiteral("Fenetre\tFonction Carte Vorara 1996 CdC 1.31\tF_QUORIN")));
    EXPECT_TRUE(journal.at(1).startsWith(
        QStringLiteral("Message\tLibrairie de Fonctions SESAM/VORARA\tVersion 3.1")));
}

// PARAMETRES 52 is "0" while a run uses the bases and "1" after its end step.
TEST(Demarrage, LeDrapeauDesBasesEnServiceEstRemisALaFin) {
    ExecutionCarvonel run;
    ASSERT_TRUE(run.baseLocalePresente());
    EXPECT_EQ(run.parametre(52), std::nullopt);
    ASSERT_EQ(run.executer(QStringLiteral("XYZ@") + run.echange()), 2) << run.sortieErreur().toStdString();
    EXPECT_EQ(run.parametre(52), QStringLiteral("1"));

    // Left at "0" by a run that did not end: the next run goes on and ends it.
    run.ecrireParametre(52, QStringLiteral("0"));
    ASSERT_EQ(run.executer(QStringLiteral("XYZ@") + run.echange()), 2);
    EXPECT_EQ(run.parametre(52), QStringLiteral("1"));

    // VER never touches it.
    run.ecrireParametre(52, QStringLiteral("0"));
    ASSERT_EQ(run.executer(QStringLiteral("VER@") + run.echange()), 0);
    EXPECT_EQ(run.parametre(52), QStringLiteral("0"));
}

// A command whose window is built: the public holidays, closed at once.
TEST(Demarrage, FerOuvreLaFenetreDesJoursFeries) {
    ExecutionCarvonel run;
    ASSERT_EQ(run.executer(QStringLiteral("FER@") + run.echange(), {QStringLiteral("Annuler")}), 0)
        << run.sortieErreur().toStdString();
    const QStringList journal = run.journal();
    ASSERT_EQ(journal.size(), 1) << journal.join(u'\n').toStdString();
    EXPECT_TRUE(journal.front().startsWith(QStringLiteral("Fenetre\t"))) << journal.front().toStdString();
    EXPECT_TRUE(journal.front().contains(QStringLiteral("\tF_VIT_FE\t"))) << journal.front().toStdString();
    EXPECT_TRUE(QDir(run.echange()).entryList({QStringLiteral("B_*")}).isEmpty());
}

TEST(Demarrage, UneSecondeInstanceEstRefuseeEtNeTouchePasAuxReponses) {
    ExecutionCarvonel run;
    InstanceUnique premiere(run.repertoireTemporairePrive());
    ASSERT_TRUE(premiere.acquerir());
    ASSERT_EQ(run.executer(QStringLiteral("VER@") + run.echange()), 2) << run.sortieErreur().toStdString();
    EXPECT_EQ(run.journal(),
              QStringList{QStringLiteral("Message\tAttention\t Boîte de Fonctions déjà chargée\tOK")});
    EXPECT_FALSE(run.existe(QStringLiteral("B_VER.REP")));
    premiere.liberer();
    ASSERT_EQ(run.executer(QStringLiteral("VER@") + run.echange()), 0);
    EXPECT_TRUE(run.existe(QStringLiteral("B_VER.REP")));
}

// Another workstation or user (a private folder of its own) starting in the
// exchange directory of a run on screen is refused as a second instance:
// it neither hands over the live run's recorded files nor touches its
// answer. Once the first has ended, the next run hands them over, once.
TEST(Demarrage, UneSecondeExecutionDansLeMemeEchangeEstRefusee) {
    ExecutionCarvonel premiere;
    ExecutionCarvonel autrePoste;
    premiere.ecrireParametre(52, QStringLiteral("1"));
    auto p = premiere.demarrerSansScript(QStringLiteral("TEL@") + premiere.echange());
    ASSERT_TRUE(p->waitForStarted(10000));
    // The download window waits once the bases are marked in use.
    QDeadlineTimer delai(20000);
    while (!delai.hasExpired() && premiere.parametre(52) != std::optional(QStringLiteral("0")) &&
           p->state() == QProcess::Running)
        QThread::msleep(20);
    ASSERT_EQ(p->state(), QProcess::Running) << p->readAllStandardError().toStdString();
    const QByteArray reponse = premiere.fichier(QStringLiteral("B_TEL.REP"));
    ASSERT_FALSE(reponse.isEmpty());
    // A file the live run has committed and not written yet (the run's
    // start-up may still be writing the base: tried again for a while).
    QString message;
    const auto inscrire = [&] {
        return test::creerBase(
            premiere.cheminEchange(QStringLiteral("v_data3.mdb")),
            {QStringLiteral(
                 "CREATE TABLE IF NOT EXISTS REMISES_HOTE (NoRemise LONG NOT NULL, Ordre LONG NOT "
                 "NULL, Fichier TEXT(64), Mode SHORT, Texte LONGTEXT, TexteSiIncomplet LONGTEXT, "
                 "TailleAvant LONG, Etat SHORT, CONSTRAINT PrimaryKey PRIMARY KEY (NoRemise, Ordre))"),
             QStringLiteral(
                 "INSERT INTO REMISES_HOTE (NoRemise, Ordre, Fichier, Mode, Texte, Etat) VALUES (1, 0, "
                 "'B_TLATLA.FAC', 1, '000000101' || char(13, 10), 0)")},
            &message);
    };
    bool inscrit = false;
    while (!(inscrit = inscrire()) && !delai.hasExpired())
        QThread::msleep(50);
    ASSERT_TRUE(inscrit) << message.toStdString();

    int refus = 0;
    for (const QString& ligne : {QStringLiteral("VER@"), QStringLiteral("TEL@"), QStringLiteral("???@")}) {
        SCOPED_TRACE(ligne.toStdString());
        EXPECT_EQ(autrePoste.executer(ligne + premiere.echange()), 2)
            << autrePoste.sortieErreur().toStdString();
        // The journal of the boxes holds each run's, one box each here.
        EXPECT_EQ(autrePoste.journal().value(refus++),
                  QStringLiteral("Message\tAttention\t Boîte de Fonctions déjà chargée\tOK"));
        EXPECT_FALSE(premiere.existe(QStringLiteral("B_VER.REP")));
        EXPECT_FALSE(premiere.existe(QStringLiteral("B_TLATLA.FAC")));
        EXPECT_EQ(premiere.fichier(QStringLiteral("B_TEL.REP")), reponse);
    }

    p->kill();
    p->waitForFinished();
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(autrePoste.executer(QStringLiteral("VER@") + premiere.echange()), 0)
            << autrePoste.sortieErreur().toStdString();
        EXPECT_TRUE(premiere.existe(QStringLiteral("B_VER.REP")));
        EXPECT_EQ(premiere.fichier(QStringLiteral("B_TLATLA.FAC")), QByteArray("000000101\r\n"));
    }
}

// Refused, the run leaves no earlier run's answer: the host would take it
// for this run's.
TEST(Demarrage, SansServeurLecteurInstalleRienNeTourne) {
    ExecutionCarvonel run;
    ASSERT_EQ(run.executer(QStringLiteral("VER@") + run.echange()), 0);
    ASSERT_TRUE(run.existe(QStringLiteral("B_VER.REP")));
    ASSERT_TRUE(run.ecrireFichier(QStringLiteral("B_LPS.REP"), "ERR0000\r\n"));
    QFile::remove(run.cheminWindows(QStringLiteral("GALSVW32.exe")));
    for (const char* commande : {"VER", "LPS"}) {
        SCOPED_TRACE(commande);
        ASSERT_EQ(run.executer(QString::fromLatin1(commande) + u'@' + run.echange()), 2);
        EXPECT_EQ(run.journal().value(run.journal().size() - 1),
                  QStringLiteral("Message\tAttention Système Incomplet\tLes API Sesam/Vorara ne sont pas "
                                 "installées.\tOK"));
        EXPECT_FALSE(
            run.existe(QStringLiteral("B_") + QString::fromLatin1(commande) + QStringLiteral(".REP")));
    }
}

TEST(Demarrage, SansIdentiteDeLHoteLaCommandeNeFaitRien) {
    ExecutionCarvonel run;
    QFile::remove(run.cheminWindows(QStringLiteral("identite_hote.txt")));
    ASSERT_EQ(run.executer(QStringLiteral("VER@") + run.echange()), 2);
    const QStringList journal = run.journal();
    ASSERT_EQ(journal.size(), 1);
    EXPECT_TRUE(journal.front().startsWith(
        QStringLiteral("Message\tProblème dans l'appel CARVONEL.DLL\tFichier introuvable : ")));
    EXPECT_TRUE(
        journal.front().endsWith(QStringLiteral("\\n\\nLa DLL de Personnalisation du Logiciel Appelant est "
                                                "introuvable ou non referencée dans le Registre\tOK")));
    EXPECT_FALSE(run.existe(QStringLiteral("B_VER.REP")));
}

// An earlier run's success in the answer file of each way a host starts the
// program: a command, and the test console's entry FAC.
const QByteArray kSuccesLPS = "ERR0000\r\n";
const QByteArray kSuccesFAC = "ERR0000 OK, 1 paiement(s) enregistré(s)\r\n";

// Every start-up refusal that can know the exchange directory (a second
// run aside, which touches nothing) leaves no earlier run's success: the
// host would take it for this run's. Each run is refused with exit code 2.
TEST(Demarrage, UnDemarrageRefuseNeLaissePasLaReponsePrecedente) {
    const QString nom = QStringLiteral(".carvonel-%1").arg(static_cast<qulonglong>(::geteuid()));
    struct Refus {
        const char* nom;
        std::function<void(ExecutionCarvonel&, const QTemporaryDir&)> preparer;
        const char* boite; // the start of the box's line in the journal
    };
    const Refus refus[] = {
        // Every name of the private folder taken: the system's temporary
        // folder's, then those under XDG_RUNTIME_DIR and HOME.
        {"sans dossier privé",
         [&nom](ExecutionCarvonel& run, const QTemporaryDir& autres) {
             const QString prive = run.repertoireTemporairePrive();
             QDir().rmdir(prive);
             QFile f(prive.chopped(1));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             QFile g(autres.filePath(nom));
             ASSERT_TRUE(g.open(QIODevice::WriteOnly));
         },
         "Message\tAttention\tAucun dossier privé n'a pu être créé"},
        {"sans serveur lecteur",
         [](ExecutionCarvonel& run, const QTemporaryDir&) {
             ASSERT_TRUE(QFile::remove(run.cheminWindows(QStringLiteral("GALSVW32.exe"))));
         },
         "Message\tAttention Système Incomplet\t"},
        {"sans identité de l'hôte",
         [](ExecutionCarvonel& run, const QTemporaryDir&) {
             ASSERT_TRUE(QFile::remove(run.cheminWindows(QStringLiteral("identite_hote.txt"))));
         },
         "Message\tProblème dans l'appel CARVONEL.DLL\t"},
    };
    QTemporaryDir autres;
    ASSERT_TRUE(autres.isValid());
    const QByteArray home = qgetenv("HOME"), xdg = qgetenv("XDG_RUNTIME_DIR");
    qputenv("HOME", QFile::encodeName(autres.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(autres.path()));
    for (const Refus& r : refus) {
        SCOPED_TRACE(r.nom);
        QFile::remove(autres.filePath(nom));
        for (const bool console : {false, true}) {
            SCOPED_TRACE(console ? "console, FAC" : "LPS");
            ExecutionCarvonel run;
            const QString reponse = console ? QStringLiteral("B_FAC.REP") : QStringLiteral("B_LPS.REP");
            ASSERT_TRUE(run.ecrireFichier(reponse, console ? kSuccesFAC : kSuccesLPS));
            r.preparer(run, autres);
            const int code = console ? run.executerEntree(QStringLiteral("FAC"))
                                     : run.executer(QStringLiteral("LPS@") + run.echange());
            EXPECT_EQ(code, 2) << run.sortieErreur().toStdString();
            EXPECT_TRUE(run.journal().join(u'\n').contains(QString::fromUtf8(r.boite)))
                << run.journal().join(u'\n').toStdString();
            // None, or the preliminary failure line of a refusal that came
            // after it (the identity is read once the bases are open).
            EXPECT_FALSE(run.fichier(reponse).startsWith("ERR0000")) << run.fichier(reponse).toStdString();
        }
    }
    qputenv("HOME", home);
    if (xdg.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", xdg);
}

// A run killed while it starts, Qt's start included (the test console's
// window comes before its entry is chosen), never leaves the earlier
// success: the answers go before the program's first own work. The calls
// between that removal and the entry's preliminary failure line are the
// kill points (a bounded draw, the seed logged; CARVONEL_POINTS_ARRET=0
// for all).
TEST(Demarrage, UnArretPendantLeDemarrageNeLaissePasLaReponsePrecedente) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    const QString appels = QStringLiteral("openat,rename,unlink,unlinkat,mkdir");
    ExecutionCarvonel trace;
    ASSERT_TRUE(trace.ecrireFichier(QStringLiteral("B_FAC.REP"), kSuccesFAC));
    const QString journal = trace.cheminWindows(QStringLiteral("appels.log"));
    trace.envelopper(arrets::Traceur(journal, appels));
    trace.executerEntree(QStringLiteral("FAC"));
    trace.envelopper({});
    const QStringList lignes = arrets::LireJournal(journal);
    const QString echange = trace.echange();
    const int retrait =
        arrets::Appel(lignes, QStringLiteral("unlink(\"") + echange + QStringLiteral("B_FAC.REP\""));
    ASSERT_GT(retrait, 0) << lignes.join(u'\n').toStdString();
    // Before Qt reads its fonts' configuration and caches (the libraries
    // the loader maps before the program runs aside).
    for (const char* apres : {"/etc/fonts", "cache/fontconfig", "/share/fonts"}) {
        const int n = arrets::Appel(lignes, QString::fromLatin1(apres));
        EXPECT_TRUE(n == 0 || n > retrait) << apres << " à l'appel " << n << ", retrait à " << retrait;
    }
    // The new answer's file, made in the folder opened.
    const int preliminaire = arrets::Appel(lignes, QStringLiteral("/.B_FAC.REP."), retrait);
    ASSERT_GT(preliminaire, retrait + 1) << lignes.join(u'\n').toStdString();
    const QList<int> points = arrets::TirerPoints(retrait + 1, preliminaire - 1, graine, 4);
    std::cout << "[ arrêts ] démarrage : " << points.size() << " points sur " << preliminaire - retrait - 1
              << ", " << test::TexteGraine(graine) << std::endl;
    for (int n : points) {
        SCOPED_TRACE(lignes.at(n - 1).toStdString());
        ExecutionCarvonel run;
        ASSERT_TRUE(run.ecrireFichier(QStringLiteral("B_FAC.REP"), kSuccesFAC));
        run.envelopper(arrets::TueAu(lignes, n));
        run.executerEntree(QStringLiteral("FAC"));
        run.envelopper({});
        EXPECT_FALSE(run.fichier(QStringLiteral("B_FAC.REP")).startsWith("ERR0000"));
    }
}

} // namespace
