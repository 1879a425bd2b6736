// Whole runs of the receipts journal through the test console's entry
// "JNR", over a receipts base of both currencies (payments of every mode,
// manual and electronic receipts, receipts outside the convention): each
// kind of payment and currency printed, with and without names, through
// the tests' print server; the totals printed are those of the base, and
// another workstation's rows of the work table are neither printed nor
// touched.
#include "ExecutionCarvonel.h"
#include "foundation/Nombres.h"
#include "receipts/BaseRecettes.h"
#include "support/BaseTemporaire.h"
#include "support/Pdf.h"
#include "support/ServeurCups.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Receipts 1 to 12 (the even ones outside the convention, the last three
// manual, series-entered with RangGem 99), 3000 payments since February.
QByteArray BaseJournal() {
    // Returns the finished base as bytes because the temporary directory and the file in it are
    // deleted when this function ends. An empty array stands for a failure at any step, so the
    // caller must check for it before using the result.
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(kFichierBaseRecettes);
    if (!QFile::copy(QStringLiteral(CARVONEL_PROGDIR "/V_CTA3.MDB"), chemin)) return {};
    // QFile::copy also copies the permissions, so a read-only template would give a copy that the
    // inserts below could not write to.
    QFile::setPermissions(chemin, QFile::ReadOwner | QFile::WriteOwner);
    // The modulos spread the payments evenly: within any 24 consecutive values of i, each of the
    // eight modes meets each remainder of i % 3 exactly once, one franc row for two euro rows.
    // Dates run from 1 February to 14 March (41 days later), so all 3000 rows fall inside the
    // period tested. For i = 0 the row is a franc payment of mode 0 on receipt 1, with 656000 in
    // Montant and 100000 in Montant_E. Changing a modulo changes the counts and which modes meet
    // the even receipts.
    if (!test::creerBase(
            chemin,
            {QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12) "
                 "INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, NumFSE, Nom, Prenom, RangGem, "
                 "HorsConvention) SELECT i, printf('%05d', i), '2026-02-01', 'C', "
                 "CASE WHEN i > 9 THEN '000000000' ELSE printf('%09d', i) END, "
                 "'PATIENT' || i, CASE WHEN i > 9 THEN 'SERIE' ELSE 'PRENOM' END, "
                 "CASE WHEN i > 9 THEN 99 ELSE 0 END, CASE WHEN i % 2 = 0 THEN -1 ELSE 0 END FROM n"),
             QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) "
                 "INSERT INTO PAIEMENTS (IdEnreg, ID, Date, Monnaie, Montant, Montant_E, Mode, NomPayeur) "
                 "SELECT i + 1, 1 + i % 12, date('2026-02-01', '+' || (i % 42) || ' days'), "
                 "CASE WHEN i % 3 = 0 THEN 'F' ELSE 'E' END, (100 + i % 5000) * 6560, "
                 "(100 + i % 5000) * 1000, CASE i % 8 WHEN 0 THEN 0 WHEN 1 THEN 1 WHEN 2 THEN 2 "
                 "WHEN 3 THEN 3 WHEN 4 THEN 4 WHEN 5 THEN 50 WHEN 6 THEN 99 ELSE 100 END, "
                 "'PAYEUR ' || i FROM n"),
             QStringLiteral("INSERT INTO JOURNAL (NomPatient, Montant, Monnaie, Edition) "
                            "VALUES ('AUTRE POSTE', 123456789, 'E', 'autre-poste')")}))
        return {};
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Expected figures and printed figures come from the same file: sql() reads the base in the run's
// exchange directory, the one the program opens, so nothing is compared with constants worked out
// by hand.
struct JournalRun : ::testing::Test {
    LecteurDemo lecteur;
    ExecutionCarvonel run;
    QString sql(const QString& requete) const {
        return test::lireSql(run.cheminEchange(kFichierBaseRecettes), requete);
    }
    QString journal() const { return run.journal().join(u'\n'); }
};

} // namespace

TEST_F(JournalRun, ChaqueTypeEtMonnaieImprime) {
    test::ServeurCups serveur;
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    const QByteArray base = BaseJournal();
    ASSERT_FALSE(base.isEmpty());
    // Written once for the seven runs below and not restored between them, so whatever one run
    // leaves in the work table is still there for the check after the loop.
    ASSERT_TRUE(run.ecrireFichier(kFichierBaseRecettes, base));
    run.ecrireParametre(64, QString());
    run.ecrireParametre(7, QStringLiteral("DOCTEUR MARTIN"));

    // type and monnaie are typed into the window, condition selects the same payments in SQL, and
    // titre is the heading expected before the dates. type and titre hold accents and are decoded
    // as UTF-8; monnaie and condition must stay plain ASCII, being read as Latin-1.
    struct Cas {
        const char* type;
        const char* monnaie;
        const char* condition;
        const char* titre;
        bool noms;
    };
    // The two general choices differ: "Tous" leaves out mode 3 alone, while "Tous sauf Tiers
    // Payants" also leaves out 50, 99 and 100.
    const Cas cas[] = {
        {"Tous sauf Tiers Payants", "Euro", "Mode IN (0, 1, 2, 4)", "Recettes encaissées du", true},
        {"Tous", "Franc", "Mode <> 3", "Recettes du", false},
        {"Chèque", "Euro", "Mode = 0", "Recettes 'Chèque' du", true},
        {"Carte bancaire", "Franc", "Mode = 1", "Recettes 'Carte bancaire' du", false},
        {"Espèces", "Euro", "Mode = 2", "Recettes 'Espèces' du", true},
        {"Virement", "Euro", "Mode = 4", "Recettes 'Virement' du", false},
        {"Tiers Payant", "Franc", "Mode = 99", "Recettes 'Tiers Payant' du", true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.type);
        const bool euro = QString::fromLatin1(c.monnaie) == u"Euro";
        // The text ends its currency test with "P." so that each condition, which starts with a
        // column name, applies to the payments table. The LEFT JOIN would keep a payment that has
        // no receipt, so such a row would still count in the total.
        const QString dans =
            QStringLiteral(" FROM PAIEMENTS P LEFT JOIN FSOINS F ON F.ID = P.ID WHERE P.Monnaie ") +
            (euro ? QStringLiteral("= 'E'") : QStringLiteral("<> 'E'")) + QStringLiteral(" AND P.") +
            QString::fromLatin1(c.condition) +
            QStringLiteral(" AND P.Date >= '2026-02-01' AND P.Date <= '2026-03-15'");
        const QString colonne = euro ? QStringLiteral("P.Montant_E") : QStringLiteral("P.Montant");
        // Amounts are stored as whole ten-thousandths: 656000 is 65.60 francs and 100000 is 10.00
        // euros. Summing integers keeps the expected total exact.
        const Montant total = Montant::depuisDixMilliemes(
            sql(QStringLiteral("SELECT SUM(") + colonne + u')' + dans).toLongLong());
        // Without coalesce the sum would be NULL where no row qualifies, which happens here: mode
        // 0 needs an even i, hence an odd receipt number, and only even receipts are outside the
        // convention. Mode 1 is the reverse, so for card payments this figure equals the total.
        const Montant horsConv = Montant::depuisDixMilliemes(sql(QStringLiteral("SELECT coalesce(SUM(") +
                                                                 colonne + QStringLiteral("), 0)") + dans +
                                                                 QStringLiteral(" AND F.HorsConvention <> 0"))
                                                                 .toLongLong());
        // Euro payments of modes 0, 1, 2 and 4 make 8 rows in every 24, so 1000 in all; franc card
        // payments make 1 in 24, so 125.
        const QString nombre = sql(QStringLiteral("SELECT COUNT(*)") + dans);

        // Clears the previous case's document, otherwise the wait below could pick it up and check
        // it against this case's figures.
        serveur.viderSortie();
        // Each string is one step of the script, its fields separated by tabs and ending with the
        // button pressed: search, print with or without names, then close. Only the start date is
        // given; the heading checked below shows the end date the window used.
        ASSERT_EQ(
            run.executerEntree(QStringLiteral("JNR"),
                               {QStringLiteral("DateDeb=01/02/2026\tcbTypePaiement=") +
                                    QString::fromUtf8(c.type) + QStringLiteral("\tcbMonnaie=") +
                                    QString::fromLatin1(c.monnaie) + QStringLiteral("\tbtRechercher"),
                                c.noms ? QStringLiteral("mnu_Imp_std") : QStringLiteral("mnu_Imp_SansNom"),
                                QStringLiteral("btFermer")},
                               kDateDemo),
            0)
            << journal().toStdString();
        const auto pdf = serveur.attendreSortie();
        ASSERT_TRUE(pdf.has_value()) << journal().toStdString();
        const QString texte = test::textePdf(*pdf);
        EXPECT_TRUE(texte.contains(QString::fromUtf8(c.titre) + QStringLiteral(" 01/02/2026 au 15/03/2026")))
            << texte.left(600).toStdString();
        EXPECT_TRUE(texte.contains(QStringLiteral("Montants en ") +
                                   (euro ? QStringLiteral("Euros") : QStringLiteral("Francs"))));
        EXPECT_TRUE(texte.contains(nombre + QStringLiteral(" paiement(s)")))
            << texte.right(400).toStdString();
        EXPECT_TRUE(texte.contains(FormatMontantGroupe(total))) << texte.right(400).toStdString();
        EXPECT_TRUE(texte.contains(FormatMontantGroupe(horsConv))) << texte.right(400).toStdString();
        // Every payment has its receipt: the names, or none.
        EXPECT_EQ(texte.contains(QStringLiteral(" PRENOM")), c.noms);
        EXPECT_FALSE(texte.contains(QStringLiteral("AUTRE POSTE")));
    }
    // The exact match leaves no room for another Edition value: a row left behind by any of the
    // seven runs under its own Edition would lengthen the list.
    EXPECT_EQ(sql(QStringLiteral("SELECT group_concat(Edition) FROM JOURNAL")),
              QStringLiteral("autre-poste"));
}
