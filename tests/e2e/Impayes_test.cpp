// Older unpaid items settled from the console: with a care sheet through
// "FSP", alone through "CTA" (the window's CTA mode, its patient file read
// from B_COMPTA.PAR), over a receipts base holding unpaid items of the
// patient and of others, in Euros and in Francs.
#include "ExecutionCarvonel.h"
#include "ParametresFSP.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Patient file 12 owes 50.00 E (ID 1), 20.00 E (ID 3) and 15.00 E (ID 5),
// latest first; file 31 owes 150.00 F (ID 4, 22.87 E); a settled receipt
// (ID 2) is no unpaid item.
struct Impayes {
    ExecutionCarvonel run;
    bool pret = false;
    explicit Impayes(const char* tropPercu = nullptr) {
        pret = run.installerBaseRecettes();
        const QString insertion = QStringLiteral("INSERT INTO FSOINS (ID, Dossier, DateFS, Nom, Prenom, "
                                                 "DateNaiss, Monnaie, Honoraires_E, ResteDu_E, "
                                                 "Honoraires, ResteDu) VALUES ");
        QStringList sql = {
            insertion +
                QStringLiteral("(1, '00012', '2001-02-01', 'DUPONT', 'Jean', '01/01/1969', 'E', 500000, "
                               "500000, 3279785, 3279785)"),
            insertion + QStringLiteral(
                            "(2, '00031', '2001-03-01', 'MARTIN', 'Paul', '', 'E', 230000, 0, 1508701, 0)"),
            insertion +
                QStringLiteral("(3, '00012', '2001-01-10', 'DUPONT', 'Jean', '01/01/1969', 'E', 200000, "
                               "200000, 1311914, 1311914)"),
            insertion +
                QStringLiteral("(4, '00031', '2000-11-20', 'MARTIN', 'Paul', '', 'F', 228700, 228700, "
                               "1500000, 1500000)"),
            insertion +
                QStringLiteral("(5, '00012', '2000-12-01', 'DUPONT', 'Jean', '01/01/1969', 'E', 150000, "
                               "150000, 983935, 983935)")};
        if (tropPercu)
            sql << QStringLiteral(
                       "INSERT INTO DOSSIERS (Dossier, TropPercu_E, TropPercu) VALUES ('00012', %1)")
                       .arg(QString::fromLatin1(tropPercu));
        pret = pret && test::creerBase(run.cheminEchange(QStringLiteral("V_CTA3.MDB")), sql);
    }
    QString sql(const QString& requete) const {
        return test::lireSql(run.cheminEchange(QStringLiteral("V_CTA3.MDB")), requete);
    }
    QString resteDu(int id) const {
        return sql(QStringLiteral("SELECT ResteDu_E || '/' || ResteDu FROM FSOINS WHERE ID = %1").arg(id));
    }
    QString paiements(int id) const {
        return sql(QStringLiteral("SELECT group_concat(Mode || ':' || Montant_E, ',') FROM (SELECT * FROM "
                                  "PAIEMENTS WHERE ID = %1 ORDER BY IdEnreg)")
                       .arg(id));
    }
    QStringList journal() const {
        return cp1252::decoder(run.fichier(QStringLiteral("B_COMPTA.REP")))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QString trace() const { return run.journal().join(u'\n'); }
};

// Through FSP: the care sheet paid in cash; a cheque of 70.00 shared over
// the patient's two latest items; the third written off; the other
// patient's item (in Francs) paid in cash. All in the one recording of OK.
TEST(Impayes, AvecLaFeuilleDeSoins) {
    Impayes c;
    ASSERT_TRUE(c.pret);
    ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_FSP.PAR"), test::kParametresFSP));
    ASSERT_EQ(
        c.run.executerEntree(QStringLiteral("FSP"),
                             {QStringLiteral("btAjout"), QStringLiteral("OptModeRegl_2=true\tOKButton"),
                              QStringLiteral("SSTab1=1\tfpListImpayes_0=0,1\tbtPmt"),
                              QStringLiteral("OptModeRegl_0=true\tNumCheque=0012345\tOKButton"),
                              QStringLiteral("fpListImpayes_0=2\tbtSuppPmt"),
                              QStringLiteral("OptSelecListe_1=true\tfpListImpayes_1=0\tbtPmt"),
                              QStringLiteral("OptModeRegl_2=true\tOKButton"), QStringLiteral("OKButton")}),
        0)
        << c.trace().toStdString();
    EXPECT_EQ(c.run.fichier(QStringLiteral("B_CTA.REP")), QByteArray("ERR0000 \r\n"));
    const QString id = c.sql(QStringLiteral("SELECT MAX(ID) FROM FSOINS"));
    EXPECT_EQ(id, QStringLiteral("6"));
    EXPECT_EQ(c.paiements(6), QStringLiteral("99:161000,2:69000"));
    EXPECT_EQ(c.paiements(1), QStringLiteral("0:500000"));
    EXPECT_EQ(c.paiements(3), QStringLiteral("0:200000"));
    EXPECT_EQ(c.paiements(4), QStringLiteral("2:228700"));
    EXPECT_EQ(c.paiements(5), QString());
    for (int i : {1, 3, 4, 5})
        EXPECT_EQ(c.resteDu(i), QStringLiteral("0/0")) << i;
    // The two cheque shares are one group, the two cash payments another.
    EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(DISTINCT IdGroupePmt) FROM PAIEMENTS WHERE Mode IN (0, 2)")),
              QStringLiteral("2"));
    const QStringList j = c.journal();
    ASSERT_EQ(j.size(), 6) << j.join(u'\n').toStdString();
    EXPECT_TRUE(j[0].startsWith(QStringLiteral("FSE:12|6|")));
    EXPECT_TRUE(j[3].startsWith(QStringLiteral("PMT:1|")));
    EXPECT_TRUE(j[3].contains(QStringLiteral("|50.00|E|CHQ|DUPONT Jean|0012345|SP||")));
    EXPECT_TRUE(j[4].startsWith(QStringLiteral("PMT:3|")));
    EXPECT_TRUE(j[4].contains(QStringLiteral("|20.00|E|CHQ|DUPONT Jean|0012345|SP||")));
    EXPECT_TRUE(j[5].startsWith(QStringLiteral("PMT:4|")));
    EXPECT_TRUE(j[5].contains(QStringLiteral("|22.87|E|ESP|"))) << j[5].toStdString();
    const QByteArray soldes = c.run.fichier(QStringLiteral("B_SLD.REP"));
    EXPECT_TRUE(soldes.contains("00012:0,00 E")) << soldes.toStdString();
    EXPECT_TRUE(soldes.contains("00031:0,00 E")) << soldes.toStdString();
}

// Through CTA: no care sheet and no receipt. A cheque over the patient's two
// latest items with the trop-percu, cancelled on one of them (withdrawn
// from both), a new cheque over both, the oldest written off.
TEST(Impayes, ModeCTA) {
    Impayes c("100000, 655957");
    ASSERT_TRUE(c.pret);
    ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_COMPTA.PAR"), "[COMPTA]\r\nDossier\r\n12\r\n"));
    ASSERT_EQ(
        c.run.executerEntree(QStringLiteral("CTA"),
                             {QStringLiteral("fpListImpayes_0=0,1\tbtPmt"), QStringLiteral("Oui"),
                              QStringLiteral("OptModeRegl_0=true\tNumCheque=0000001\tOKButton"),
                              QStringLiteral("fpListImpayes_0=1\tbtAnnulPmt"),
                              QStringLiteral("fpListImpayes_0=0,1\tbtPmt"),
                              QStringLiteral("OptModeRegl_0=true\tNumCheque=0000002\tOKButton"),
                              QStringLiteral("fpListImpayes_0=2\tbtSuppPmt"), QStringLiteral("OKButton")}),
        0)
        << c.trace().toStdString();
    EXPECT_EQ(c.run.fichier(QStringLiteral("B_CTA.REP")), QByteArray("ERR0000 \r\n"));
    EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM FSOINS")), QStringLiteral("5"));
    // The first cheque is gone with its cancel; the trop-percu stayed on the
    // first item, the second cheque paid the rest.
    EXPECT_EQ(c.paiements(1), QStringLiteral("0:400000"));
    EXPECT_EQ(c.paiements(3), QStringLiteral("0:200000"));
    EXPECT_EQ(c.sql(QStringLiteral("SELECT group_concat(DISTINCT NumCheque) FROM PAIEMENTS")),
              QStringLiteral("0000002"));
    for (int i : {1, 3, 5})
        EXPECT_EQ(c.resteDu(i), QStringLiteral("0/0")) << i;
    EXPECT_EQ(c.resteDu(4), QStringLiteral("228700/1500000"));
    EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM DOSSIERS")), QStringLiteral("0"));
    const QStringList j = c.journal();
    ASSERT_EQ(j.size(), 3) << j.join(u'\n').toStdString();
    EXPECT_TRUE(j[0].startsWith(QStringLiteral("PMT:1|0|")));
    EXPECT_TRUE(j[0].endsWith(QStringLiteral("|10.00|E|REGUL|< Régularisation >|||||0")));
    EXPECT_TRUE(j[1].startsWith(QStringLiteral("PMT:1|")));
    EXPECT_TRUE(j[1].contains(QStringLiteral("|40.00|E|CHQ|")));
    EXPECT_TRUE(j[2].startsWith(QStringLiteral("PMT:3|")));
    EXPECT_EQ(c.run.fichier(QStringLiteral("B_SLD.REP")), QByteArray("ERR0000 \r\n00012:0,00 E\r\n"));
}

// CTA closed with nothing to collect: no question, nothing recorded, the
// failure answer stays.
TEST(Impayes, ModeCTAFermeSansRien) {
    Impayes c;
    ASSERT_TRUE(c.pret);
    ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_COMPTA.PAR"), "\r\n\r\n12\r\n"));
    ASSERT_EQ(c.run.executerEntree(QStringLiteral("CTA"), {QStringLiteral("btAnnuler")}), 1)
        << c.trace().toStdString();
    EXPECT_TRUE(c.run.fichier(QStringLiteral("B_CTA.REP")).startsWith("ERR0999 Traitement non effectu"));
    EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS")), QStringLiteral("0"));
    EXPECT_FALSE(c.run.existe(QStringLiteral("B_COMPTA.REP")));
    EXPECT_FALSE(c.run.existe(QStringLiteral("B_SLD.REP")));
}

// Through RSP: the third-party payments of an insured whose name holds an
// apostrophe, found by name (whatever its case, as the base compares names)
// or number; each of the three choices, with the question when the amounts
// differ, in the run's trace.
TEST(Impayes, AffectationRSP) {
    const struct {
        QStringList script;
        const char* trace;
        QString nom = QStringLiteral("D'ALMEIDA Ana");
        QString facture = QStringLiteral("000000042");
    } cas[] = {
        {{QStringLiteral("lstOperations=0,1\tOKButton"), QStringLiteral("OK")},
         "Affectation RSP : validation -1, option 0, paiements [11,12]"},
        {{QStringLiteral("OpAffect_1=true\tOKButton")},
         "Affectation RSP : validation -1, option 1, paiements []"},
        {{QStringLiteral("OpAffect_2=true\tOKButton")},
         "Affectation RSP : validation -1, option 2, paiements []"},
        {{QStringLiteral("CancelButton")}, "Affectation RSP : validation 0, option 0, paiements []"},
        {{QStringLiteral("lstOperations=0,1\tOKButton"), QStringLiteral("OK")},
         "Affectation RSP : validation -1, option 0, paiements [11,12]",
         QStringLiteral("d'almeida ana"),
         QString()},
        // Accented letters in another case than stored (ÉLÉONORE / Hélène).
        {{QStringLiteral("lstOperations=0\tOKButton")},
         "Affectation RSP : validation -1, option 0, paiements [15]",
         QStringLiteral("éléonore hélène"),
         QString()},
        {{QStringLiteral("lstOperations=0\tOKButton")},
         "Affectation RSP : validation -1, option 0, paiements [15]",
         QStringLiteral("ÉLÉONORE HÉLÈNE"),
         QString()},
    };
    for (const auto& k : cas) {
        Impayes c;
        ASSERT_TRUE(c.pret);
        ASSERT_TRUE(test::creerBase(
            c.run.cheminEchange(QStringLiteral("V_CTA3.MDB")),
            {QStringLiteral(
                 "INSERT INTO FSOINS (ID, Dossier, DateFS, Nom, Prenom, NumSS, Monnaie) VALUES (7, "
                 "'00044', '2001-04-02', 'D''ALMEIDA', 'Ana', '2690375123456', 'E'), (9, '00046', "
                 "'2001-04-03', 'ÉLÉONORE', 'Hélène', '2690375999999', 'E')"),
             QStringLiteral("INSERT INTO PAIEMENTS (IdEnreg, ID, Mode, Monnaie, Montant_E, Montant) VALUES "
                            "(11, 7, 99, 'E', 161000, 1056091), (12, 7, 99, 'F', 152449, 100000), "
                            "(13, 7, 2, 'E', 10000, 65596), (14, 1, 99, 'E', 50000, 327979), "
                            "(15, 9, 99, 'E', 200000, 1311914)")}));
        ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("VORARA.INI"), "[DIVERS]\r\nDBG=1\r\n"));
        ASSERT_TRUE(c.run.ecrireFichier(
            QStringLiteral("B_RSP.PAR"),
            cp1252::encoder(QStringLiteral("sNumFact=") + k.facture +
                            QStringLiteral("\r\nsNumSS=\r\nsNomPrenom=") + k.nom +
                            QStringLiteral("\r\ndMontantRSP=20.00\r\niMonnaieRSP=1\r\n"))));
        QFile::remove(c.run.repertoireTemporairePrive() + QStringLiteral("/messages.dbg"));
        ASSERT_EQ(c.run.executerEntree(QStringLiteral("RSP"), k.script), 0) << c.trace().toStdString();
        QFile f(c.run.repertoireTemporairePrive() + QStringLiteral("/messages.dbg"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(cp1252::decoder(f.readAll()).contains(QString::fromUtf8(k.trace))) << k.trace;
        if (k.script.size() == 2) {
            EXPECT_TRUE(
                c.trace().contains(QStringLiteral("Le montant des Tiers Payants sélectionnés ( 17,62 E )")))
                << c.trace().toStdString();
        }
    }
}

} // namespace
