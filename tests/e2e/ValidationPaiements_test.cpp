// The payment of a care sheet from the test console's entry FSP, over a
// receipts base that already holds a practice's receipts: one click in
// cash, a multiple entry (cheque through the payment dialog, then cash)
// with the third-party share, and the import of paying centres from PRO.
#include "ArretsTraces.h"
#include "ExecutionCarvonel.h"
#include "ParametresFSP.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"
#include "support/Graine.h"

#include <QFile>
#include <gtest/gtest.h>
#include <iostream>

namespace {

const QString kReponseImport = QStringLiteral("ERR0000  Prise en compte du fichier d'entrée effectuée\r\n");

struct Caisse {
    ExecutionCarvonel run;
    bool pret = false;
    Caisse() {
        pret = run.installerBaseRecettes();
        // Earlier receipts of the practice, one of the same patient file.
        pret = pret &&
               test::creerBase(
                   run.cheminEchange(QStringLiteral("V_CTA3.MDB")),
                   {QStringLiteral("INSERT INTO FSOINS (ID, Dossier, DateFS, Nom, Monnaie, Honoraires_E, "
                                   "ResteDu_E, Honoraires, ResteDu) VALUES (1, '00012', '2001-02-01', "
                                   "'DUPONT', 'E', 200000, 50000, 1311914, 327979)"),
                    QStringLiteral("INSERT INTO FSOINS (ID, Dossier, DateFS, Nom, Monnaie, Honoraires_E, "
                                   "ResteDu_E, Honoraires, ResteDu) VALUES (2, '00031', '2001-03-01', "
                                   "'MARTIN', 'E', 230000, 0, 1508701, 0)")});
    }
    QString sql(const QString& requete) const {
        return test::lireSql(run.cheminEchange(QStringLiteral("V_CTA3.MDB")), requete);
    }
    QStringList journal() const {
        return cp1252::decoder(run.fichier(QStringLiteral("B_COMPTA.REP")))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

TEST(ValidationPaiements, UnClicEnEspeces) {
    Caisse c;
    ASSERT_TRUE(c.pret);
    ASSERT_TRUE(
        c.run.ecrireFichier(QStringLiteral("B_FSP.PAR"), test::kParametresFSP + "ModePmtPropose=3\r\n"));
    ASSERT_EQ(c.run.executerEntree(QStringLiteral("FSP"), {QStringLiteral("OKButton")}), 0)
        << c.run.journal().join(u'\n').toStdString();
    EXPECT_EQ(c.run.fichier(QStringLiteral("B_CTA.REP")), QByteArray("ERR0000 \r\n"));
    EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM FSOINS")), QStringLiteral("3"));
    const QString id = c.sql(QStringLiteral("SELECT MAX(ID) FROM FSOINS"));
    EXPECT_EQ(
        c.sql(QStringLiteral("SELECT group_concat(Mode || ':' || Montant_E || ':' || IFNULL(IdGroupePmt, 0), "
                             "',') FROM PAIEMENTS WHERE ID = ") +
              id),
        QStringLiteral("99:161000:0,2:69000:0"));
    EXPECT_EQ(c.sql(QStringLiteral("SELECT ResteDu_E FROM FSOINS WHERE ID = ") + id), QStringLiteral("0"));
    const QStringList j = c.journal();
    ASSERT_EQ(j.size(), 3) << j.join(u'\n').toStdString();
    EXPECT_TRUE(j[0].startsWith(QStringLiteral("FSE:12|") + id + QStringLiteral("|15/03/2001|23.00|E|C|")));
    EXPECT_TRUE(j[1].contains(QStringLiteral("|16.10|E|TP|AMO 01/751/0001|||||0")));
    EXPECT_TRUE(j[2].contains(QStringLiteral("|6.90|E|ESP|DUPONT Jean|||||0")));
    // The patient file still owes what its earlier receipt left due.
    EXPECT_TRUE(c.run.fichier(QStringLiteral("B_SLD.REP")).startsWith("ERR0000 \r\n00012:-"));
}

TEST(ValidationPaiements, EntreeMultipleParLaFenetreDeSaisie) {
    Caisse c;
    ASSERT_TRUE(c.pret);
    ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_FSP.PAR"), test::kParametresFSP));
    ASSERT_EQ(c.run.executerEntree(
                  QStringLiteral("FSP"),
                  {QStringLiteral("btAjout"),
                   QStringLiteral("OptModeRegl_0=true\tAPpaiement=4,00\tNumCheque=0012345\tOKButton"),
                   QStringLiteral("btAjout"), QStringLiteral("OptModeRegl_2=true\tOKButton"),
                   QStringLiteral("OKButton")}),
              0)
        << c.run.journal().join(u'\n').toStdString();
    EXPECT_EQ(c.run.fichier(QStringLiteral("B_CTA.REP")), QByteArray("ERR0000 \r\n"));
    const QString id = c.sql(QStringLiteral("SELECT MAX(ID) FROM FSOINS"));
    EXPECT_EQ(
        c.sql(QStringLiteral(
                  "SELECT group_concat(Mode || ':' || Montant_E || ':' || IFNULL(NumCheque, ''), ',') FROM "
                  "PAIEMENTS WHERE ID = ") +
              id),
        QStringLiteral("99:161000:,0:40000:0012345,2:29000:"));
    const QStringList j = c.journal();
    ASSERT_EQ(j.size(), 4) << j.join(u'\n').toStdString();
    EXPECT_TRUE(j[2].contains(QStringLiteral("|4.00|E|CHQ|DUPONT Jean|0012345|SP||")));
    EXPECT_TRUE(j[3].contains(QStringLiteral("|2.90|E|ESP|DUPONT Jean|")));
}

// Closed without OK: the receipt and its third-party share only, and the
// failure answer stays.
TEST(ValidationPaiements, AnnulationConfirmee) {
    Caisse c;
    ASSERT_TRUE(c.pret);
    ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_FSP.PAR"), test::kParametresFSP));
    ASSERT_EQ(
        c.run.executerEntree(QStringLiteral("FSP"), {QStringLiteral("btAnnuler"), QStringLiteral("Oui")}), 1)
        << c.run.journal().join(u'\n').toStdString();
    EXPECT_TRUE(c.run.fichier(QStringLiteral("B_CTA.REP")).startsWith("ERR0999 Traitement non effectu"));
    EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM FSOINS")), QStringLiteral("3"));
    EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS")), QStringLiteral("1"));
    EXPECT_EQ(c.journal().size(), 2);
}

TEST(ValidationPaiements, ImportDesCentresPayeurs) {
    Caisse c;
    ASSERT_TRUE(c.pret);
    ASSERT_TRUE(
        c.run.ecrireFichier(QStringLiteral("B_PRO.PAR"),
                            cp1252::encoder(QStringLiteral("\r\n   |rue\r\nCPAM d'Auxerre|1 rue A||89000|"
                                                           "Auxerre\r\n"))));
    ASSERT_EQ(c.run.executerEntree(QStringLiteral("PRO")), 0) << c.run.journal().join(u'\n').toStdString();
    EXPECT_EQ(c.run.fichier(QStringLiteral("B_PRO.REP")), cp1252::encoder(kReponseImport));
    EXPECT_FALSE(c.run.existe(QStringLiteral("B_PRO.PAR")));
    EXPECT_EQ(c.sql(QStringLiteral("SELECT group_concat(Nom || '/' || CP, ',') FROM CENTRES_PAYEURS")),
              QStringLiteral("CPAM d'Auxerre/89000"));
}

// The disk fails one write of the receipts base's journal inside the
// import's transaction (SQLite then rolls the whole transaction back): no
// centre of the file is stored, none of the record of what the host is
// handed either, and the answer is the import's failure. The host's file
// sent again is imported once.
TEST(ValidationPaiements, ImportDontLeDisqueEchoueUneEcritureNEnregistreRien) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    // Enough centres to fill several pages of the table and its indexes.
    QString texte;
    for (int i = 1; i <= 60; ++i)
        texte += QStringLiteral("CPAM %1|%2 rue des Écoles|Bâtiment B|89%3|Auxerre|0386%4||||Notes du centre "
                                "%1 : %5\r\n")
                     .arg(i)
                     .arg(i)
                     .arg(i, 3, 10, QLatin1Char('0'))
                     .arg(i, 6, 10, QLatin1Char('0'))
                     .arg(QString(80, u'x'));
    const QByteArray fichier = cp1252::encoder(texte);
    auto c = std::make_unique<Caisse>();
    ASSERT_TRUE(c->pret);
    ASSERT_TRUE(c->run.ecrireFichier(QStringLiteral("B_PRO.PAR"), fichier));
    const QString journalAppels = c->run.cheminEchange(QStringLiteral("appels.log"));
    c->run.envelopper(QStringList{QStringLiteral("strace"), QStringLiteral("-qq"), QStringLiteral("-y"),
                                  QStringLiteral("-o"), journalAppels, QStringLiteral("-e"),
                                  QStringLiteral("trace=pwrite64")} +
                      arrets::SansFuitesSousTrace());
    ASSERT_EQ(c->run.executerEntree(QStringLiteral("PRO")), 0);
    const QStringList lignes = arrets::LireJournal(journalAppels);
    ASSERT_EQ(c->sql(QStringLiteral("SELECT COUNT(*) FROM CENTRES_PAYEURS")), QStringLiteral("60"));
    QList<int> candidats;
    for (const QList<int>& t : arrets::EcrituresDuJournalParTransaction(lignes, QStringLiteral("V_CTA3.MDB")))
        if (t.size() > candidats.size()) candidats = t;
    ASSERT_GT(candidats.size(), 3) << lignes.join(u'\n').toStdString();
    candidats.remove(0, 2);
    const QList<int> points = arrets::TirageParmi(candidats, arrets::NombrePoints(3), graine);
    std::cout << "[ pannes ] import PRO : " << points.size() << " points sur " << candidats.size() << ", "
              << test::TexteGraine(graine) << std::endl;
    const QByteArray echec = cp1252::encoder(QStringLiteral("ERR0999  Problème de prise en compte du fichier "
                                                            "d'entrée\r\n"));
    for (int n : points) {
        SCOPED_TRACE(lignes.at(n - 1).toStdString());
        c = std::make_unique<Caisse>();
        ASSERT_TRUE(c->pret);
        ASSERT_TRUE(c->run.ecrireFichier(QStringLiteral("B_PRO.PAR"), fichier));
        c->run.envelopper(arrets::EchoueAu(lignes, n));
        c->run.executerEntree(QStringLiteral("PRO"));
        c->run.envelopper({});
        EXPECT_EQ(c->run.fichier(QStringLiteral("B_PRO.REP")), echec);
        EXPECT_EQ(c->sql(QStringLiteral("SELECT COUNT(*) FROM CENTRES_PAYEURS")), QStringLiteral("0"))
            << c->run.journal().join(u'\n').toStdString();
        // No record of what the host is handed (its table, made by the
        // transaction in a new base, absent too).
        const QString locale = c->run.cheminEchange(QStringLiteral("v_data3.mdb"));
        if (test::lireSql(locale,
                          QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'REMISES_HOTE'")) !=
            QStringLiteral("0")) {
            EXPECT_EQ(test::lireSql(locale, QStringLiteral("SELECT COUNT(*) FROM REMISES_HOTE")),
                      QStringLiteral("0"));
        }
        // The host sends its file again.
        ASSERT_TRUE(c->run.ecrireFichier(QStringLiteral("B_PRO.PAR"), fichier));
        ASSERT_EQ(c->run.executerEntree(QStringLiteral("PRO")), 0)
            << c->run.journal().join(u'\n').toStdString();
        EXPECT_EQ(c->run.fichier(QStringLiteral("B_PRO.REP")), cp1252::encoder(kReponseImport));
        EXPECT_EQ(
            c->sql(QStringLiteral("SELECT COUNT(*) || '/' || COUNT(DISTINCT Nom) || '/' || MIN(CP) || '/' "
                                  "|| MAX(CP) FROM CENTRES_PAYEURS")),
            QStringLiteral("60/60/89001/89060"));
        EXPECT_FALSE(c->run.existe(QStringLiteral("B_PRO.PAR")));
    }
}

// PRO without B_PRO.PAR: the directory, a centre added through the input
// dialog, closed with its button.
TEST(ValidationPaiements, RepertoireDesCentresSousPRO) {
    Caisse c;
    ASSERT_TRUE(c.pret);
    ASSERT_EQ(c.run.executerEntree(QStringLiteral("PRO"),
                                   {QStringLiteral("btNouveau"),
                                    QStringLiteral("Text1=Caisse d'Auxerre | \"Est\"\tOKButton"),
                                    QStringLiteral("Text5=89000\tOKButton")}),
              0)
        << c.run.journal().join(u'\n').toStdString();
    EXPECT_EQ(c.run.fichier(QStringLiteral("B_PRO.REP")), QByteArray("ERR0000  Fin de saisie\r\n"));
    EXPECT_EQ(c.sql(QStringLiteral("SELECT group_concat(Nom || '/' || CP, ',') FROM CENTRES_PAYEURS")),
              QStringLiteral("Caisse d'Auxerre | \"Est\"/89000"));
}

// The payer of a cheque chosen through "<<", with a centre added in the
// directory on the way and chosen at once.
TEST(ValidationPaiements, PayeurChoisiParmiLesCentres) {
    Caisse c;
    ASSERT_TRUE(c.pret);
    ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_FSP.PAR"), test::kParametresFSP));
    ASSERT_EQ(c.run.executerEntree(
                  QStringLiteral("FSP"),
                  {QStringLiteral("btAjout"),
                   QStringLiteral("OptModeRegl_0=true\tAPpaiement=4,00\tNumCheque=0012345\tbtListe"),
                   QStringLiteral("btNouveauCtre"), QStringLiteral("btNouveau"),
                   QStringLiteral("Text1=Mutuelle d'Yonne\tOKButton"), QStringLiteral("OKButton"),
                   QStringLiteral("fpCbPayeurs=Mutuelle d'Yonne\tOKButton"), QStringLiteral("OKButton"),
                   QStringLiteral("btAjout"), QStringLiteral("OptModeRegl_2=true\tOKButton"),
                   QStringLiteral("OKButton")}),
              0)
        << c.run.journal().join(u'\n').toStdString();
    EXPECT_EQ(c.run.fichier(QStringLiteral("B_CTA.REP")), QByteArray("ERR0000 \r\n"));
    const QStringList j = c.journal();
    ASSERT_EQ(j.size(), 4) << j.join(u'\n').toStdString();
    EXPECT_TRUE(j[2].contains(QStringLiteral("|4.00|E|CHQ|Mutuelle d'Yonne|0012345|SP||")));
    EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM CENTRES_PAYEURS WHERE Nom = 'Mutuelle d''Yonne'")),
              QStringLiteral("1"));
}

} // namespace

namespace {

// A care sheet paid with four payments: the two third-party shares, a
// cheque through the payment dialog and cash.
const QStringList kQuatrePaiements = {
    QStringLiteral("btAjout"),
    QStringLiteral("OptModeRegl_0=true\tAPpaiement=4,00\tNumCheque=0012345\tOKButton"),
    QStringLiteral("btAjout"), QStringLiteral("OptModeRegl_2=true\tOKButton"), QStringLiteral("OKButton")};

std::unique_ptr<Caisse> caisseQuatrePaiements() {
    auto c = std::make_unique<Caisse>();
    if (!c->pret || !c->run.ecrireFichier(QStringLiteral("B_FSP.PAR"),
                                          test::kParametresFSP + "MontantTPAMC=2.00\r\nNumeroAMCPmt=123\r\n"))
        return {};
    return c;
}

} // namespace

// Killed at any write from the receipts base's first journal to the end of
// OK, then followed by another run in the exchange directory: the base holds
// the whole recording or none of it, and the receipts journal its lines
// exactly once when the base holds it, none otherwise.
TEST(ValidationPaiements, ArretPendantLEnregistrement) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    std::unique_ptr<Caisse> c = caisseQuatrePaiements();
    ASSERT_TRUE(c);
    const QString journalAppels = c->run.cheminEchange(QStringLiteral("appels.log"));
    c->run.envelopper(arrets::Traceur(journalAppels, arrets::AppelsEcriture()));
    ASSERT_EQ(c->run.executerEntree(QStringLiteral("FSP"), kQuatrePaiements), 0);
    const QStringList lignes = arrets::LireJournal(journalAppels);
    ASSERT_EQ(c->journal().size(), 5) << c->journal().join(u'\n').toStdString();
    const QList<int> candidats = arrets::PointsDepuis(lignes, QStringLiteral("V_CTA3.MDB-journal"));
    ASSERT_FALSE(candidats.isEmpty()) << lignes.join(u'\n').toStdString();
    const QList<int> points = arrets::TirageParmi(candidats, arrets::NombrePoints(30), graine);
    std::cout << "[ arrêts ] paiements : " << points.size() << " points sur " << candidats.size() << ", "
              << test::TexteGraine(graine) << std::endl;
    int enregistres = 0;
    for (int n : points) {
        SCOPED_TRACE(n);
        c = caisseQuatrePaiements();
        ASSERT_TRUE(c);
        c->run.envelopper(arrets::TueAu(lignes, n));
        c->run.executerEntree(QStringLiteral("FSP"), kQuatrePaiements);
        c->run.envelopper({});
        // The next run in the exchange directory hands over what is left.
        c->run.executer(QStringLiteral("VER@") + c->run.echange());
        // A journal the kill left on the receipts base is played back, as its
        // next opening would.
        ASSERT_TRUE(test::creerBase(c->run.cheminEchange(QStringLiteral("V_CTA3.MDB")),
                                    {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")}));
        const int recettes = c->sql(QStringLiteral("SELECT COUNT(*) FROM FSOINS")).toInt();
        const int paiements = c->sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS")).toInt();
        const QStringList j = c->journal();
        ASSERT_TRUE(recettes == 2 || recettes == 3) << recettes;
        if (recettes == 3) {
            ++enregistres;
            EXPECT_EQ(paiements, 4);
            EXPECT_EQ(j.size(), 5) << j.join(u'\n').toStdString();
            EXPECT_EQ(j.count(j.value(0)), 1);
            EXPECT_EQ(c->run.fichier(QStringLiteral("B_CTA.REP")), QByteArray("ERR0000 \r\n"));
        } else {
            EXPECT_EQ(paiements, 0);
            EXPECT_TRUE(j.isEmpty()) << j.join(u'\n').toStdString();
            EXPECT_FALSE(c->run.fichier(QStringLiteral("B_CTA.REP")).startsWith("ERR0000"));
        }
    }
    std::cout << "[ arrêts ] paiements : " << enregistres << " enregistrement(s) complet(s) sur "
              << points.size() << std::endl;
}
