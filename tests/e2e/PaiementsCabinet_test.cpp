// The payment of a care sheet from the test console's entry FSP over the
// receipts base of a practice that has worked three months: a care sheet
// given free; the shares of both insurers with the patient file's
// trop-percu used, a cheque and cash; a card part through the tests'
// terminal server (debit done; refused, back to the window, then recorded
// anyway); and the journal sent to the Vorna accounting program. Each run is
// checked in the receipts base, the journal, B_CTA.REP and B_SLD.REP.
#include "ArretsTerminal.h"
#include "ExecutionCarvonel.h"
#include "ReponsesPCB.h"
#include "foundation/Cp1252.h"
#include "support/AutreProcessus.h"
#include "support/BaseTemporaire.h"
#include "support/Graine.h"
#include "support/ServeurMonetique.h"
#include "support/TexteQt.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>

#include <sys/stat.h>

namespace {

// Patient 00012's care sheet of the day: 23.00 of fees, the compulsory
// insurer's share 16.10 and the complementary's 2.00, 4.90 left to pay.
const QByteArray kParametresFSP = "NoDossierPatient=12\r\n"
                                  "DateFSPmt=15/03/2001\r\n"
                                  "CotationFSPmt=C\r\n"
                                  "HonorairesFSPmt=23,00\r\n"
                                  "MontantARegler=4.90\r\n"
                                  "MonnaieRecettes=1\r\n"
                                  "NomPatientPmt=DUPONT Jean\r\n"
                                  "MontantTPAMO=16.10\r\n"
                                  "MontantTPAMC=2.00\r\n"
                                  "OrganismeAMO=01/751/0001\r\n"
                                  "NumeroAMCPmt=88123456\r\n"
                                  "PayeurParDefaut=DUPONT Jean\r\n"
                                  "Dossier=00012\r\n"
                                  "DateFS=15/03/2001\r\n"
                                  "Honoraires=23\r\n"
                                  "ResteDu=4.90\r\n"
                                  "Cotation=C\r\n"
                                  "NumFSE=000000042\r\n"
                                  "Nom=DUPONT\r\n"
                                  "Prenom=Jean\r\n"
                                  "DateNaiss=01011969\r\n"
                                  "NumSS=1690175123456\r\n";

// Euros in the base's units (ten-thousandths), and their Francs.
qint64 unites(qint64 centimes) {
    return centimes * 100;
}
qint64 francs(qint64 centimes) {
    return (centimes * 655957 + 50000) / 100000 * 100;
}

// Three months of a practice: 20 patient files, three care sheets each,
// paid by the compulsory insurer and by cheque or cash (cheques of one day
// grouped), a few left unpaid; trop-percus on two files; five paying
// centres. Patient 00012 still owes 5.00 on a care sheet of February and
// holds a trop-percu of 1.50.
QStringList cabinet() {
    QStringList sql;
    const char* const noms[] = {"DUPONT", "MARTIN", "BERNARD", "THOMAS",   "PETIT", "ROBERT",  "RICHARD",
                                "DURAND", "DUBOIS", "MOREAU",  "LAURENT",  "SIMON", "MICHEL",  "LEFEBVRE",
                                "LEROY",  "ROUX",   "DAVID",   "BERTRAND", "MOREL", "FOURNIER"};
    int id = 0;
    int paiement = 0;
    for (int p = 0; p < 20; ++p) {
        const int dossier = p == 0 ? 12 : 100 + p;
        for (int k = 0; k < 3; ++k) {
            ++id;
            const QDate date(2001, 1 + k, 3 + p);
            const qint64 honoraires = k == 2 ? 2500 : 2300;
            const qint64 tp = honoraires * 70 / 100;
            qint64 patient = honoraires - tp;
            qint64 du = (p % 7 == 3 && k == 1) ? patient : 0;
            if (dossier == 12 && k == 1) du = 500;
            sql << QStringLiteral("INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, NumFSE, Nom, Prenom, "
                                  "Monnaie, Honoraires_E, ResteDu_E, Honoraires, ResteDu, PayeurParDefaut) "
                                  "VALUES (%1, '%2', '%3', '%4', '%5', '%6', 'Jean', 'E', %7, %8, %9, %10, "
                                  "'%6 Jean')")
                       .arg(id)
                       .arg(dossier, 5, 10, QLatin1Char('0'))
                       .arg(date.toString(Qt::ISODate), k == 2 ? QStringLiteral("CS") : QStringLiteral("C"))
                       .arg(id, 9, 10, QLatin1Char('0'))
                       .arg(QLatin1String(noms[p]))
                       .arg(unites(honoraires))
                       .arg(unites(du))
                       .arg(francs(honoraires))
                       .arg(francs(du));
            sql << QStringLiteral("INSERT INTO FSOINS_ACTES (ID_FSOINS, ID_FACTURE, CODE_ACTE, DATE_EXEC, "
                                  "COEFF_ACTE, MONTANT_ACTE) VALUES (%1, '%2', '%3', '%4', 1, %5)")
                       .arg(id)
                       .arg(id, 9, 10, QLatin1Char('0'))
                       .arg(k == 2 ? QStringLiteral("CS") : QStringLiteral("C"), date.toString(Qt::ISODate))
                       .arg(unites(honoraires));
            const auto payer = [&](int mode, qint64 montant, const QString& payeur, const QString& cheque,
                                   int groupe, const QString& tiers) {
                ++paiement;
                sql << QStringLiteral(
                           "INSERT INTO PAIEMENTS (IdEnreg, ID, Date, Monnaie, Montant, Montant_E, "
                           "Mode, NomPayeur, NumCheque, IdGroupePmt, Pointage, Regime, Caisse, "
                           "Centre) VALUES (%1, %2, '%3', 'E', %4, %5, %6, '%7', '%8', %9, 0, %10)")
                           .arg(paiement)
                           .arg(id)
                           .arg(date.toString(Qt::ISODate))
                           .arg(francs(montant))
                           .arg(unites(montant))
                           .arg(mode)
                           .arg(payeur, cheque)
                           .arg(groupe)
                           .arg(tiers);
            };
            payer(99, tp, QStringLiteral("AMO 01/751/0001"), {}, 0, QStringLiteral("'01', '751', '0001'"));
            patient -= du;
            if (patient <= 0) continue;
            if (p % 2 == 0)
                payer(0, patient, QLatin1String(noms[p]) + QStringLiteral(" Jean"),
                      QStringLiteral("%1").arg(4400000 + id, 7, 10, QLatin1Char('0')), 0,
                      QStringLiteral("NULL, NULL, NULL"));
            else
                payer(2, patient, QLatin1String(noms[p]) + QStringLiteral(" Jean"), {}, 0,
                      QStringLiteral("NULL, NULL, NULL"));
        }
    }
    sql << QStringLiteral("INSERT INTO DOSSIERS (Dossier, TropPercu_E, TropPercu) VALUES ('00012', %1, %2)")
               .arg(unites(150))
               .arg(francs(150));
    sql << QStringLiteral("INSERT INTO DOSSIERS (Dossier, TropPercu_E, TropPercu) VALUES ('00105', %1, %2)")
               .arg(unites(300))
               .arg(francs(300));
    int centre = 0;
    for (const char* nom :
         {"CPAM de Paris", "CPAM d'Auxerre", "MSA Bourgogne", "Mutuelle d'Yonne", "Harmonie Mutuelle"})
        sql << QStringLiteral("INSERT INTO CENTRES_PAYEURS (ID, Nom, CP) VALUES (%1, '%2', '89000')")
                   .arg(++centre)
                   .arg(QString::fromUtf8(nom).replace(u'\'', QStringLiteral("''")));
    return sql;
}

struct Cabinet {
    ExecutionCarvonel run;
    bool pret = false;
    int recettes = 0;  // receipts before the run
    int paiements = 0; // payments before the run
    QString erreur;
    explicit Cabinet(const QByteArray& ajout = {}) {
        QFile modele(QStringLiteral(CARVONEL_PROGDIR "/V_CTA3.MDB"));
        pret = modele.open(QIODevice::ReadOnly);
        if (!pret) erreur = QStringLiteral("modèle absent");
        pret = pret && run.ecrireFichier(QStringLiteral("V_CTA3.MDB"), modele.readAll()) &&
               test::creerBase(run.cheminEchange(QStringLiteral("V_CTA3.MDB")), cabinet(), &erreur) &&
               run.ecrireFichier(QStringLiteral("B_FSP.PAR"), kParametresFSP + ajout);
        if (!pret && erreur.isEmpty()) erreur = QStringLiteral("fichier d'échange non écrit");
        recettes = sql(QStringLiteral("SELECT COUNT(*) FROM FSOINS")).toInt();
        paiements = sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS")).toInt();
    }
    QString sql(const QString& requete) const {
        return test::lireSql(run.cheminEchange(QStringLiteral("V_CTA3.MDB")), requete);
    }
    QString id() const { return sql(QStringLiteral("SELECT MAX(ID) FROM FSOINS")); }
    // The new receipt's payments: mode:amount:payer:cheque:group:regime/caisse/centre/mutuelle.
    QString paiementsRecette() const {
        return sql(
            QStringLiteral(
                "SELECT group_concat(Mode || ':' || Montant_E || ':' || IFNULL(NomPayeur, '') || ':' || "
                "IFNULL(NumCheque, '') || ':' || IFNULL(IdGroupePmt, 0) || ':' || IFNULL(Regime, '') || "
                "'/' || IFNULL(Caisse, '') || '/' || IFNULL(Centre, '') || '/' || IFNULL(Mutuelle, ''), "
                "',') FROM (SELECT * FROM PAIEMENTS WHERE ID = %1 ORDER BY IdEnreg)")
                .arg(id()));
    }
    QStringList lignes(const QString& nom) const {
        return cp1252::decoder(run.fichier(nom)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QStringList journal() const { return lignes(QStringLiteral("B_COMPTA.REP")); }
    // The earlier receipts and payments are untouched.
    void anciensIntacts() const {
        EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM FSOINS")).toInt(), recettes + 1);
        EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM FSOINS_ACTES")), QStringLiteral("60"));
        EXPECT_EQ(sql(QStringLiteral("SELECT SUM(ResteDu_E) FROM FSOINS WHERE ID < %1").arg(id())),
                  QString::number(unites(500 + 3 * 690)));
        EXPECT_EQ(sql(QStringLiteral("SELECT TropPercu_E FROM DOSSIERS WHERE Dossier = '00105'")),
                  QString::number(unites(300)));
    }
    // The patient's balance as B_SLD.REP gives it, decimal point made ".".
    QString solde() const {
        const QStringList l = lignes(QStringLiteral("B_SLD.REP"));
        return l.value(0) + u'|' + l.value(1).replace(u',', u'.');
    }
    QString trace() const { return run.journal().join(u'\n'); }
};

// Free of charge in one click: the insurers' shares and a free payment of
// what was left, nothing to collect.
TEST(PaiementsCabinet, FeuilleGratuite) {
    Cabinet c("ModePmtPropose=4\r\n");
    ASSERT_TRUE(c.pret) << c.erreur.toStdString();
    ASSERT_EQ(c.run.executerEntree(QStringLiteral("FSP"), {QStringLiteral("OKButton")}), 0)
        << c.trace().toStdString();
    EXPECT_EQ(c.run.fichier(QStringLiteral("B_CTA.REP")), QByteArray("ERR0000 \r\n"));
    c.anciensIntacts();
    const QString id = c.id();
    EXPECT_EQ(c.sql(QStringLiteral("SELECT Dossier || ':' || Cotation || ':' || Honoraires_E || ':' || "
                                   "ResteDu_E || ':' || NumFSE || ':' || NumSS FROM FSOINS WHERE ID = ") +
                    id),
              QStringLiteral("00012:C:230000:0:000000042:1690175123456"));
    EXPECT_EQ(c.paiementsRecette(),
              QStringLiteral("99:161000:AMO 01/751/0001::0:01/751/0001/,"
                             "99:20000:AMC 88123456 01/751/0001::0:01/751/0001/88123456,"
                             "3:49000:Aucun::0:///"));
    const QStringList j = c.journal();
    ASSERT_EQ(j.size(), 4) << j.join(u'\n').toStdString();
    EXPECT_TRUE(j[0].startsWith(QStringLiteral("FSE:12|") + id + QStringLiteral("|15/03/2001|23.00|E|C|")))
        << j[0].toStdString();
    EXPECT_TRUE(j[1].contains(QStringLiteral("|16.10|E|TP|AMO 01/751/0001|||||0")));
    EXPECT_TRUE(j[2].contains(QStringLiteral("|2.00|E|TP|AMC 88123456 01/751/0001|||||0")));
    EXPECT_TRUE(j[3].contains(QStringLiteral("|4.90|E|GR|Aucun|||||0"))) << j[3].toStdString();
    // The trop-percu not used, the February care sheet still owed.
    EXPECT_EQ(c.sql(QStringLiteral("SELECT TropPercu_E FROM DOSSIERS WHERE Dossier = '00012'")),
              QString::number(unites(150)));
    EXPECT_EQ(c.solde(), QStringLiteral("ERR0000 |00012:-3.50 E"));
}

// Multiple entry: the trop-percu taken first, then a cheque and cash
// through the payment dialog.
TEST(PaiementsCabinet, TropPercuChequeEtEspeces) {
    Cabinet c;
    ASSERT_TRUE(c.pret) << c.erreur.toStdString();
    ASSERT_EQ(c.run.executerEntree(
                  QStringLiteral("FSP"),
                  {QStringLiteral("btAjout"), QStringLiteral("Oui"),
                   QStringLiteral("OptModeRegl_0=true\tAPpaiement=2,00\tNumCheque=7654321\tOKButton"),
                   QStringLiteral("btAjout"), QStringLiteral("OptModeRegl_2=true\tOKButton"),
                   QStringLiteral("OKButton")}),
              0)
        << c.trace().toStdString();
    EXPECT_EQ(c.run.fichier(QStringLiteral("B_CTA.REP")), QByteArray("ERR0000 \r\n"));
    // The trop-percu question, asked once and answered Yes.
    const QStringList question = c.run.journal().filter(QStringLiteral("Doit on intégrer le trop perçu"));
    ASSERT_EQ(question.size(), 1) << c.trace().toStdString();
    EXPECT_TRUE(question.first().endsWith(QStringLiteral("\tOui"))) << question.first().toStdString();
    c.anciensIntacts();
    const QString id = c.id();
    EXPECT_EQ(c.sql(QStringLiteral("SELECT ResteDu_E FROM FSOINS WHERE ID = ") + id), QStringLiteral("0"));
    // The trop-percu is no payment of the base: its regularisation goes to
    // the journal only.
    EXPECT_EQ(c.paiementsRecette(),
              QStringLiteral("99:161000:AMO 01/751/0001::0:01/751/0001/,"
                             "99:20000:AMC 88123456 01/751/0001::0:01/751/0001/88123456,"
                             "0:20000:DUPONT Jean:7654321:0:///,"
                             "2:14000:DUPONT Jean::0:///"));
    const QStringList j = c.journal();
    ASSERT_EQ(j.size(), 6) << j.join(u'\n').toStdString();
    EXPECT_TRUE(j[3].contains(QStringLiteral("|0|15/03/2001|1.50|E|REGUL|< Régularisation >|||||0")))
        << j[3].toStdString();
    EXPECT_TRUE(j[4].contains(QStringLiteral("|2.00|E|CHQ|DUPONT Jean|7654321|SP||")));
    EXPECT_TRUE(j[5].contains(QStringLiteral("|1.40|E|ESP|DUPONT Jean|||||0")));
    EXPECT_EQ(
        c.sql(QStringLiteral("SELECT IFNULL(SUM(TropPercu_E), 0) FROM DOSSIERS WHERE Dossier = '00012'")),
        QStringLiteral("0"));
    EXPECT_EQ(c.solde(), QStringLiteral("ERR0000 |00012:-5.00 E"));
}

// The journal sent to Vorna line by line at the end of OK: the cash
// payment goes in its mode's grouped line, every line accepted, the
// export index noted on the payments.
TEST(PaiementsCabinet, ExportVersVorna) {
    Cabinet c("ModePmtPropose=3\r\n");
    ASSERT_TRUE(c.pret) << c.erreur.toStdString();
    if (!c.run.baseLocalePresente()) GTEST_SKIP() << "pas de base locale dans le dossier du programme";
    const QString vorna = c.run.installerVorna();
    ASSERT_FALSE(vorna.isEmpty());
    c.run.ecrireParametre(1, QStringLiteral("12345678901"));
    c.run.ecrireParametre(12, QStringLiteral("Dupont@Jean-Paul"));
    ASSERT_EQ(c.run.executerEntree(QStringLiteral("FSP"), {QStringLiteral("OKButton")}), 0)
        << c.trace().toStdString();
    EXPECT_EQ(c.run.fichier(QStringLiteral("B_CTA.REP")), QByteArray("ERR0000 \r\n"));
    c.anciensIntacts();
    EXPECT_FALSE(c.run.existe(QStringLiteral("B_COMPTA.REP")));
    EXPECT_FALSE(c.run.existe(QStringLiteral("EXPORT.TMP")));
    EXPECT_FALSE(c.run.existe(QStringLiteral("VORNA.EXP")));
    const QString id = c.id();
    const QString especes =
        c.sql(QStringLiteral("SELECT IdEnreg FROM PAIEMENTS WHERE ID = %1 AND Mode = 2").arg(id));
    ASSERT_FALSE(especes.isEmpty());
    // Every payment line accepted, the cash one as its mode's grouped line.
    const QStringList acceptees = c.lignes(QStringLiteral("VORNA_EXP.OK"));
    EXPECT_FALSE(c.run.existe(QStringLiteral("VORNA_EXP.RJT")));
    QFile appels(vorna + QStringLiteral("/APPELS.LOG"));
    ASSERT_TRUE(appels.open(QIODevice::ReadOnly));
    const QStringList a = QString::fromUtf8(appels.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(a.size(), 3) << a.join(u'\n').toStdString();
    for (const QString& appel : a)
        EXPECT_TRUE(appel.section(u'\t', 3).startsWith(QStringLiteral("DUPONT/JEAN PAUL/")))
            << appel.toStdString();
    ASSERT_EQ(acceptees.size(), 3) << acceptees.join(u'\n').toStdString();
    for (const QString& l : acceptees)
        EXPECT_TRUE(l.startsWith(QStringLiteral("PMT:DUPONT/JEAN PAUL/123456789|20010315|")))
            << l.toStdString();
    EXPECT_EQ(acceptees.filter(QStringLiteral("|4.90|ESP||4.90|Euro|DUPONT Jean/|")).size(), 1)
        << acceptees.join(u'\n').toStdString();
    // Each exported payment holds its export index.
    EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE ID = %1 AND IndexVorna GLOB "
                                   "'[0-9][0-9][0-9][0-9][0-9][0-9]'")
                        .arg(id)),
              QStringLiteral("3"));
}

// Vorna's folder, or the export journal EXPORT.TMP, replaced by a link to a
// file or folder of the practice user, or by a pipe, by another user who may
// write the folder above: nothing is read there, written there nor run from
// there, the box says why, and the payments wait for the next export.
TEST(PaiementsCabinet, DossierVornaOuJournalPlanteNEstPasSuivi) {
    struct Cas {
        const char* quoi;
        const char* boite;
    };
    const Cas cas[] = {
        {"dossier lie", "est un lien symbolique : paramétrez le dossier lui-même. Les paiements seront "
                        "exportés à la prochaine exportation."},
        {"journal lie",
         "EXPORT.TMP n'est pas un fichier ordinaire (lien, tube ou dossier) ; supprimez-le, les "
         "paiements seront exportés à la prochaine exportation."},
        {"journal tube",
         "EXPORT.TMP n'est pas un fichier ordinaire (lien, tube ou dossier) ; supprimez-le, les "
         "paiements seront exportés à la prochaine exportation."},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.quoi);
        Cabinet c("ModePmtPropose=3\r\n");
        ASSERT_TRUE(c.pret) << c.erreur.toStdString();
        if (!c.run.baseLocalePresente()) GTEST_SKIP() << "pas de base locale dans le dossier du programme";
        const QString vorna = c.run.installerVorna();
        ASSERT_FALSE(vorna.isEmpty());
        QTemporaryDir dehors;
        const QString victime = dehors.filePath(QStringLiteral("victime"));
        {
            QFile v(victime);
            ASSERT_TRUE(v.open(QIODevice::WriteOnly));
            v.write("PMT:pas un paiement\r\n");
        }
        const QString home = dehors.filePath(QStringLiteral("vhome"));
        const QString journal = c.run.cheminEchange(QStringLiteral("EXPORT.TMP"));
        if (QByteArray(k.quoi) == "dossier lie") {
            ASSERT_TRUE(QDir().rename(vorna, home));
            ASSERT_TRUE(QFile::link(home, vorna));
        } else if (QByteArray(k.quoi) == "journal lie") {
            ASSERT_TRUE(QFile::link(victime, journal));
        } else {
            ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0666), 0);
        }
        const auto dehorsListe = [&] {
            QStringList l;
            QDirIterator it(dehors.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                l << it.next();
            l.sort();
            return l;
        };
        const QStringList avant = dehorsListe();
        ASSERT_NE(
            c.run.executerEntree(QStringLiteral("FSP"), {QStringLiteral("OKButton"), QStringLiteral("OK")}),
            -1)
            << c.trace().toStdString();
        EXPECT_EQ(dehorsListe(), avant);
        QFile v(victime);
        ASSERT_TRUE(v.open(QIODevice::ReadOnly));
        EXPECT_EQ(v.readAll(), QByteArray("PMT:pas un paiement\r\n"));
        // Nothing handed to Vorna.
        EXPECT_FALSE(QFile::exists(vorna + QStringLiteral("/APPELS.LOG")));
        EXPECT_FALSE(QFile::exists(home + QStringLiteral("/APPELS.LOG")));
        const QString boites = c.run.journal().join(u'\n');
        EXPECT_TRUE(boites.contains(QString::fromUtf8(k.boite))) << boites.toStdString();
        // The plant is left as it was.
        struct stat st {};
        EXPECT_EQ(
            ::lstat(QFile::encodeName(QByteArray(k.quoi) == "dossier lie" ? vorna : journal).constData(),
                    &st),
            0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
    }
}

// The card part: the terminal server's debit at OK.
struct CarteCabinet : ::testing::Test {
    test::ServeurMonetique serveur;
    std::unique_ptr<Cabinet> c;
    void SetUp() override {
        if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
        c = std::make_unique<Cabinet>("ModePmtPropose=2\r\n");
        ASSERT_TRUE(c->pret) << c->erreur.toStdString();
        if (!c->run.baseLocalePresente()) GTEST_SKIP() << "pas de base locale dans le dossier du programme";
        ASSERT_TRUE(c->run.ecrireFichier(QStringLiteral("VORARA.INI"), "[CB]\r\nImprimerTicket=N\r\n"));
        c->run.ecrireParametre(55, QStringLiteral("2"));
        serveur.scenario(QStringLiteral("[Defaut]\r\nTicket=non\r\n"));
        parametresFSP = c->run.fichier(QStringLiteral("B_FSP.PAR"));
    }
    // One FSP run of the care sheet, as the host starts it again.
    QByteArray parametresFSP;
    int saisir(const QStringList& reponses) {
        QFile::remove(c->run.cheminEchange(QStringLiteral("B_COMPTA.REP")));
        EXPECT_TRUE(c->run.ecrireFichier(QStringLiteral("B_FSP.PAR"), parametresFSP));
        return c->run.executerEntree(QStringLiteral("FSP"), reponses);
    }
    void carteEnregistree() {
        EXPECT_EQ(c->run.fichier(QStringLiteral("B_CTA.REP")), QByteArray("ERR0000 \r\n"));
        c->anciensIntacts();
        EXPECT_EQ(c->paiementsRecette(),
                  QStringLiteral("99:161000:AMO 01/751/0001::0:01/751/0001/,"
                                 "99:20000:AMC 88123456 01/751/0001::0:01/751/0001/88123456,"
                                 "1:49000:DUPONT Jean::0:///"));
        const QStringList j = c->journal();
        ASSERT_EQ(j.size(), 4) << j.join(u'\n').toStdString();
        EXPECT_TRUE(j[3].contains(QStringLiteral("|4.90|E|CB|DUPONT Jean|||||0")));
        EXPECT_EQ(c->solde(), QStringLiteral("ERR0000 |00012:-3.50 E"));
    }
    // Runs `executer` while another workstation holds the receipts base,
    // until the run says its recording failed: then the base is let go.
    int receptesTenuesJusquAuPremierEchec(const std::function<int()>& executer) {
        test::AutreProcessus autre;
        EXPECT_TRUE(autre.prendre(c->run.cheminEchange(QStringLiteral("V_CTA3.MDB")),
                                  test::AutreProcessus::Verrou::Ecriture));
        std::atomic<bool> fin = false;
        std::thread guetteur([&] {
            const QDeadlineTimer delai(60000);
            while (!fin && !delai.hasExpired() &&
                   c->run.journal().filter(QStringLiteral("Problème d'enregistrement")).isEmpty())
                QThread::msleep(50);
            autre.relacher();
        });
        const int code = executer();
        fin = true;
        guetteur.join();
        return code;
    }
    // The debits the local base holds: "cents:state:receipt".
    QString debits() const {
        return test::lireSql(
            c->run.cheminEchange(QStringLiteral("v_data3.mdb")),
            QStringLiteral("SELECT group_concat(Centimes || ':' || Etat || ':' || (IdFsoin = %1), "
                           "',') FROM DEBITS_CB")
                .arg(c->id()));
    }
};

TEST_F(CarteCabinet, DebitFait) {
    ASSERT_EQ(c->run.executerEntree(QStringLiteral("FSP"),
                                    {QStringLiteral("OKButton"), QStringLiteral("OKButton")}),
              0)
        << c->trace().toStdString();
    const QStringList requetes = serveur.requetes();
    ASSERT_EQ(requetes.size(), 1) << c->trace().toStdString();
    // The card part only, in cents.
    EXPECT_EQ(requetes.first().section(u'\t', 2).mid(1, 8), QStringLiteral("00000490"));
    carteEnregistree();
    EXPECT_EQ(debits(), QStringLiteral("490:3:1"));
}

// The terminal debits 5,90 for the 4,90 due: what was debited is recorded
// for the patient file, the card line 5,90 and the 1,00 above the due as
// its trop percu; the debit is closed, never offered again nor asked twice.
TEST_F(CarteCabinet, DebitAuDelaDuDuEnregistreEnTropPercu) {
    serveur.scenario(QStringLiteral(
        "[Defaut]\r\nTicket=non\r\nResultat=00001000005904970100000001234123456781M978978\r\n"));
    const auto tropPercu = [this] {
        return c
            ->sql(QStringLiteral("SELECT IFNULL(SUM(TropPercu_E), 0) FROM DOSSIERS WHERE Dossier = '00012'"))
            .toLongLong();
    };
    const qint64 avant = tropPercu();
    ASSERT_EQ(saisir({QStringLiteral("OKButton"), QStringLiteral("OKButton"), QStringLiteral("OK"),
                      QStringLiteral("OK")}),
              0)
        << c->trace().toStdString();
    EXPECT_EQ(serveur.requetes().size(), 1) << c->trace().toStdString();
    EXPECT_EQ(c->run.fichier(QStringLiteral("B_PCB.REP")), pcb::succes("5.90", "E"));
    EXPECT_TRUE(c->trace().contains(QStringLiteral("Le terminal a débité 5,90 Euros au lieu des 4,90 Euros")))
        << c->trace().toStdString();
    EXPECT_TRUE(c->trace().contains(
        QStringLiteral("porté à 5,90 E ; l'excédent de 1,00 E est ajouté au trop perçu du dossier.")))
        << c->trace().toStdString();
    EXPECT_TRUE(c->paiementsRecette().endsWith(QStringLiteral(",1:59000:DUPONT Jean::0:///")))
        << c->paiementsRecette().toStdString();
    EXPECT_EQ(tropPercu() - avant, unites(100));
    EXPECT_EQ(c->sql(QStringLiteral("SELECT ResteDu_E FROM FSOINS WHERE ID = ") + c->id()),
              QStringLiteral("0"));
    EXPECT_EQ(debits(), QStringLiteral("590:3:1"));
}

// A terminal that debits more than the card payment asked, both kinds of
// terminal: FSP without a patient file, CTA with the file (its February
// item of 5,00) and CTA without one (another patient's item). What was
// debited is recorded at once: the card payment takes the debit, the
// excess is the file's trop percu, or is carried by that payment when no
// file keeps it; the debit is closed. The next payment is asked about no
// debit and makes its own request, one.
TEST_F(CarteCabinet, DebitAuDelaDuDuSansDossierOuEnCTA) {
    struct Cas {
        const char* nom;
        const char* commande;
        const char* debite; // what the terminal debits, "9.90"
        QStringList script;
        qint64 tropPercu; // added to file 00012's, in cents
        const char* texte;
    };
    const QStringList fin = {QStringLiteral("OKButton"), QStringLiteral("OKButton"), QStringLiteral("OK"),
                             QStringLiteral("OK")};
    const Cas cas[] = {
        {"FSP sans dossier", "FSP", "5.90", fin, 0,
         "Le paiement par carte de la liste est porté à 5,90 E ; l'excédent de 1,00 E est enregistré avec "
         "ce paiement"},
        {"CTA du dossier", "CTA", "9.90",
         QStringList{QStringLiteral("fpListImpayes_0=0\tbtPmt"), QStringLiteral("Non"),
                     QStringLiteral("OptModeRegl_1=true\tOKButton")} +
             fin,
         490,
         "Le paiement par carte des impayés est porté à 9,90 E ; l'excédent de 4,90 E est ajouté au trop "
         "perçu du dossier."},
        {"CTA sans dossier", "CTA", "9.90",
         QStringList{QStringLiteral("OptSelecListe_1=true\tfpListImpayes_1=0\tbtPmt"),
                     QStringLiteral("OptModeRegl_1=true\tOKButton")} +
             fin,
         0, "Le paiement par carte des impayés est porté à 9,90 E ; l'excédent de "},
    };
    ExecutionCarvonel& run = c->run;
    const QByteArray recettes = run.fichier(QStringLiteral("V_CTA3.MDB"));
    const QString locale = run.cheminEchange(QStringLiteral("v_data3.mdb"));
    const QByteArray localeDepart = run.fichier(QStringLiteral("v_data3.mdb"));
    const QString avant = c->sql(QStringLiteral("SELECT MAX(IdEnreg) FROM PAIEMENTS"));
    const auto tropPercu = [this] {
        return c
            ->sql(QStringLiteral("SELECT IFNULL(SUM(TropPercu_E), 0) FROM DOSSIERS WHERE Dossier = '00012'"))
            .toLongLong();
    };
    const qint64 tropPercuAvant = tropPercu();
    for (const int genre : {2, 1}) {
        ASSERT_TRUE(QDir().mkpath(run.windows() + QStringLiteral("terminal-acb")));
        QFile acb(run.windows() + QStringLiteral("terminal-acb/acbsante.ini"));
        ASSERT_TRUE(acb.open(QIODevice::WriteOnly | QIODevice::Truncate));
        acb.write(QStringLiteral("[FSECB]\r\nLiaison=%1\r\nImpression=1\r\nModem=1\r\n")
                      .arg(serveur.adresse())
                      .toUtf8());
        acb.close();
        // What reached the terminal: requests of the server, debits of the
        // ACBSante terminal.
        const auto demandes = [&] {
            return genre == 2 ? serveur.requetes().size()
                              : serveur.terminal().filter(QStringLiteral("DEBIT")).size();
        };
        for (const Cas& k : cas) {
            SCOPED_TRACE(std::string(k.nom) + (genre == 1 ? " (ACBSante)" : " (serveur)"));
            ASSERT_TRUE(run.ecrireFichier(QStringLiteral("V_CTA3.MDB"), recettes));
            ASSERT_TRUE(run.ecrireFichier(QStringLiteral("v_data3.mdb"), localeDepart));
            run.ecrireParametre(55, QString::number(genre));
            QFile::remove(run.cheminEchange(QStringLiteral("B_COMPTA.REP")));
            const QString debite = QString::fromLatin1(k.debite);
            const QString centimes = QString::number(qRound(debite.toDouble() * 100));
            serveur.scenario(QStringLiteral("[Defaut]\r\nTicket=non\r\nResultat=00001") +
                             centimes.rightJustified(8, u'0') +
                             QStringLiteral("4970100000001234123456781M978978\r\n[Terminal]\r\nMontant=") +
                             debite + QStringLiteral("\r\n"));
            const bool cta = QLatin1String(k.commande) == QLatin1String("CTA");
            if (cta) {
                ASSERT_TRUE(run.ecrireFichier(QStringLiteral("B_COMPTA.PAR"),
                                              k.tropPercu ? "\r\n\r\n12\r\n" : "\r\n\r\n0\r\n"));
            } else {
                ASSERT_TRUE(run.ecrireFichier(
                    QStringLiteral("B_FSP.PAR"),
                    QByteArray(parametresFSP).replace("NoDossierPatient=12", "NoDossierPatient=-1")));
            }
            const qsizetype d0 = demandes();
            ASSERT_EQ(run.executerEntree(QString::fromLatin1(k.commande), k.script), 0)
                << c->trace().toStdString();
            EXPECT_EQ(demandes(), d0 + 1) << c->trace().toStdString();
            EXPECT_EQ(run.fichier(QStringLiteral("B_CTA.REP")), QByteArray("ERR0000 \r\n"));
            EXPECT_TRUE(c->trace().contains(QString::fromUtf8(k.texte))) << c->trace().toStdString();
            EXPECT_FALSE(c->trace().contains(QStringLiteral("prochain paiement")))
                << c->trace().toStdString();
            // The card payment recorded is what was debited, on a receipt
            // left owing nothing.
            const QString carte = c->sql(
                QStringLiteral("SELECT group_concat(ID || ':' || Montant_E) FROM PAIEMENTS WHERE Mode = 1 "
                               "AND IdEnreg > %1")
                    .arg(avant));
            ASSERT_EQ(carte.section(u':', 1), QString::number(centimes.toLongLong() * 100))
                << carte.toStdString();
            EXPECT_EQ(c->sql(QStringLiteral("SELECT ResteDu_E FROM FSOINS WHERE ID = ") +
                             carte.section(u':', 0, 0)),
                      QStringLiteral("0"));
            EXPECT_EQ(tropPercu() - tropPercuAvant, unites(k.tropPercu));
            EXPECT_EQ(
                test::lireSql(locale, QStringLiteral("SELECT group_concat(Centimes || ':' || Etat) FROM "
                                                     "DEBITS_CB")),
                centimes + QStringLiteral(":3"));
            if (!cta) {
                EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), pcb::succes(k.debite, "E"));
            }
            // The next payment: the care sheet of another day, debited as
            // asked. No box about the earlier debit, one request.
            serveur.scenario(QStringLiteral("[Defaut]\r\nTicket=non\r\n"));
            const qsizetype journal = run.journal().size();
            ASSERT_EQ(saisir({QStringLiteral("OKButton"), QStringLiteral("OKButton")}), 0)
                << c->trace().toStdString();
            EXPECT_EQ(demandes(), d0 + 2) << c->trace().toStdString();
            EXPECT_TRUE(run.journal().mid(journal).filter(QStringLiteral("débitée de")).isEmpty())
                << c->trace().toStdString();
            EXPECT_EQ(
                test::lireSql(locale, QStringLiteral("SELECT group_concat(Centimes || ':' || Etat) FROM "
                                                     "DEBITS_CB")),
                centimes + QStringLiteral(":3,490:3"));
        }
    }
}

// A debit of this patient file done and recorded nowhere, offered at the
// window's opening: "Plus tard" (not checked yet) or its question dismissed
// leaves it possibly this payment's, already debited. OK asks again and,
// left so, sends no request and keeps the window open; taken on the user's
// word, it is recorded without a request.
TEST_F(CarteCabinet, PlusTardSurUnDebitFaitAucuneDemande) {
    ExecutionCarvonel& run = c->run;
    // The table made by a first payment; then the done debit, as a killed run
    // leaves it.
    ASSERT_EQ(saisir({QStringLiteral("OKButton"), QStringLiteral("OKButton")}), 0)
        << c->trace().toStdString();
    const QString locale = run.cheminEchange(QStringLiteral("v_data3.mdb"));
    ASSERT_TRUE(test::creerBase(
        locale,
        {QStringLiteral("DELETE FROM DEBITS_CB"),
         QStringLiteral("INSERT INTO DEBITS_CB (NoDebit, DateHeure, Commande, Centimes, Devise, Etat, "
                        "NoDossier, ReponseNonRemise, Operation) VALUES (7, '2001-03-15 10:00:00', "
                        "'FSP', 490, 1, 1, 12, 0, 1)")}));
    const QByteArray recettes = run.fichier(QStringLiteral("V_CTA3.MDB"));
    const QString cartes = c->sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE Mode = 1"));
    const qsizetype demandes = serveur.requetes().size();
    for (const QString& reponse : {QStringLiteral("Plus tard"), QStringLiteral("Fermer")}) {
        SCOPED_TRACE(reponse.toStdString());
        const qsizetype journal = run.journal().size();
        EXPECT_EQ(saisir({reponse, QStringLiteral("OKButton"), reponse, QStringLiteral("OK"),
                          QStringLiteral("btAnnuler"), QStringLiteral("Oui")}),
                  1)
            << c->trace().toStdString();
        const QStringList boites = run.journal().mid(journal);
        EXPECT_EQ(boites.filter(QStringLiteral("Est-il celui de ce paiement ?")).size(), 2)
            << c->trace().toStdString();
        EXPECT_EQ(boites.filter(QStringLiteral("aucune nouvelle demande n'est faite au terminal")).size(), 1)
            << c->trace().toStdString();
        EXPECT_EQ(serveur.requetes().size(), demandes);
        EXPECT_EQ(test::lireSql(locale, QStringLiteral("SELECT Centimes || ':' || Etat FROM DEBITS_CB")),
                  QStringLiteral("490:1"));
        EXPECT_EQ(c->sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE Mode = 1")), cartes);
    }
    ASSERT_TRUE(run.ecrireFichier(QStringLiteral("V_CTA3.MDB"), recettes));
    ASSERT_EQ(saisir({QStringLiteral("Oui"), QStringLiteral("OKButton")}), 0) << c->trace().toStdString();
    EXPECT_EQ(serveur.requetes().size(), demandes);
    EXPECT_EQ(test::lireSql(locale, QStringLiteral("SELECT Centimes || ':' || Etat FROM DEBITS_CB")),
              QStringLiteral("490:3"));
}

// The receipts base held by another workstation when OK records the card
// payment: the debit is done, the recording fails; OK again records the
// debit already made, without a second request.
TEST_F(CarteCabinet, EnregistrementEchoueApresLeDebitPuisOKDeNouveau) {
    const int code = receptesTenuesJusquAuPremierEchec([&] {
        return c->run.executerEntree(QStringLiteral("FSP"),
                                     {QStringLiteral("OKButton"), QStringLiteral("OKButton"),
                                      QStringLiteral("OK"), QStringLiteral("OKButton")});
    });
    ASSERT_EQ(code, 0) << c->trace().toStdString();
    EXPECT_EQ(serveur.requetes().size(), 1) << c->trace().toStdString();
    EXPECT_EQ(c->run.fichier(QStringLiteral("B_PCB.REP")), pcb::succes("4.90", "E"));
    carteEnregistree();
    EXPECT_EQ(debits(), QStringLiteral("490:3:1"));
}

// Cancelled after a debit whose recording failed: the question says the
// card was debited, and the debit is recorded with the receipt, nothing
// left due.
TEST_F(CarteCabinet, AnnulationApresLeDebitLEnregistre) {
    const int code = receptesTenuesJusquAuPremierEchec([&] {
        return c->run.executerEntree(QStringLiteral("FSP"),
                                     {QStringLiteral("OKButton"), QStringLiteral("OKButton"),
                                      QStringLiteral("OK"), QStringLiteral("btAnnuler"),
                                      QStringLiteral("Oui")});
    });
    // The payment entry is abandoned: its answer is an ERR line, exit code 1.
    ASSERT_EQ(code, 1) << c->trace().toStdString();
    EXPECT_EQ(serveur.requetes().size(), 1) << c->trace().toStdString();
    const QStringList question = c->run.journal().filter(QStringLiteral("Voulez-vous vraiment annuler"));
    ASSERT_EQ(question.size(), 1) << c->trace().toStdString();
    EXPECT_TRUE(question.first().contains(
        QStringLiteral("La carte bancaire du patient a déjà été débitée de 4,90 E.")))
        << question.first().toStdString();
    c->anciensIntacts();
    EXPECT_EQ(c->paiementsRecette(),
              QStringLiteral("99:161000:AMO 01/751/0001::0:01/751/0001/,"
                             "99:20000:AMC 88123456 01/751/0001::0:01/751/0001/88123456,"
                             "1:49000:DUPONT Jean::0:///"));
    EXPECT_EQ(c->sql(QStringLiteral("SELECT ResteDu_E FROM FSOINS WHERE ID = ") + c->id()),
              QStringLiteral("0"));
    EXPECT_EQ(debits(), QStringLiteral("490:3:1"));
}

// Refused: option 0 of the choice brings the window back, nothing
// recorded; OK again, refused again, option 1 records the payment anyway.
TEST_F(CarteCabinet, DebitRefuseRetourPuisEnregistre) {
    serveur.scenario(QStringLiteral("[Defaut]\r\nStatut=3\r\nTicket=non\r\n"));
    const QStringList refus = {QStringLiteral("OKButton"), QStringLiteral("OKButton"),
                               QStringLiteral("btAnnuler"), QStringLiteral("Oui")};
    ASSERT_EQ(c->run.executerEntree(QStringLiteral("FSP"),
                                    refus + QStringList{QStringLiteral("Option_0=true\tbt_Ok")} + refus +
                                        QStringList{QStringLiteral("Option_1=true\tbt_Ok")}),
              0)
        << c->trace().toStdString();
    EXPECT_EQ(serveur.requetes().size(), 2) << c->trace().toStdString() << "\n"
                                            << c->run.sortieErreur().toStdString() << "\n"
                                            << c->run.fichier(QStringLiteral("B_CTA.REP")).toStdString();
    carteEnregistree();
}

// A run killed after the debit, then the next FSP run of that care sheet:
// a debit noted done is offered, taken on the user's word and recorded
// without a new request; a debit
// noted asked is checked by the user first (here: not done), then asked.
// Either way one debit at the server, one card payment stored.
TEST_F(CarteCabinet, RunTueApresLeDebitPuisNouvelleSaisie) {
    struct Cas {
        const char* nom;
        const char* scenario;
        arrets::PointTerminal point;
        const char* etat;    // the record the kill leaves
        QStringList reprise; // the next run's answers
        const char* boite;   // a text of its first box
    };
    const Cas cas[] = {
        // Killed while the card window shows its result: the debit is done
        // and noted, nothing recorded.
        {"après le débit noté",
         "[Defaut]\r\nTicket=non\r\n",
         {arrets::Repere::Resultat, 300},
         "490:1:0",
         {QStringLiteral("Oui"), QStringLiteral("OKButton")},
         "Est-il celui de ce paiement ?"},
        // Killed while the terminal works: asked, no answer; the terminal
        // shows nothing done.
        {"avant la réponse",
         "[Defaut]\r\nTicket=non\r\nPause=400\r\n",
         {arrets::Repere::Demande, 0},
         "490:0:0",
         {QStringLiteral("Non"), QStringLiteral("OKButton"), QStringLiteral("OKButton")},
         "Ce débit a-t-il été effectué ?"},
    };
    ExecutionCarvonel& run = c->run;
    const QByteArray recettes = run.fichier(QStringLiteral("V_CTA3.MDB"));
    const QByteArray locale = run.fichier(QStringLiteral("v_data3.mdb"));
    const QString pid = run.cheminEchange(QStringLiteral("carvonel.pid"));
    const QString idDepart = c->id();
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        ASSERT_TRUE(run.ecrireFichier(QStringLiteral("V_CTA3.MDB"), recettes));
        ASSERT_TRUE(run.ecrireFichier(QStringLiteral("v_data3.mdb"), locale));
        serveur.scenario(QString::fromUtf8(k.scenario));
        const qsizetype resultats = serveur.resultats().size();
        run.envelopper(arrets::EnveloppePid(pid));
        ASSERT_TRUE(arrets::TuerAuPoint(serveur, pid, k.point, [&] {
            saisir({QStringLiteral("OKButton"), QStringLiteral("OKButton")});
        }));
        run.envelopper({});
        EXPECT_EQ(debits(), QString::fromUtf8(k.etat));
        EXPECT_EQ(
            c->sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE Mode = 1 AND ID > %1").arg(idDepart)),
            QStringLiteral("0"));
        const qsizetype journal = run.journal().size();
        ASSERT_EQ(saisir(k.reprise), 0) << c->trace().toStdString();
        EXPECT_TRUE(run.journal().mid(journal).join(u'\n').contains(QString::fromUtf8(k.boite)))
            << c->trace().toStdString();
        EXPECT_EQ(serveur.resultats().size(), resultats + 1) << c->trace().toStdString();
        carteEnregistree();
        EXPECT_TRUE(debits().endsWith(QStringLiteral("490:3:1"))) << debits().toStdString();
    }
}

// Killed around the terminal's answer, at times taken from the server's
// own log (from the start, the request, or the result sent), each run from
// the same bases: a debit the server made is never left with nothing
// anywhere. A request the server received has its record; a record noted
// done (1) or closed (3), a success answer or a card payment stored have
// the server's debit; a debit the server made is noted done, or still
// noted asked (killed before its answer was noted: the next run asks the
// user). The next FSP run then ends with one debit and one card payment.
TEST_F(CarteCabinet, ArretAutourDeLaReponseDuTerminal) {
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    ExecutionCarvonel& run = c->run;
    const QString recettes = run.cheminEchange(QStringLiteral("V_CTA3.MDB"));
    const QString locale = run.cheminEchange(QStringLiteral("v_data3.mdb"));
    const QByteArray depart = run.fichier(QStringLiteral("V_CTA3.MDB"));
    const QString idDepart = c->id();
    const QString pid = run.cheminEchange(QStringLiteral("carvonel.pid"));
    const QStringList script = {QStringLiteral("OKButton"), QStringLiteral("OKButton")};
    // Each point from the same bases.
    QByteArray localeDepart;
    const auto repartir = [&] {
        QFile::remove(recettes + QStringLiteral("-journal"));
        QFile::remove(locale + QStringLiteral("-journal"));
        EXPECT_TRUE(run.ecrireFichier(QStringLiteral("V_CTA3.MDB"), depart));
        if (!localeDepart.isEmpty()) {
            EXPECT_TRUE(run.ecrireFichier(QStringLiteral("v_data3.mdb"), localeDepart));
        }
    };
    // A journal a kill left on a base is played back before it is read.
    const auto lire = [](const QString& base, const QString& requete) {
        test::creerBase(base, {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")});
        return test::lireSql(base, requete);
    };
    const auto etats = [&] {
        return lire(locale, QStringLiteral("SELECT group_concat(Centimes || ':' || Etat, ',') FROM "
                                           "(SELECT * FROM DEBITS_CB ORDER BY NoDebit)"))
            .split(u',', Qt::SkipEmptyParts);
    };
    const auto cartes = [&] {
        return lire(recettes,
                    QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE Mode = 1 AND ID > %1").arg(idDepart))
            .toInt();
    };
    // A first run makes the record's table; the timed one from the same bases.
    run.envelopper(arrets::EnveloppePid(pid));
    saisir(script);
    localeDepart = run.fichier(QStringLiteral("v_data3.mdb"));
    repartir();
    const int avantDemande = arrets::DelaiAvantDemande(serveur, pid, [&] { saisir(script); });
    ASSERT_GT(avantDemande, 0) << c->trace().toStdString();
    carteEnregistree();
    const QList<arrets::PointTerminal> points =
        arrets::PointsTerminal(arrets::NombrePoints(8), avantDemande, 1500, graine);
    std::cout << "[ arrêts ] FSP : " << points.size() << " points, demande à " << avantDemande << " ms, "
              << test::TexteGraine(graine) << std::endl;
    int apresResultat = 0;
    int inconnus = 0;
    for (const arrets::PointTerminal& p : points) {
        SCOPED_TRACE(arrets::TextePoint(p));
        repartir();
        const qsizetype avant = etats().size();
        QFile::remove(run.cheminEchange(QStringLiteral("B_PCB.REP")));
        const qsizetype demandes = serveur.requetes().size();
        const qsizetype resultats = serveur.resultats().size();
        const bool tue = arrets::TuerAuPoint(serveur, pid, p, [&] { saisir(script); });
        const QStringList d = etats();
        const bool demande = serveur.requetes().size() > demandes;
        const bool fait = serveur.resultats().size() > resultats;
        const int stockes = cartes();
        const QString etat = d.size() > avant ? d.last().section(u':', 1) : QStringLiteral("-");
        const bool succesEcrit = run.fichier(QStringLiteral("B_PCB.REP")) == pcb::succes("4.90", "E");
        apresResultat += fait;
        std::cout << "[ arrêts ] FSP : " << arrets::TextePoint(p) << (tue ? "" : " (fini avant)")
                  << ", demandé " << demande << ", débité " << fait << ", état " << etat.toStdString()
                  << ", paiement " << stockes << std::endl;
        EXPECT_LE(d.size(), avant + 1);
        EXPECT_LE(stockes, 1);
        if (demande) {
            EXPECT_EQ(d.size(), avant + 1) << d.join(u',').toStdString();
        }
        if (stockes > 0 || succesEcrit || etat == u"1" || etat == u"3") {
            EXPECT_TRUE(fait);
        }
        if (stockes > 0) {
            EXPECT_EQ(etat, QStringLiteral("3"));
        }
        if (fait) {
            ASSERT_EQ(d.size(), avant + 1);
            EXPECT_EQ(d.last().section(u':', 0, 0), QStringLiteral("490"));
            EXPECT_TRUE(etat == u"0" || etat == u"1" || etat == u"3") << etat.toStdString();
            // Noted asked only, nothing told: killed between the result and
            // its answer (the answer written and not yet noted tells it).
            inconnus += etat == u"0" && !succesEcrit;
        }
        if (stockes > 0) continue;
        // The next run of the care sheet.
        QStringList reprise;
        const bool ouvert = etat == u"0" || etat == u"1";
        // Its question dismissed at the opening answers nothing: asked
        // again at OK, before any request.
        if (ouvert) reprise << QStringLiteral("Échap") << QStringLiteral("OKButton");
        // Said done, the amount the terminal shows is typed.
        if (etat == u"0")
            reprise << (fait ? QStringList{QStringLiteral("Oui"), QStringLiteral("4,90")}
                             : QStringList{QStringLiteral("Non")});
        // Done and noted: taken on the user's word, who sees it is this one.
        if (etat == u"1") reprise << QStringLiteral("Oui");
        if (!ouvert) reprise << QStringLiteral("OKButton");
        if (!fait) reprise << QStringLiteral("OKButton");
        saisir(reprise);
        EXPECT_EQ(serveur.resultats().size(), resultats + 1) << c->trace().toStdString();
        EXPECT_EQ(cartes(), 1) << c->trace().toStdString();
        const QStringList apres = etats();
        ASSERT_FALSE(apres.isEmpty());
        EXPECT_EQ(apres.last(), QStringLiteral("490:3"));
        EXPECT_EQ(apres.filter(QRegularExpression(QStringLiteral(":[01]$"))), QStringList());
    }
    run.envelopper({});
    std::cout << "[ arrêts ] FSP : " << apresResultat << " arrêt(s) après le résultat envoyé, dont "
              << inconnus << " sans réponse ni débit noté (à vérifier au terminal), sur " << points.size()
              << std::endl;
}

} // namespace
