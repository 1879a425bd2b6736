// The payment of a care sheet from the test console's entry FSP, over a
// receipts base that already holds a practice's receipts: one click in
// cash, a multiple entry (cheque through the payment dialog, then cash)
// with the third-party share, and the import of paying centres from PRO.
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QByteArray kParametresFSP = "NoDossierPatient=12\r\n"
                                  "DateFSPmt=15/03/2001\r\n"
                                  "CotationFSPmt=C\r\n"
                                  "HonorairesFSPmt=23,00\r\n"
                                  "MontantARegler=6.90\r\n"
                                  "MonnaieRecettes=1\r\n"
                                  "NomPatientPmt=DUPONT Jean\r\n"
                                  "MontantTPAMO=16.10\r\n"
                                  "OrganismeAMO=01/751/0001\r\n"
                                  "PayeurParDefaut=DUPONT Jean\r\n"
                                  "Dossier=00012\r\n"
                                  "DateFS=15/03/2001\r\n"
                                  "Honoraires=23\r\n"
                                  "ResteDu=6.90\r\n"
                                  "Cotation=C\r\n"
                                  "NumFSE=000000042\r\n"
                                  "Nom=DUPONT\r\n"
                                  "Prenom=Jean\r\n";

struct Caisse {
    ExecutionCarvonel run;
    bool pret = false;
    Caisse() {
        QFile modele(QStringLiteral(CARVONEL_PROGDIR "/V_CTA3.MDB"));
        pret = modele.open(QIODevice::ReadOnly) &&
               run.ecrireFichier(QStringLiteral("V_CTA3.MDB"), modele.readAll());
        // Earlier receipts of the practice, one of the same patient file.
        pret = pret &&
               creerBase(run.cheminEchange(QStringLiteral("V_CTA3.MDB")),
                         {QStringLiteral("INSERT INTO FSOINS (Dossier, DateFS, Nom, Monnaie, Honoraires_E, "
                                         "ResteDu_E, Honoraires, ResteDu) VALUES ('00012', '2001-02-01', "
                                         "'DUPONT', 'E', 200000, 50000, 1311914, 327979)"),
                          QStringLiteral("INSERT INTO FSOINS (Dossier, DateFS, Nom, Monnaie, Honoraires_E, "
                                         "ResteDu_E, Honoraires, ResteDu) VALUES ('00031', '2001-03-01', "
                                         "'MARTIN', 'E', 230000, 0, 1508701, 0)")});
    }
    QString sql(const QString& requete) const {
        return lireSql(run.cheminEchange(QStringLiteral("V_CTA3.MDB")), requete);
    }
    QStringList journal() const {
        return cp1252::decoder(run.fichier(QStringLiteral("B_COMPTA.REP")))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

TEST(ValidationPaiements, UnClicEnEspeces) {
    Caisse c;
    ASSERT_TRUE(c.pret);
    ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_FSP.PAR"), kParametresFSP + "ModePmtPropose=3\r\n"));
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
    ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_FSP.PAR"), kParametresFSP));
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
    ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_FSP.PAR"), kParametresFSP));
    ASSERT_EQ(
        c.run.executerEntree(QStringLiteral("FSP"), {QStringLiteral("btAnnuler"), QStringLiteral("Oui")}), 0)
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
    EXPECT_EQ(c.run.fichier(QStringLiteral("B_PRO.REP")),
              cp1252::encoder(QStringLiteral("ERR0000  Prise en compte du fichier d'entrée effectuée\r\n")));
    EXPECT_FALSE(c.run.existe(QStringLiteral("B_PRO.PAR")));
    EXPECT_EQ(c.sql(QStringLiteral("SELECT group_concat(Nom || '/' || CP, ',') FROM CENTRES_PAYEURS")),
              QStringLiteral("CPAM d'Auxerre/89000"));
}

} // namespace
