// Whole runs of XMD on the Internet network, through the simulated network
// (a folder, CARVONEL_RESEAU_SIMULE): nothing waiting, one file sent and
// stamped with its backup, a refused send that waits for the next run, the
// chaining after CHN and on to NOE, the properties window
// saving the mail settings without the password reaching any trace; and
// runs killed at a system call while three files are sent (strace injects
// SIGKILL there, points drawn with a logged seed, CARVONEL_POINTS_ARRET
// gives their number, 0 every point): each file is sent and stamped with
// its backup or still waiting whole, and the next run sends none twice.
#include "ArretsTraces.h"
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "returns/FichiersRetours.h"
#include "support/BaseTemporaire.h"
#include "support/Graine.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kDate = QStringLiteral("2026-03-15 10:00:00");
const QString kEmetteur = QStringLiteral("75101234500000");
const QString kLocal = QStringLiteral("Connexion par Réseau local");
const QString kOk = QStringLiteral("ComboListeEntree=") + kLocal + QStringLiteral("\tButton_ok");

QByteArray Contenu(int id) {
    return ("00000" + kEmetteur.toLatin1() + " fichier " + QByteArray::number(id)).leftJustified(384, '.');
}

struct Transmission : ::testing::Test {
    std::unique_ptr<ExecutionCarvonel> run;
    std::unique_ptr<QTemporaryDir> reseau;
    QString teletrans;

    void SetUp() override { nouvelEchange(); }
    void TearDown() override { qunsetenv("CARVONEL_RESEAU_SIMULE"); }

    void nouvelEchange() {
        run = std::make_unique<ExecutionCarvonel>();
        reseau = std::make_unique<QTemporaryDir>();
        qputenv("CARVONEL_RESEAU_SIMULE", QFile::encodeName(reseau->path()));
        teletrans = run->cheminEchange(QStringLiteral("teletrans")) + u'/';
        ASSERT_TRUE(QDir().mkpath(teletrans));
        QString m;
        ASSERT_TRUE(ParametrerPosteEmetteur(*run, kEmetteur, teletrans, &m)) << m.toStdString();
    }
    bool sql(const QStringList& instructions) {
        QString m;
        const bool ok = test::creerBase(run->cheminEchange(QStringLiteral("v_data3.mdb")), instructions, &m);
        EXPECT_TRUE(ok) << m.toStdString();
        return ok;
    }
    QString lire(const QString& requete) const {
        return test::lireSql(run->cheminEchange(QStringLiteral("v_data3.mdb")), requete);
    }
    static QString nom(int id) { return QStringLiteral("F_%1.TXT").arg(id, 6, 10, QLatin1Char('0')); }
    void fichierEnAttente(int id) {
        QFile f(teletrans + nom(id));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Contenu(id));
        f.close();
        sql({QStringLiteral(
                 "INSERT INTO FICHIER_RSS (IdAuto, \"Nom Fichier\", \"No Fichier\", Nombre_Facture, "
                 "Destinataire, ModeFichier) VALUES (%1, '%2', '%1', 2, '01751', 0)")
                 .arg(id)
                 .arg(nom(id)),
             QStringLiteral("INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, IDFichier) VALUES "
                            "('%1', '20260315', %2, %2)")
                 .arg(QString::number(id).rightJustified(3, u'0'))
                 .arg(id)});
    }
    int executer(const QString& commande, const QStringList& script) {
        return run->executer(commande + u'@' + run->echange(), script, kDate);
    }
    QString reponse(const char* f) const { return cp1252::decoder(run->fichier(QString::fromLatin1(f))); }
    QString journal() const { return run->journal().join(u'\n'); }
    QString transfLog() const {
        QFile f(run->repertoireTemporairePrive() + QStringLiteral("/transf.log"));
        return f.open(QIODevice::ReadOnly) ? cp1252::decoder(f.readAll()) : QString();
    }
    // How many times the network took the file.
    int livraisons(int id) const {
        int n = 0;
        for (const QString& l : QDir(reseau->filePath(QStringLiteral("envoyes"))).entryList(QDir::Files))
            n += l.endsWith(u'_' + nom(id));
        return n;
    }
    QString dateEmission(int id) const {
        return lire(QStringLiteral("SELECT \"Date Emission\" FROM FICHIER_RSS WHERE IdAuto = %1").arg(id));
    }
    QByteArray octets(const QString& chemin) const {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(Transmission, RienPuisUnFichierPuisUnRefusRepris) {
    // Chained after CHN with nothing to format; NOE follows.
    // A rejection return waits at the network.
    QDir().mkpath(reseau->filePath(QStringLiteral("retours")));
    QFile retour(reseau->filePath(QStringLiteral("retours/ARL1.TXT")));
    ASSERT_TRUE(retour.open(QIODevice::WriteOnly));
    retour.write(fichiers::FichierRejets());
    retour.close();
    EXPECT_EQ(
        executer(QStringLiteral("CHN"), {QStringLiteral("button_annuler"), kOk,
                                         QStringLiteral("button_annuler"), QStringLiteral("button_annuler")}),
        0)
        << journal().toStdString();
    EXPECT_TRUE(reponse("B_CFL.REP").startsWith(QStringLiteral("ERR0801")))
        << reponse("B_CFL.REP").toStdString();
    EXPECT_EQ(reponse("B_XMD.REP"), QStringLiteral("ERR0000 Rapport Teletransmission\r\n"
                                                   "Fichier retour reçu : ARL1001.RET\r\n\r\n"))
        << reponse("B_XMD.REP").toStdString() << journal().toStdString();
    EXPECT_EQ(reponse("B_NOE.REP"), QStringLiteral("ERR0000 Fin normale du Traitement\r\n"));
    // The return file is analysed: its rejected invoice is a NOEMIE row and
    // a line of B_XMD.FAC, the file kept in its yearly backup and removed.
    EXPECT_FALSE(QFile::exists(teletrans + QStringLiteral("ARL1001.RET")));
    EXPECT_EQ(QDir(teletrans).entryList({QStringLiteral("Rt_*")}, QDir::Dirs).size(), 1);
    EXPECT_EQ(lire(QStringLiteral("SELECT Noemie_Lot || '|' || Noemie_Fact_Rejet FROM NOEMIE")),
              QStringLiteral("007|000001236"));
    EXPECT_TRUE(octets(run->cheminEchange(QStringLiteral("B_XMD.FAC"))).startsWith("R,007,000001236,"))
        << octets(run->cheminEchange(QStringLiteral("B_XMD.FAC"))).toStdString();
    EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM SMTP_FICHIERS_ARL_RECUS")), QStringLiteral("1"));

    // One file sent, one refused by the network.
    fichierEnAttente(1);
    fichierEnAttente(2);
    QFile refus(reseau->filePath(QStringLiteral("refus_envoi")));
    ASSERT_TRUE(refus.open(QIODevice::WriteOnly));
    refus.write("F_000002.TXT\n");
    refus.close();
    executer(QStringLiteral("XMD"),
             {kOk, QStringLiteral("button_annuler"), QStringLiteral("button_annuler")});
    EXPECT_EQ(reponse("B_XMD.REP"),
              QStringLiteral("ERR0000 Rapport Teletransmission\r\n"
                             "Transmission du Fichier F_000001.TXT : Ok\r\n"
                             "Echec de la transmission du Fichier : F_000002.TXT (il sera repris à la "
                             "prochaine télétransmission)\r\n\r\n"))
        << journal().toStdString();
    const QString sauvegarde = teletrans + QStringLiteral("SV_2026/F_000001_1.074");
    EXPECT_EQ(octets(sauvegarde), Contenu(1));
    EXPECT_FALSE(QFile::exists(teletrans + nom(1)));
    EXPECT_EQ(lire(QStringLiteral(
                  "SELECT \"Date Emission\" || ' ' || \"Nom Sauvegarde\" || ' ' || SupportTeletrans "
                  "FROM FICHIER_RSS WHERE IdAuto = 1")),
              QStringLiteral("20260315 ") + sauvegarde + QStringLiteral(" 2"));
    EXPECT_EQ(lire(QStringLiteral("SELECT group_concat(\"Date Transmission\") FROM FSE_LOT")),
              QStringLiteral("20260315,00000000"));
    EXPECT_EQ(octets(teletrans + nom(2)), Contenu(2));
    EXPECT_EQ(dateEmission(2), QStringLiteral("00000000"));

    // The next run sends the refused one, and the first never again. What
    // the network made of the failed send is not known: it goes again
    // under the same subject, and the report says so.
    const QString sujet = QString::fromLatin1(octets(teletrans + QStringLiteral(".F_000002.TXT.intention")))
                              .section(QStringLiteral("\r\n"), 0, 0);
    ASSERT_TRUE(sujet.startsWith(QStringLiteral("SV131000/") + kEmetteur)) << sujet.toStdString();
    QFile::remove(reseau->filePath(QStringLiteral("refus_envoi")));
    executer(QStringLiteral("XMD"),
             {kOk, QStringLiteral("button_annuler"), QStringLiteral("button_annuler")});
    EXPECT_EQ(
        reponse("B_XMD.REP"),
        QStringLiteral("ERR0000 Rapport Teletransmission\r\n"
                       "Le Fichier F_000002.TXT a peut-être déjà été transmis (envoi interrompu sous le "
                       "sujet ") +
            sujet +
            QStringLiteral(") : il est envoyé de nouveau sous le même sujet\r\n"
                           "Transmission du Fichier F_000002.TXT : Ok\r\n\r\n"));
    EXPECT_EQ(lire(QStringLiteral("SELECT Info_Messagerie FROM FICHIER_RSS WHERE IdAuto = 2")), sujet);
    EXPECT_EQ(livraisons(1), 1);
    EXPECT_EQ(livraisons(2), 1);
    EXPECT_EQ(dateEmission(2), QStringLiteral("20260315"));

    // Every send refused: no success answered.
    fichierEnAttente(3);
    ASSERT_TRUE(refus.open(QIODevice::WriteOnly));
    refus.write("*\n");
    refus.close();
    EXPECT_EQ(executer(QStringLiteral("XMD"),
                       {kOk, QStringLiteral("button_annuler"), QStringLiteral("button_annuler")}),
              1);
    EXPECT_TRUE(reponse("B_XMD.REP")
                    .startsWith(QStringLiteral("ERR0999 Télétransmission Internet non effectuée\r\n")))
        << reponse("B_XMD.REP").toStdString();
    EXPECT_EQ(octets(teletrans + nom(3)), Contenu(3));
}

TEST_F(Transmission, ProprietesEnregistreesSansQueLeMotDePasseParaisse) {
    const QString secret = QStringLiteral("Pa55-Pop3");
    executer(QStringLiteral("XMD"),
             {QStringLiteral("Bouton_Info"),
              QStringLiteral("ServeurMail=smtp.test\tServeurPOP3=pop.test\tLoginPOP3=martin\tMPassePOP3=") +
                  secret + QStringLiteral("\tEMail=ps@martin.test\tbutton_ok"),
              kOk, QStringLiteral("button_annuler"), QStringLiteral("button_annuler")});
    const QString ini = cp1252::decoder(run->fichier(QStringLiteral("VIT_APP.INI")));
    EXPECT_EQ(ini,
              QStringLiteral("[INTERNET]\r\nConnexionDistante=") + kLocal +
                  QStringLiteral("\r\nServeurSMTP=smtp.test\r\nServeurPOP3=pop.test\r\nLoginPOP3=martin\r\n"
                                 "MotdePassePOP3=") +
                  secret + QStringLiteral("\r\nE_Mail=ps@martin.test\r\n"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(run->cheminEchange(QStringLiteral("VIT_APP.INI"))).constData(), &st),
              0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(journal().contains(QStringLiteral("MPassePOP3=****"))) << journal().toStdString();
    EXPECT_FALSE(journal().contains(secret));
    EXPECT_FALSE(transfLog().isEmpty());
    EXPECT_FALSE(transfLog().contains(secret));
    EXPECT_FALSE(reponse("B_XMD.REP").contains(secret));
    EXPECT_EQ(reponse("B_XMD.REP"), QStringLiteral("ERR0000 Rapport Teletransmission\r\n\r\n"));
}

TEST_F(Transmission, ArretPendantLesEnvoisPuisReprise) {
    if (!arrets::TraceurUtilisable() || !QFile::exists(arrets::kHeureFactice))
        GTEST_SKIP() << arrets::kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    const QStringList script = {kOk, QStringLiteral("button_annuler"), QStringLiteral("button_annuler")};
    const QString appels = QStringLiteral("openat,write,rename,linkat,unlink,fsync,pwrite64");
    const auto preparer = [&] {
        nouvelEchange();
        for (int id = 1; id <= 3; ++id)
            fichierEnAttente(id);
    };
    const QStringList enveloppeHeure = arrets::HorlogeFactice(kDate);
    const auto sous = [&](const QStringList& enveloppe) {
        if (enveloppe.isEmpty()) return executer(QStringLiteral("XMD"), script);
        run->envelopper(enveloppe + enveloppeHeure);
        const int code = run->executer(QStringLiteral("XMD@") + run->echange(), script);
        run->envelopper({});
        return code;
    };

    preparer();
    const QString log = run->cheminEchange(QStringLiteral("appels.log"));
    sous(arrets::TraceurNomme(log, appels));
    ASSERT_EQ(livraisons(1) + livraisons(2) + livraisons(3), 3) << journal().toStdString();
    arrets::ArretsNommes arretsNommes(arrets::LireJournalFils(log, false), {run->echange()}, false);
    QFile::remove(log);
    const QStringList& lignes = arretsNommes.lignes();
    // From the first delivery to the network to the end of the run.
    int debut = 0;
    for (int i = 0; i < lignes.size() && debut == 0; ++i)
        if (lignes.at(i).contains(QStringLiteral("/envoyes"))) debut = i + 1;
    ASSERT_GT(debut, 0) << lignes.filter(QStringLiteral("F_0000")).join(u'\n').toStdString();
    const QList<int> points =
        arrets::TirerPointsDuProgramme(lignes, debut, static_cast<int>(lignes.size()), graine, 4);
    std::cout << "[ arrêts ] envois : " << points.size() << " points sur " << lignes.size() - debut + 1
              << ", " << test::TexteGraine(graine) << std::endl;

    for (int n : points) {
        SCOPED_TRACE(n);
        preparer();
        EXPECT_EQ(sous(arretsNommes.tuer(n, {run->echange()})), -1)
            << "non arrêtée : " << lignes.at(n - 1).toStdString() << "\n"
            << journal().toStdString();
        arretsNommes.tue();
        // A transaction cut off is rolled back as the next run's opening would.
        ASSERT_TRUE(sql({QStringLiteral("SELECT count(*) FROM sqlite_master")}));
        QList<bool> fenetre;
        for (int id = 1; id <= 3; ++id) {
            SCOPED_TRACE(id);
            const QString sauvegarde = lire(
                QStringLiteral("SELECT trim(\"Nom Sauvegarde\") FROM FICHIER_RSS WHERE IdAuto = %1").arg(id));
            const bool marque = QFile::exists(teletrans + u'.' + nom(id) + QStringLiteral(".envoi"));
            if (dateEmission(id) != u"00000000") {
                EXPECT_EQ(octets(sauvegarde), Contenu(id)) << "estampillé sans sa sauvegarde";
            } else if (!marque) {
                EXPECT_EQ(octets(teletrans + nom(id)), Contenu(id)) << "ni envoyé ni en attente entier";
            }
            // Taken by the network, killed before the send could be noted:
            // the one moment a second send cannot be told from a first.
            fenetre << (!marque && dateEmission(id) == u"00000000" && livraisons(id) == 1);
        }
        sous({});
        for (int id = 1; id <= 3; ++id) {
            SCOPED_TRACE(id);
            EXPECT_NE(dateEmission(id), QStringLiteral("00000000"));
            EXPECT_FALSE(QFile::exists(teletrans + nom(id)));
            EXPECT_FALSE(QFile::exists(teletrans + u'.' + nom(id) + QStringLiteral(".envoi")));
            const QString sauvegarde = lire(
                QStringLiteral("SELECT trim(\"Nom Sauvegarde\") FROM FICHIER_RSS WHERE IdAuto = %1").arg(id));
            EXPECT_EQ(octets(sauvegarde), Contenu(id));
            EXPECT_EQ(livraisons(id), fenetre.at(id - 1) ? 2 : 1) << "envoyé deux fois";
            EXPECT_EQ(
                lire(
                    QStringLiteral("SELECT \"Date Transmission\" FROM FSE_LOT WHERE IDFichier = %1").arg(id)),
                QStringLiteral("20260315"));
        }
    }
}

// Killed at any write once its start-up removed the earlier answers:
// B_XMD.REP holds the pessimistic answer or nothing, never the previous
// run's report, and a success only once both files are stamped; B_NOE.REP,
// which the chain writes last, never an earlier run's success. The next run
// ends as an undisturbed one, no file sent twice but inside the moment
// between the network's acceptance and the stamp's commit.
TEST_F(Transmission, ArretNeLaissePasLeSuccesPrecedent) {
    if (!arrets::TraceurUtilisable() || !QFile::exists(arrets::kHeureFactice))
        GTEST_SKIP() << arrets::kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    const QStringList script = {kOk, QStringLiteral("button_annuler"), QStringLiteral("button_annuler")};
    const QString precedent = QStringLiteral("ERR0000 Rapport Teletransmission\r\nRun précédent\r\n\r\n");
    const QString noePrecedent = QStringLiteral("ERR0000 Fin normale du Traitement (précédent)\r\n");
    const auto preparer = [&] {
        nouvelEchange();
        for (int id = 1; id <= 2; ++id)
            fichierEnAttente(id);
        run->ecrireFichier(QStringLiteral("B_XMD.REP"), cp1252::encoder(precedent));
        run->ecrireFichier(QStringLiteral("B_NOE.REP"), cp1252::encoder(noePrecedent));
    };
    const QStringList heure = arrets::HorlogeFactice(kDate);
    const auto sous = [&](const QStringList& enveloppe) {
        if (enveloppe.isEmpty()) return executer(QStringLiteral("XMD"), script);
        run->envelopper(enveloppe + heure);
        const int code = run->executer(QStringLiteral("XMD@") + run->echange(), script);
        run->envelopper({});
        return code;
    };
    preparer();
    const QString log = run->cheminEchange(QStringLiteral("appels.log"));
    sous(arrets::TraceurNomme(log, arrets::kAppelsStockage));
    arrets::ArretsNommes arretsNommes(arrets::LireJournalFils(log, false), {run->echange()}, false);
    QFile::remove(log);
    const QStringList& lignes = arretsNommes.lignes();
    ASSERT_TRUE(reponse("B_XMD.REP").startsWith(QStringLiteral("ERR0000 Rapport Teletransmission\r\n")))
        << journal().toStdString();
    // From the removal of the earlier answers (B_NOE.REP's the last) to the end.
    const int debut = arrets::Appel(lignes, QStringLiteral("B_NOE.REP\""));
    ASSERT_GT(debut, 0) << lignes.join(u'\n').toStdString();
    const QList<int> points =
        arrets::TirerPointsDuProgramme(lignes, debut + 1, static_cast<int>(lignes.size()), graine, 8);
    std::cout << "[ arrêts ] XMD : " << points.size() << " points sur " << lignes.size() - debut << ", "
              << test::TexteGraine(graine) << std::endl;
    for (int n : points) {
        SCOPED_TRACE(lignes.at(n - 1).toStdString());
        preparer();
        EXPECT_EQ(sous(arretsNommes.tuer(n, {run->echange()})), -1) << "non arrêtée";
        arretsNommes.tue();
        ASSERT_TRUE(sql({QStringLiteral("SELECT count(*) FROM sqlite_master")}));
        const QString lu = reponse("B_XMD.REP");
        if (lu.startsWith(QStringLiteral("ERR0000"))) {
            EXPECT_NE(lu, precedent);
            for (int id = 1; id <= 2; ++id)
                EXPECT_NE(dateEmission(id), QStringLiteral("00000000")) << "succès sans estampille";
        } else {
            EXPECT_TRUE(lu.isEmpty() || lu.startsWith(QStringLiteral("ERR0999"))) << lu.toStdString();
        }
        EXPECT_NE(reponse("B_NOE.REP"), noePrecedent);
        QList<bool> fenetre;
        for (int id = 1; id <= 2; ++id)
            fenetre << (!QFile::exists(teletrans + u'.' + nom(id) + QStringLiteral(".envoi")) &&
                        dateEmission(id) == u"00000000" && livraisons(id) == 1);
        sous({});
        EXPECT_EQ(reponse("B_XMD.REP").left(7), QStringLiteral("ERR0000"));
        for (int id = 1; id <= 2; ++id) {
            SCOPED_TRACE(id);
            EXPECT_NE(dateEmission(id), QStringLiteral("00000000"));
            EXPECT_EQ(livraisons(id), fenetre.at(id - 1) ? 2 : 1) << "envoyé deux fois";
        }
    }
}

// A CFL killed on another workstation after its commit, before its file took
// its name: this workstation's XMD puts the file in place and sends it.
TEST_F(Transmission, FichierLaisseParUnCFLTueSurUnAutrePosteEnvoye) {
    fichierEnAttente(3);
    const QString temporaire = teletrans + nom(3) + QStringLiteral(".autre-poste-4242.tmp");
    ASSERT_TRUE(QFile::rename(teletrans + nom(3), temporaire));
    executer(QStringLiteral("XMD"),
             {kOk, QStringLiteral("button_annuler"), QStringLiteral("button_annuler")});
    EXPECT_TRUE(reponse("B_XMD.REP").contains(QStringLiteral("Transmission du Fichier F_000003.TXT : Ok")))
        << reponse("B_XMD.REP").toStdString() << journal().toStdString();
    EXPECT_EQ(livraisons(3), 1);
    EXPECT_EQ(dateEmission(3), QStringLiteral("20260315"));
    EXPECT_FALSE(QFile::exists(temporaire));
}

// XMD sends two files, then the returns processing it chains to is killed
// as it writes its answer: the host already reads the transmission's answer,
// which names both files, never "non effectuée".
TEST_F(Transmission, ArretDansNOELaisseLaReponseDeLEnvoi) {
    if (!arrets::TraceurUtilisable() || !QFile::exists(arrets::kHeureFactice))
        GTEST_SKIP() << arrets::kSansTraceur;
    const QStringList script = {kOk, QStringLiteral("button_annuler"), QStringLiteral("button_annuler")};
    const QStringList heure = arrets::HorlogeFactice(kDate);
    const auto sous = [&](const QStringList& enveloppe) {
        run->envelopper(enveloppe + heure);
        const int code = run->executer(QStringLiteral("XMD@") + run->echange(), script);
        run->envelopper({});
        return code;
    };
    for (int id = 1; id <= 2; ++id)
        fichierEnAttente(id);
    const QString log = run->cheminEchange(QStringLiteral("appels.log"));
    sous(arrets::Traceur(log, arrets::kAppelsStockage));
    const QStringList lignes = arrets::LireJournal(log);
    // NOE's last answer, written as it is left.
    int n = 0;
    for (int i = 0; i < lignes.size(); ++i)
        if (lignes.at(i).contains(u"B_NOE.REP")) n = i + 1;
    ASSERT_GT(n, 0) << lignes.join(u'\n').toStdString();
    nouvelEchange();
    for (int id = 1; id <= 2; ++id)
        fichierEnAttente(id);
    EXPECT_EQ(sous(arrets::TueAu(lignes, n)), -1) << "non arrêtée";
    const QString lu = reponse("B_XMD.REP");
    EXPECT_TRUE(lu.startsWith(QStringLiteral("ERR0000 Rapport Teletransmission\r\n"))) << lu.toStdString();
    for (int id = 1; id <= 2; ++id) {
        EXPECT_TRUE(
            lu.contains(QStringLiteral("Transmission du Fichier ") + nom(id) + QStringLiteral(" : Ok")))
            << lu.toStdString();
        EXPECT_EQ(livraisons(id), 1);
    }
}

namespace {
// Every file and folder under `dossier`, hidden ones too.
QSet<QString> Arborescence(const QString& dossier) {
    QSet<QString> chemins;
    QDirIterator it(dossier, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        chemins << it.next();
    return chemins;
}
} // namespace

// What a run creates holds health data: the sent file's backup and its
// yearly folder, the return kept in Rt_<year>, the answers and the data
// files for the host are closed to other users (files 0640 at most,
// folders 0750 at most).
TEST_F(Transmission, FichiersCreesFermesAuxAutresUtilisateurs) {
    fichierEnAttente(1);
    QDir().mkpath(reseau->filePath(QStringLiteral("retours")));
    QFile retour(reseau->filePath(QStringLiteral("retours/ARL1.TXT")));
    ASSERT_TRUE(retour.open(QIODevice::WriteOnly));
    retour.write(fichiers::FichierRejets());
    retour.close();
    const QSet<QString> avant = Arborescence(run->echange());
    EXPECT_EQ(executer(QStringLiteral("XMD"),
                       {kOk, QStringLiteral("button_annuler"), QStringLiteral("button_annuler")}),
              0)
        << journal().toStdString();
    QStringList crees;
    for (const QString& chemin : Arborescence(run->echange()) - avant) {
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(chemin).constData(), &st), 0) << chemin.toStdString();
        crees << QFileInfo(chemin).fileName();
        EXPECT_EQ(st.st_mode & 027, 0u) << chemin.toStdString() << " " << std::oct << (st.st_mode & 07777);
    }
    // Each kind was made by the run.
    for (const QString& attendu : {QStringLiteral("B_XMD.REP"), QStringLiteral("B_NOE.REP"),
                                   QStringLiteral("SV_2026"), QStringLiteral("Rt_2026")})
        EXPECT_TRUE(crees.contains(attendu))
            << attendu.toStdString() << " : " << crees.join(u' ').toStdString();
    EXPECT_FALSE(crees.filter(QStringLiteral("F_000001_")).isEmpty())
        << "la sauvegarde : " << crees.join(u' ').toStdString();
}

// Another local user who may write the teletransmission folder plants
// links where the backup and the send record go, or a record of his own.
// Nothing outside the folder changes or appears; a backup that cannot be
// made leaves the file in the folder, said; a record the program did not
// write stamps nothing: the file goes out once, by a real send.
TEST_F(Transmission, LiensEtEnregistrementPlantesNeSontNiSuivisNiCrus) {
    struct Cas {
        const char* quoi;
        bool sauvegardeFaite;
        std::function<bool(const QString& victime, const QString& absent)> planter;
    };
    // Under the exchange folder of each case.
    const auto sv = [this] { return teletrans + QStringLiteral("SV_2026"); };
    const auto marque = [this] { return teletrans + QStringLiteral(".F_000001.TXT.envoi"); };
    const Cas cas[] = {
        {"dossier SV lie", false,
         [&](const QString& v, const QString&) { return QFile::link(QFileInfo(v).absolutePath(), sv()); }},
        {"neuf sauvegardes liees", false,
         [&](const QString& v, const QString&) {
             bool ok = QDir().mkpath(sv());
             for (int k = 1; k <= 9; ++k)
                 ok = ok && QFile::link(v, sv() + QStringLiteral("/F_000001_%1.074").arg(k));
             return ok;
         }},
        {"sauvegarde pendante", true,
         [&](const QString&, const QString& a) {
             return QDir().mkpath(sv()) && QFile::link(a, sv() + QStringLiteral("/F_000001_1.074"));
         }},
        {"enregistrement lie", true,
         [&](const QString& v, const QString&) { return QFile::link(v, marque()); }},
        {"enregistrement forge", true,
         [&](const QString&, const QString&) {
             QFile m(marque());
             return m.open(QIODevice::WriteOnly) &&
                    m.write("SV131000/99999999999999/2026031510000000001/00002\r\n20260101\r\n09:00\r\n") > 0;
         }},
        // A file the program stored (a return) renamed there: right emitter
        // and file, of the practice user, but no intent beside it.
        {"enregistrement du poste sans intention", true,
         [&](const QString&, const QString&) {
             QFile m(marque());
             return m.open(QIODevice::WriteOnly) &&
                    m.write("SV131000/" + kEmetteur.toLatin1() +
                            "/2026031509000000001/00002\r\n20260315\r\n09:00\r\n") > 0;
         }},
    };
    int n = 0;
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.quoi);
        if (n++) nouvelEchange();
        QTemporaryDir dehors;
        const QString victime = dehors.filePath(QStringLiteral("victime"));
        const QString absent = dehors.filePath(QStringLiteral("absent"));
        {
            QFile v(victime);
            ASSERT_TRUE(v.open(QIODevice::WriteOnly));
            v.write("SV131000/" + kEmetteur.toLatin1() +
                    "/2026031510000000001/00002\r\n20260101\r\n09:00\r\n");
            v.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        const QByteArray avant = octets(victime);
        fichierEnAttente(1);
        ASSERT_TRUE(k.planter(victime, absent));
        const int code = executer(QStringLiteral("XMD"),
                                  {kOk, QStringLiteral("button_annuler"), QStringLiteral("button_annuler")});
        ASSERT_NE(code, -1) << run->sortieErreur().toStdString();
        EXPECT_EQ(octets(victime), avant);
        EXPECT_EQ(QDir(dehors.path())
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
                  QStringList{QStringLiteral("victime")});
        // Sent once, by the network.
        EXPECT_EQ(livraisons(1), 1) << reponse("B_XMD.REP").toStdString();
        EXPECT_EQ(dateEmission(1), QStringLiteral("20260315"));
        if (k.sauvegardeFaite) {
            EXPECT_FALSE(QFile::exists(teletrans + nom(1)));
        } else {
            EXPECT_EQ(octets(teletrans + nom(1) + QStringLiteral(".envoye")), Contenu(1));
            EXPECT_TRUE(
                reponse("B_XMD.REP")
                    .contains(QStringLiteral("Copie de sauvegarde impossible du Fichier : ") + nom(1)))
                << reponse("B_XMD.REP").toStdString();
        }
        if (QByteArray(k.quoi).startsWith("enregistrement")) {
            EXPECT_TRUE(
                reponse("B_XMD.REP")
                    .contains(QStringLiteral("Enregistrement d'envoi du Fichier F_000001.TXT non reconnu")))
                << reponse("B_XMD.REP").toStdString();
        }
    }
}

// The teletransmission folder set inside a folder another user may write,
// replaced there by a link to a folder of the practice user (with a file
// waiting in it) or dangling: nothing is read from it nor written into it
// (no backup, no return, nothing sent), the answer says why, and the
// waiting file stays.
TEST_F(Transmission, DossierDeTeletransmissionLieNEstPasSuivi) {
    for (const bool pendant : {false, true}) {
        SCOPED_TRACE(pendant ? "lien pendant" : "lien vers un dossier");
        nouvelEchange();
        QTemporaryDir dehors;
        const QString home = dehors.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(home));
        {
            QFile f(home + u'/' + nom(1));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(Contenu(1));
        }
        fichierEnAttente(1);
        ASSERT_TRUE(QFile::remove(teletrans + nom(1)));
        ASSERT_TRUE(QDir(teletrans).removeRecursively());
        ASSERT_TRUE(
            QFile::link(pendant ? dehors.filePath(QStringLiteral("absent")) : home, teletrans.chopped(1)));
        ASSERT_TRUE(QDir().mkpath(reseau->filePath(QStringLiteral("retours"))));
        {
            QFile r(reseau->filePath(QStringLiteral("retours/ARL1.TXT")));
            ASSERT_TRUE(r.open(QIODevice::WriteOnly));
            r.write(fichiers::FichierRejets());
        }
        const int code = executer(QStringLiteral("XMD"), {});
        ASSERT_NE(code, -1) << run->sortieErreur().toStdString();
        EXPECT_NE(code, 0);
        EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
                  QStringList{nom(1)});
        EXPECT_EQ(octets(home + u'/' + nom(1)), Contenu(1));
        EXPECT_EQ(QDir(dehors.path())
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
                  QStringList{QStringLiteral("home")});
        EXPECT_EQ(livraisons(1), 0);
        EXPECT_EQ(dateEmission(1), QStringLiteral("00000000"));
        EXPECT_TRUE(QFile::exists(reseau->filePath(QStringLiteral("retours/ARL1.TXT"))));
        EXPECT_TRUE(reponse("B_XMD.REP").startsWith(QStringLiteral("ERR0600  Le répertoire des Fichiers ")))
            << reponse("B_XMD.REP").toStdString();
        EXPECT_TRUE(reponse("B_XMD.REP").contains(QStringLiteral("est un lien symbolique")))
            << reponse("B_XMD.REP").toStdString();
    }
}

// Another local user who may write the teletransmission folder plants the
// claim file a run leaves when a send may have begun (".<file>.intention"):
// of his own, as a link or a pipe, or of the practice user's with words
// the program never writes (another emitter, a Message-ID that would add a
// header line to the message). Nothing goes under his words: the file is
// not sent nor stamped, it waits, and the answer says so; the planted file
// and the victim outside are left as they were.
TEST_F(Transmission, IntentionsPlanteesNeSontPasCrues) {
    const QByteArray sujet = "SV131000/" + kEmetteur.toLatin1() + "/2026031509000000001/00002";
    struct Cas {
        const char* quoi;
        const char* reponse;
        std::function<bool(const QString& intention, const QString& victime)> planter;
    };
    const auto ecrire = [](const QString& chemin, const QByteArray& octets) {
        QFile f(chemin);
        return f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size();
    };
    const char* nonReconnue = "Intention d'envoi du Fichier F_000001.TXT non reconnue";
    const char* impossible = "réservation impossible";
    const Cas cas[] = {
        {"autre proprietaire", nonReconnue,
         [&](const QString& i, const QString&) {
             return ecrire(i, sujet + "\r\n<1b2c-3d@carvonel.local>\r\n") &&
                    ::chown(QFile::encodeName(i).constData(), 65534, 65534) == 0;
         }},
        {"lien dur", nonReconnue,
         [&](const QString& i, const QString& v) {
             return ecrire(i, sujet + "\r\n<1b2c-3d@carvonel.local>\r\n") &&
                    ::link(QFile::encodeName(i).constData(), QFile::encodeName(v).constData()) == 0;
         }},
        {"lien", impossible,
         [&](const QString& i, const QString& v) {
             return ecrire(v, sujet + "\r\n<1b2c-3d@carvonel.local>\r\n") && QFile::link(v, i);
         }},
        {"tube", impossible,
         [&](const QString& i, const QString&) {
             return ::mkfifo(QFile::encodeName(i).constData(), 0666) == 0;
         }},
        {"message-id injecte", nonReconnue,
         [&](const QString& i, const QString&) {
             return ecrire(i, sujet + "\r\n<forge@pirate.test>\nBcc: pirate@exemple.test\r\n");
         }},
        {"sujet injecte", nonReconnue,
         [&](const QString& i, const QString&) {
             return ecrire(i, sujet + "\nBcc: pirate@exemple.test\r\n<1b2c-3d@carvonel.local>\r\n");
         }},
        {"autre emetteur", nonReconnue,
         [&](const QString& i, const QString&) {
             return ecrire(
                 i, "SV131000/99999999999999/2026031509000000001/00002\r\n<1b2c-3d@carvonel.local>\r\n");
         }},
    };
    int n = 0;
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.quoi);
        if (QByteArray(k.quoi) == "autre proprietaire" && ::geteuid() != 0) {
            std::cout << "cas « autre propriétaire » sauté : un second utilisateur demande root\n";
            continue;
        }
        if (n++) nouvelEchange();
        QTemporaryDir dehors;
        const QString victime = dehors.filePath(QStringLiteral("victime"));
        const QString intention = teletrans + QStringLiteral(".F_000001.TXT.intention");
        fichierEnAttente(1);
        ASSERT_TRUE(k.planter(intention, victime));
        // Read only when it is a file: a pipe would hold the test.
        const auto contenu = [&] {
            return QFileInfo(intention).isFile() ? octets(intention) : QByteArray("tube");
        };
        const QByteArray avant = contenu();
        const QByteArray victimeAvant = octets(victime);
        const auto dehorsAvant =
            QDir(dehors.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
        const int code = executer(QStringLiteral("XMD"),
                                  {kOk, QStringLiteral("button_annuler"), QStringLiteral("button_annuler")});
        ASSERT_NE(code, -1) << run->sortieErreur().toStdString();
        EXPECT_EQ(livraisons(1), 0) << reponse("B_XMD.REP").toStdString();
        EXPECT_EQ(dateEmission(1), QStringLiteral("00000000"));
        EXPECT_EQ(octets(teletrans + nom(1)), Contenu(1));
        EXPECT_TRUE(reponse("B_XMD.REP").contains(QString::fromUtf8(k.reponse)))
            << reponse("B_XMD.REP").toStdString();
        EXPECT_FALSE(reponse("B_XMD.REP").startsWith(QStringLiteral("ERR0000")))
            << reponse("B_XMD.REP").toStdString();
        EXPECT_EQ(contenu(), avant);
        EXPECT_EQ(octets(victime), victimeAvant);
        EXPECT_EQ(QDir(dehors.path())
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
                  dehorsAvant);
    }
}

// A pipe planted where the base's journal goes once the run has opened its
// bases (here while the file is being sent): the stamp of the send fails at
// once instead of waiting on the pipe, said; the record beside the file
// stays, and the next run, the pipe gone, stamps the file without sending
// it again.
TEST_F(Transmission, TubePlanteCommeJournalPendantLEnvoi) {
    fichierEnAttente(1);
    // The simulated network reads its refusals when it sends: a pipe there
    // holds the run inside its send until the test has planted the journal.
    const QByteArray refus = QFile::encodeName(reseau->filePath(QStringLiteral("refus_envoi")));
    const QByteArray journalBase =
        QFile::encodeName(run->cheminEchange(QStringLiteral("v_data3.mdb-journal")));
    ASSERT_EQ(::mkfifo(refus.constData(), 0600), 0);
    std::atomic<bool> fini{false};
    std::atomic<bool> plante{false};
    std::thread complice([&] {
        while (!fini) {
            const int fd = ::open(refus.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            // The journal emptied at the last commit stays beside the base:
            // whoever may write the folder removes it first.
            ::unlink(journalBase.constData());
            plante = ::mkfifo(journalBase.constData(), 0666) == 0;
            ::close(fd);
            return;
        }
    });
    const int code = executer(QStringLiteral("XMD"),
                              {kOk, QStringLiteral("button_annuler"), QStringLiteral("button_annuler")});
    fini = true;
    complice.join();
    ASSERT_TRUE(plante);
    ::unlink(journalBase.constData());
    ASSERT_NE(code, -1) << "la commande attend sur le tube" << run->sortieErreur().toStdString();
    EXPECT_EQ(livraisons(1), 1);
    EXPECT_EQ(dateEmission(1), QStringLiteral("00000000"));
    EXPECT_TRUE(QFile::exists(teletrans + QStringLiteral(".F_000001.TXT.envoi")));
    const QString tout = reponse("B_XMD.REP") + journal() + transfLog();
    EXPECT_TRUE(tout.contains(QStringLiteral("n'est pas un fichier ordinaire")) ||
                reponse("B_XMD.REP").contains(QStringLiteral("impossible : il sera enregistré")))
        << tout.toStdString();

    ::unlink(refus.constData());
    executer(QStringLiteral("XMD"),
             {kOk, QStringLiteral("button_annuler"), QStringLiteral("button_annuler")});
    EXPECT_EQ(livraisons(1), 1);
    EXPECT_EQ(dateEmission(1), QStringLiteral("20260315"));
    EXPECT_FALSE(QFile::exists(teletrans + QStringLiteral(".F_000001.TXT.envoi")));
}

// A link, a pipe or a folder planted at B_XMD.FAC: the rejected invoices'
// lines are not written through it, they wait in the record, and the
// answer says so; once the name is free the next run writes them.
TEST_F(Transmission, FichierFACPlanteEstDitEtSesLignesAttendent) {
    const auto plantes = {"lien", "tube", "dossier"};
    int n = 0;
    for (const char* quoi : plantes) {
        SCOPED_TRACE(quoi);
        if (n++) nouvelEchange();
        QTemporaryDir dehors;
        const QString victime = dehors.filePath(QStringLiteral("victime"));
        {
            QFile v(victime);
            ASSERT_TRUE(v.open(QIODevice::WriteOnly));
            v.write("fichier du praticien\r\n");
        }
        ASSERT_TRUE(QDir().mkpath(reseau->filePath(QStringLiteral("retours"))));
        QFile retour(reseau->filePath(QStringLiteral("retours/ARL1.TXT")));
        ASSERT_TRUE(retour.open(QIODevice::WriteOnly));
        retour.write(fichiers::FichierRejets());
        retour.close();
        const QString fac = run->cheminEchange(QStringLiteral("B_XMD.FAC"));
        const QByteArray f = QFile::encodeName(fac);
        const QByteArray q(quoi);
        ASSERT_TRUE(q == "lien"   ? QFile::link(victime, fac)
                    : q == "tube" ? ::mkfifo(f.constData(), 0666) == 0
                                  : QDir().mkdir(fac));
        const int code = executer(QStringLiteral("XMD"),
                                  {kOk, QStringLiteral("button_annuler"), QStringLiteral("button_annuler")});
        ASSERT_NE(code, -1) << run->sortieErreur().toStdString();
        EXPECT_TRUE(
            reponse("B_XMD.REP")
                .contains(QStringLiteral("Fichier B_XMD.FAC non écrit (son nom est pris par un lien, un "
                                         "dossier, un tube ou un fichier en lecture seule) : son texte est "
                                         "gardé, écrit dès que son nom le permet\r\n")))
            << reponse("B_XMD.REP").toStdString();
        EXPECT_EQ(octets(victime), QByteArray("fichier du praticien\r\n"));
        EXPECT_EQ(
            QDir(dehors.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);
        // The name freed, the next run writes the lines.
        ASSERT_TRUE(q == "dossier" ? QDir().rmdir(fac) : QFile::remove(fac));
        executer(QStringLiteral("XMD"),
                 {kOk, QStringLiteral("button_annuler"), QStringLiteral("button_annuler")});
        EXPECT_TRUE(octets(fac).startsWith("R,007,000001236,")) << octets(fac).toStdString();
        EXPECT_FALSE(reponse("B_XMD.REP").contains(QStringLiteral("B_XMD.FAC")))
            << reponse("B_XMD.REP").toStdString();
    }
}
