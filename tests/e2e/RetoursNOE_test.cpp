// Whole runs of NOE: by itself, and after XMD with the insurer's
// acknowledgements delivered by the simulated network (CARVONEL_RESEAU_SIMULE)
// and a service message placed in the base: an accepted lot, a lot refused
// with a 1002 naming one invoice, a lot refused whole (5001) put into manual
// treatment by the user, a file rejection 2103 sending its lot again in a
// new file; the answer files read line by line, the states checked in the
// base.
#include "ArretsTraces.h"
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "returns/AidesTestsRetours.h"
#include "returns/FichiersRetours.h"
#include "support/BaseTemporaire.h"
#include "support/Graine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>

namespace {

const QString kDate = QStringLiteral("2026-03-16 10:00:00");
const QString kEmetteur = QStringLiteral("12345678901234");
const QString kOk = QStringLiteral("ComboListeEntree=Connexion par Réseau local\tButton_ok");

struct NOERun : ::testing::Test {
    ExecutionCarvonel run;
    QTemporaryDir reseau;
    QString teletrans;

    void SetUp() override {
        qputenv("CARVONEL_RESEAU_SIMULE", QFile::encodeName(reseau.path()));
        teletrans = run.cheminEchange(QStringLiteral("teletrans")) + u'/';
        ASSERT_TRUE(QDir().mkpath(teletrans));
        QString m;
        ASSERT_TRUE(ParametrerPosteEmetteur(run, kEmetteur, teletrans, &m)) << m.toStdString();
        QStringList s = {
            QStringLiteral("INSERT INTO FICHIER_RSS (IdAuto, \"Nom Fichier\", \"No Fichier\", "
                           "\"Date Emission\", Nombre_Facture) VALUES (5, 'F_000005.TXT', '000005', "
                           "'20260315', 6), (6, 'F_000006.TXT', '000006', '20260315', 1)")};
        int id = 41;
        // Lots 007 to 009 in file 5, lot 010 in file 6 (the one a service
        // message rejects).
        for (const char* lot : {"007", "008", "009", "010"}) {
            const int fichier = id == 44 ? 6 : 5;
            s << QStringLiteral("INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, IDFichier, Archive, "
                                "\"No Fichier\", \"No Emetteur lot\") VALUES ('%1', '20260315', %2, %3, 1, "
                                "'00000%3', '%4')")
                     .arg(QLatin1String(lot))
                     .arg(id++)
                     .arg(fichier)
                     .arg(kEmetteur);
        }
        for (const auto& [numero, idLot, lot, montant] :
             {std::tuple{"000000101", 41, "007", "45.5"}, std::tuple{"000000102", 41, "007", "12"},
              std::tuple{"000000201", 42, "008", "25.5"}, std::tuple{"000000202", 42, "008", "10"},
              std::tuple{"000000203", 42, "008", "31.2"}, std::tuple{"000000301", 43, "009", "8"},
              std::tuple{"000000401", 44, "010", "20"}})
            s << QStringLiteral("INSERT INTO FSE (No_Facture, IDLot, \"No Lot\", \"Montant Total\", Etat, "
                                "NbArlNegatif, Archive, \"Date Facture\") VALUES ('%1', %2, '%3', CAST(%4 * "
                                "10000 AS INTEGER), '', 0, 1, "
                                "'20260315')")
                     .arg(QLatin1String(numero))
                     .arg(idLot)
                     .arg(QLatin1String(lot))
                     .arg(QLatin1String(montant));
        sql(s);
    }
    void TearDown() override { qunsetenv("CARVONEL_RESEAU_SIMULE"); }
    void sql(const QStringList& instructions) {
        QString m;
        EXPECT_TRUE(test::creerBase(run.cheminEchange(QStringLiteral("v_data3.mdb")), instructions, &m))
            << m.toStdString();
    }
    QString lire(const QString& requete) const {
        return test::lireSql(run.cheminEchange(QStringLiteral("v_data3.mdb")), requete);
    }
    QString reponse(const char* f) const { return cp1252::decoder(run.fichier(QString::fromLatin1(f))); }
    QString journal() const { return run.journal().join(u'\n'); }
    void retour(const QString& nom, const QByteArray& octets) {
        ASSERT_TRUE(QDir().mkpath(reseau.filePath(QStringLiteral("retours"))));
        QFile f(reseau.filePath(QStringLiteral("retours/") + nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    }
};

} // namespace

TEST_F(NOERun, SeulRienATraiterPuisEmetteurVide) {
    EXPECT_EQ(run.executer(QStringLiteral("NOE@") + run.echange(), {QStringLiteral("button_annuler")}, kDate),
              0)
        << journal().toStdString();
    EXPECT_EQ(reponse("B_NOE.REP"), QStringLiteral("ERR0000 Fin normale du Traitement\r\n"));
    EXPECT_FALSE(run.existe(QStringLiteral("B_NOE.FAC")));
    // The close box (an exhausted script) answers as well.
    run.ecrireFichier(QStringLiteral("B_NOE.REP"), "ancienne réponse");
    EXPECT_EQ(run.executer(QStringLiteral("NOE@") + run.echange(), {}, kDate), 0);
    EXPECT_EQ(reponse("B_NOE.REP"), QStringLiteral("ERR0000 Fin normale du Traitement\r\n"));

    // An empty emitter, and none at all as in a fresh base.
    run.ecrireParametre(31, QString());
    for (const char* cas : {"vide", "absent"}) {
        SCOPED_TRACE(cas);
        EXPECT_EQ(run.executer(QStringLiteral("NOE@") + run.echange(), {QStringLiteral("OK")}, kDate), 1);
        EXPECT_EQ(reponse("B_NOE.REP"),
                  QStringLiteral("ERR0999 Les Renseignements du PS ne sont pas Valides\r\n"));
        EXPECT_TRUE(journal().contains(QStringLiteral("Les Renseignements du PS ne sont pas Valides ! ")));
        sql({QStringLiteral("DELETE FROM PARAMETRES WHERE Code = 31")});
    }
}

TEST_F(NOERun, ApresXMDAccepteRefuseLotEntierEtMessageDeService) {
    using namespace fichiers;
    retour(QStringLiteral("ARL1.TXT"),
           ArlEnTete(3) + ArlLot("007", '0', 0, "LOT 007 ACCEPTE - 002 FSE - MONTANT 57,50 EUR") +
               ArlLot("008", '1', 1, "LOT 008 REJETE - 01 ANOMALIE(S)") +
               ArlDetail("008", "1002", "000000201 SCEAU DE LA FACTURE INVALIDE") +
               ArlLot("009", '1', 0, "LOT 009 REJETE - 01 ANOMALIE(S)") + ArlFin(6, 3));
    sql({QStringLiteral(
        "INSERT INTO FICHIERS_MESSAGES_SERVICE (DateHeureReception, Email_Emetteur, ContenuFichier, "
        "TypeMessageService, IdFichier, CodeRejet) VALUES ('2026-03-16 08:00:00', 'rejet@cpam.fr', "
        "'SCEAU DU FICHIER INVALIDE', 2, 6, '2103')")});
    const QStringList script = {kOk, QStringLiteral("button_annuler"),
                                // The service message, before NOE's window.
                                QStringLiteral("BoutonOK"),
                                // Lot 008: re-processed, the named invoice to manual treatment.
                                QStringLiteral("button_ok"), QStringLiteral("Bouton_Traitement"),
                                QStringLiteral("Bouton_Retraitement_Lot"), QStringLiteral("Oui"),
                                QStringLiteral("Non"),
                                // Lot 009, refused whole: manual treatment by the user's choice.
                                QStringLiteral("button_ok"), QStringLiteral("Bouton_Traitement"),
                                QStringLiteral("Bouton_TraitementManuelLOT"), QStringLiteral("Oui"),
                                QStringLiteral("Non"), QStringLiteral("button_annuler")};
    EXPECT_EQ(run.executer(QStringLiteral("XMD@") + run.echange(), script, kDate), 0)
        << journal().toStdString();
    EXPECT_EQ(reponse("B_XMD.REP"), QStringLiteral("ERR0000 Rapport Teletransmission\r\n"
                                                   "Fichier retour reçu : ARL1001.RET\r\n\r\n"))
        << journal().toStdString();
    EXPECT_EQ(reponse("B_NOE.REP"), QStringLiteral("ERR0000 Fin normale du Traitement\r\n"));
    EXPECT_EQ(reponse("B_NOE.FAC"),
              QStringLiteral("007,000000101,20260316,20260315,A,O,000004550,Facture O K\r\n"
                             "007,000000102,20260316,20260315,A,O,000001200,Facture O K\r\n"))
        << journal().toStdString();
    EXPECT_TRUE(
        journal().contains(QStringLiteral("Etes vous sûr de vouloir retraiter \\nle lot de factures 008")))
        << journal().toStdString();
    EXPECT_EQ(
        lire(QStringLiteral("SELECT group_concat(No_Facture || ':' || IDLot || ':' || Etat || ':' || "
                            "\"Date_accusé\" || ':' || NbArlNegatif || ':' || Archive, ' ') FROM (SELECT * "
                            "FROM FSE ORDER BY No_Facture)")),
        QStringLiteral("000000101:41:EP:20260316:0:1 000000102:41:EP:20260316:0:1 "
                       "000000201:42:MA:20260316:0:1 000000202:0:::1:0 000000203:0:::1:0 "
                       "000000301:43:MA:20260316:0:1 000000401:44::00000000:1:1"));
    // The lot of the file rejected with 2103 waits for a new file.
    EXPECT_EQ(lire(QStringLiteral("SELECT Archive || ':' || \"No Fichier\" || ':' || NbReemissions || ':' || "
                                  "\"Date ARL\" FROM FSE_LOT WHERE IDAuto = 44")),
              QStringLiteral("0:000000:1:20260316"));
    EXPECT_EQ(lire(QStringLiteral("SELECT DateRetraitement FROM FICHIERS_MESSAGES_SERVICE")),
              QStringLiteral("20260316"));
    EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM NOEMIE WHERE Noemie_Date_Ok = '00000000'")),
              QStringLiteral("0"));
    // No sheet in a lot that does not exist, none counted twice.
    EXPECT_EQ(
        lire(QStringLiteral("SELECT count(*) FROM FSE WHERE IDLot <> 0 AND IDLot NOT IN (SELECT IDAuto FROM "
                            "FSE_LOT)")),
        QStringLiteral("0"));

    // Run again: nothing left, no second line.
    EXPECT_EQ(run.executer(QStringLiteral("NOE@") + run.echange(), {QStringLiteral("button_annuler")}, kDate),
              0);
    EXPECT_EQ(reponse("B_NOE.FAC").count(u'\n'), 2);
}

// A file sent again after a send that had gone out: the insurer's mailbox
// brings the lot's acknowledgement and its "DEJA RECU" answer together. The
// lot's sheets are accepted once, both acknowledgements are dated, and the
// duplicate is no second accepted lot.
TEST_F(NOERun, ApresXMDAccuseDeDoublonReconnu) {
    using namespace fichiers;
    retour(QStringLiteral("ARL1.TXT"),
           ArlEnTete(1) + ArlLot("007", '0', 0, "LOT 007 ACCEPTE - 002 FSE - MONTANT 57,50 EUR") +
               ArlFin(3, 1));
    retour(QStringLiteral("ARL2.TXT"), ArlEnTete(1, "000018") +
                                           ArlLot("007", '0', 0, "LOT 007 DEJA RECU - MONTANT 57,50 EUR") +
                                           ArlFin(3, 1));
    EXPECT_EQ(run.executer(QStringLiteral("XMD@") + run.echange(),
                           {kOk, QStringLiteral("button_annuler"), QStringLiteral("button_annuler")}, kDate),
              0)
        << journal().toStdString();
    EXPECT_TRUE(reponse("B_XMD.REP").startsWith(QStringLiteral("ERR0000 Rapport Teletransmission")))
        << reponse("B_XMD.REP").toStdString();
    EXPECT_EQ(reponse("B_NOE.REP"), QStringLiteral("ERR0000 Fin normale du Traitement\r\n"));
    EXPECT_EQ(reponse("B_NOE.FAC"),
              QStringLiteral("007,000000101,20260316,20260315,A,O,000004550,Facture O K\r\n"
                             "007,000000102,20260316,20260315,A,O,000001200,Facture O K\r\n"))
        << journal().toStdString();
    const QString noemie =
        lire(QStringLiteral("SELECT group_concat(trim(Noemie_Lib_Rejet) || ':' || Noemie_Date_Ok, '|') FROM "
                            "(SELECT * FROM NOEMIE ORDER BY rowid)"));
    EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM NOEMIE WHERE Noemie_Lib_Rejet LIKE '%DEJA RECU%'"))
                  .toStdString(),
              "1")
        << noemie.toStdString();
    EXPECT_EQ(
        lire(QStringLiteral("SELECT count(*) FROM NOEMIE WHERE Noemie_Date_Ok = '00000000'")).toStdString(),
        "0")
        << noemie.toStdString();
}

// B_NOE.FAC planted by whoever may write the exchange folder, where NOE adds
// its lines: a hard link to a file of the practice user outside the folder,
// or (when the test may act as another user) a 0666 file of another user,
// who would read the patients' invoices. The lines go into a new file of the
// practice user closed to others, after the lines already there, once; the
// file outside is left as it was.
class FacNOEPlantee : public NOERun, public ::testing::WithParamInterface<bool> {};

TEST_P(FacNOEPlantee, LesLignesVontDansUnFichierDuPraticien) {
    const bool autrui = GetParam();
    if (autrui && ::geteuid() != 0) GTEST_SKIP() << "un second utilisateur demande root";
    using namespace fichiers;
    retour(QStringLiteral("ARL1.TXT"),
           ArlEnTete(1) + ArlLot("007", '0', 0, "LOT 007 ACCEPTE - 002 FSE - MONTANT 57,50 EUR") +
               ArlFin(3, 1));
    QTemporaryDir dehors;
    const QByteArray victime = QFile::encodeName(dehors.filePath(QStringLiteral("victime")));
    const QByteArray fac = QFile::encodeName(run.cheminEchange(QStringLiteral("B_NOE.FAC")));
    ASSERT_TRUE(run.ecrireFichier(QStringLiteral("B_NOE.FAC"), "ligne d'avant\r\n"));
    if (autrui) {
        ASSERT_EQ(::chmod(fac.constData(), 0666), 0);
        ASSERT_EQ(::chown(fac.constData(), 65534, 65534), 0);
    } else {
        ASSERT_EQ(::link(fac.constData(), victime.constData()), 0);
    }
    EXPECT_EQ(run.executer(QStringLiteral("XMD@") + run.echange(),
                           {kOk, QStringLiteral("button_annuler"), QStringLiteral("button_annuler")}, kDate),
              0)
        << journal().toStdString();
    EXPECT_EQ(reponse("B_NOE.REP"), QStringLiteral("ERR0000 Fin normale du Traitement\r\n"));
    EXPECT_EQ(reponse("B_NOE.FAC"),
              QStringLiteral("ligne d'avant\r\n"
                             "007,000000101,20260316,20260315,A,O,000004550,Facture O K\r\n"
                             "007,000000102,20260316,20260315,A,O,000001200,Facture O K\r\n"))
        << journal().toStdString();
    struct stat st {};
    ASSERT_EQ(::lstat(fac.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(st.st_mode & 0007, 0u) << std::oct << (st.st_mode & 0777);
    if (!autrui) {
        QFile v(dehors.filePath(QStringLiteral("victime")));
        ASSERT_TRUE(v.open(QIODevice::ReadOnly));
        EXPECT_EQ(v.readAll(), QByteArray("ligne d'avant\r\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(Plantes, FacNOEPlantee, ::testing::Values(false, true), [](const auto& i) {
    return std::string(i.param ? "autre_utilisateur" : "lien_dur");
});

// Killed at any write once its start-up removed the earlier answer: B_NOE.REP
// holds its failure or nothing, "Fin normale" only once the accepted lot is
// committed; the next run ends as an undisturbed one, B_NOE.FAC listing each
// accepted invoice once. Besides the points drawn, every call that names
// B_NOE.FAC and the three after it (around the commit the lines go with).
TEST_F(NOERun, ArretNeLaissePasDeSuccesPourUnTravailNonValide) {
    if (!arrets::TraceurUtilisable() || !QFile::exists(arrets::kHeureFactice))
        GTEST_SKIP() << arrets::kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    const QString succes = QStringLiteral("ERR0000 Fin normale du Traitement\r\n");
    const QByteArray depart = run.fichier(QStringLiteral("v_data3.mdb"));
    // Lot 007 accepted by a return the transmission stored, not yet dated.
    const auto preparer = [&] {
        ASSERT_TRUE(run.ecrireFichier(QStringLiteral("v_data3.mdb"), depart));
        QFile::remove(run.cheminEchange(QStringLiteral("B_NOE.FAC")));
        sql({QStringLiteral(
                 "INSERT INTO NOEMIE (Noemie_Lot, \"No Ordre\", Noemie_Lib_Rejet, \"Date Creation "
                 "ARL\", \"No Emetteur\", \"Type Code TT\", \"Code Traitement\", Noemie_Reference, "
                 "IDLot) VALUES ('007', 1, 'LOT 007 ACCEPTE - 002 FSE - MONTANT 57,50 EUR', "
                 "'20260316', '%1', '0', '0', '900', 41)")
                 .arg(kEmetteur)});
        run.ecrireFichier(QStringLiteral("B_NOE.REP"), cp1252::encoder(succes));
    };
    const QStringList heure = arrets::HorlogeFactice(kDate);
    const auto sous = [&](const QStringList& enveloppe) {
        run.envelopper(enveloppe.isEmpty() ? QStringList{} : enveloppe + heure);
        const int code = enveloppe.isEmpty() ? run.executer(QStringLiteral("NOE@") + run.echange(),
                                                            {QStringLiteral("button_annuler")}, kDate)
                                             : run.executer(QStringLiteral("NOE@") + run.echange(),
                                                            {QStringLiteral("button_annuler")});
        run.envelopper({});
        return code;
    };
    const QString etat =
        QStringLiteral("SELECT group_concat(No_Facture || ':' || Etat, ' ') FROM (SELECT * FROM "
                       "FSE WHERE IDLot = 41 ORDER BY No_Facture)");
    preparer();
    const QString log = run.cheminEchange(QStringLiteral("appels.log"));
    sous(arrets::TraceurNomme(log, arrets::kAppelsStockage));
    arrets::ArretsNommes arretsNommes(arrets::LireJournalFils(log, false), {run.echange()}, false);
    QFile::remove(log);
    const QStringList& lignes = arretsNommes.lignes();
    ASSERT_EQ(reponse("B_NOE.REP"), succes) << journal().toStdString();
    const QString attendu = lire(etat);
    ASSERT_EQ(attendu, QStringLiteral("000000101:EP 000000102:EP"));
    const QString factures = reponse("B_NOE.FAC");
    ASSERT_EQ(factures.count(u'\n'), 2) << factures.toStdString();
    // From the removal of the earlier answer to the end of the run.
    const int debut = arrets::Appel(lignes, QStringLiteral("B_NOE.REP\""));
    ASSERT_GT(debut, 0) << lignes.join(u'\n').toStdString();
    QList<int> points =
        arrets::TirerPointsDuProgramme(lignes, debut + 1, static_cast<int>(lignes.size()), graine, 6);
    for (int i = arrets::Appel(lignes, QStringLiteral("B_NOE.FAC")); i > 0;
         i = arrets::Appel(lignes, QStringLiteral("B_NOE.FAC"), i))
        for (int n = i; n <= std::min(i + 3, static_cast<int>(lignes.size())); ++n)
            if (!points.contains(n)) points << n;
    std::sort(points.begin(), points.end());
    std::cout << "[ arrêts ] NOE : " << points.size() << " points sur " << lignes.size() - debut << ", "
              << test::TexteGraine(graine) << std::endl;
    int succesApresArret = 0;
    for (int n : points) {
        SCOPED_TRACE(lignes.at(n - 1).toStdString());
        preparer();
        EXPECT_EQ(sous(arretsNommes.tuer(n, {run.echange()})), -1) << "non arrêtée";
        arretsNommes.tue();
        // A transaction cut off is rolled back as the next run's opening would.
        sql({QStringLiteral("SELECT count(*) FROM sqlite_master")});
        const QString lu = reponse("B_NOE.REP");
        if (lu == succes) {
            ++succesApresArret;
            EXPECT_EQ(lire(etat), attendu) << "succès annoncé d'un travail non validé";
        } else {
            EXPECT_TRUE(lu.isEmpty() || lu.startsWith(QStringLiteral("ERR0999"))) << lu.toStdString();
        }
        sous({});
        EXPECT_EQ(reponse("B_NOE.REP"), succes);
        EXPECT_EQ(lire(etat), attendu);
        EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM NOEMIE WHERE Noemie_Date_Ok = '00000000'")),
                  QStringLiteral("0"));
        EXPECT_EQ(reponse("B_NOE.FAC"), factures);
    }
    std::cout << "[ arrêts ] NOE : " << succesApresArret << " arrêt(s) après la réponse finale" << std::endl;
}
