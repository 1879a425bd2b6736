// Whole runs of the third-party follow-up ("VIR") and of the activity
// statistics ("STA", "STA#1") through the test console, over a receipts
// base of both currencies (third-party payments of several funds and
// insurers, electronic and manual receipts): B_VIR.PAR line by line and
// VORARA.INI's MODE 1, the list printed in the natural order (v_vir) and
// in another (v_vir2); the statistics in both displays with their list of
// care printed, and nothing printed over an empty base. Every print goes
// through the tests' print server.
#include "ExecutionCarvonel.h"
#include "foundation/Nombres.h"
#include "receipts/BaseRecettes.h"
#include "support/AutreProcessus.h"
#include "support/BaseTemporaire.h"
#include "support/Pdf.h"
#include "support/ServeurCups.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Receipts 1 to 400 over February and March 2026 (patient files 00001 to
// 00020, the last twenty manual: series-entered, no care sheet), two acts
// each; one third-party payment each, regimes 01 and 02, caisses 891 and
// 751, the receipts of five of the files with an insurer's share besides.
QByteArray BaseSuivi(bool vide = false) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(kFichierBaseRecettes);
    if (!QFile::copy(QStringLiteral(CARVONEL_PROGDIR "/V_CTA3.MDB"), chemin)) return {};
    QFile::setPermissions(chemin, QFile::ReadOwner | QFile::WriteOwner);
    if (!vide &&
        !test::creerBase(
            chemin,
            {QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                 "INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, NumFSE, Nom, Prenom, RangGem, NumSS, "
                 "Monnaie, "
                 "Honoraires, Honoraires_E) SELECT i, printf('%05d', 1 + i % 20), date('2026-02-01', '+' || "
                 "(i % "
                 "42) || ' days'), 'C+K 2', CASE WHEN i > 380 THEN '000000000' ELSE printf('%09d', i) END, "
                 "'PATIENT' || (1 + i % 20), 'PRENOM', CASE WHEN i > 380 THEN 99 ELSE 0 END, "
                 "'1' || printf('%012d', 1 + i % 20), 'E', 150000, 230000 FROM n"),
             QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 799) "
                 "INSERT INTO FSOINS_ACTES (ID_FSOINS, CODE_ACTE, DATE_EXEC, COEFF_ACTE, MONTANT_ACTE) "
                 "SELECT 1 + i / 2, CASE WHEN i % 2 = 0 THEN 'C' ELSE 'K' END, "
                 "date('2026-02-01', '+' || (((i / 2) + 1) % 42) || ' days'), 1000000, 115000 FROM n"),
             QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                 "INSERT INTO PAIEMENTS (IdEnreg, ID, Date, Monnaie, Montant, Montant_E, Mode, NomPayeur, "
                 "Regime, "
                 "Caisse, Centre, Mutuelle) SELECT i, i, '2026-03-14', CASE WHEN i % 3 = 0 THEN 'F' ELSE "
                 "'E' END, (100 + i) * 10000, (100 + i) * 10000, 99, 'CPAM ' || (i % 2), "
                 "printf('%02d', 1 + i % 2), CASE WHEN i % 2 = 0 THEN '891' ELSE '751' END, '0001', '' "
                 "FROM n"),
             QStringLiteral(
                 "INSERT INTO PAIEMENTS (IdEnreg, ID, Date, Monnaie, Montant, Montant_E, Mode, NomPayeur, "
                 "Regime, Caisse, Centre, Mutuelle) SELECT 100000 + ID, ID, '2026-03-14', 'E', 10000, 10000, "
                 "99, "
                 "'MUTUELLE DU PORT', '', '', '', 'MUT1' FROM FSOINS WHERE Dossier <= '00005'"),
             QStringLiteral(
                 "INSERT INTO PAIEMENTS (IdEnreg, ID, Date, Monnaie, Montant, Montant_E, Mode, NomPayeur) "
                 "SELECT 200000 + ID, ID, '2026-03-14', 'E', 50000, 50000, 0, 'PATIENT' FROM FSOINS")}))
        return {};
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct SuiviRun : ::testing::Test {
    LecteurDemo lecteur;
    ExecutionCarvonel run;
    test::ServeurCups serveur;

    QString sql(const QString& requete) const {
        return test::lireSql(run.cheminEchange(kFichierBaseRecettes), requete);
    }
    QString journal() const { return run.journal().join(u'\n'); }
    // A console entry, "#1" when asked.
    int entree(const QString& code, bool option, const QStringList& script) {
        return run.executerEntree(code, script, kDateDemo, option);
    }
    // The text printed by one run, empty when nothing came.
    QString imprime() {
        const auto pdf = serveur.attendreSortie();
        return pdf ? test::textePdf(*pdf) : QString();
    }
    // The receipts base with those rows besides; the list of care printed
    // on the default printer.
    bool baseStatistiques(const QStringList& instructions) {
        run.ecrireParametre(64, QString());
        return run.ecrireFichier(kFichierBaseRecettes, BaseSuivi()) &&
               test::creerBase(run.cheminEchange(kFichierBaseRecettes), instructions);
    }
    // Receipt 503 of patient file 7 (C x1 at 25,00, K x2 at 9,50, AMI x1,5
    // at 4,73) in a base that still holds an earlier text of the
    // statistics' saved query.
    bool baseRequeteAncienne() {
        return baseStatistiques(
            {QStringLiteral(
                 "INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, NumFSE, Nom, Prenom, RangGem, "
                 "Monnaie, Honoraires, Honoraires_E) VALUES (503, '00007', '2026-03-12', 'C+2K', "
                 "'000000503', 'DEUXACTES', 'Euro', 1, 'E', 2278750, 345000)"),
             QStringLiteral(
                 "INSERT INTO FSOINS_ACTES (ID_FSOINS, CODE_ACTE, DATE_EXEC, COEFF_ACTE, MONTANT_ACTE) "
                 "VALUES (503, 'C', '2026-03-12', 1000000, 250000), (503, 'K', '2026-03-12', 2000000, "
                 "95000), (503, 'AMI', '2026-03-12', 1500000, 47300)"),
             // An earlier text: through a union the stored values read as units.
             QStringLiteral("DROP VIEW RqListeSoins"),
             QStringLiteral(
                 "CREATE VIEW RqListeSoins AS SELECT FSOINS.*, FSOINS.Nom || ' ' || FSOINS.Prenom AS "
                 "Patient, FSOINS_ACTES.CODE_ACTE, FSOINS_ACTES.DATE_EXEC, FSOINS_ACTES.COEFF_ACTE, "
                 "FSOINS_ACTES.MONTANT_ACTE, 1 AS Detail, '' AS MonnaieRecette FROM FSOINS JOIN "
                 "FSOINS_ACTES ON FSOINS_ACTES.ID_FSOINS = FSOINS.ID UNION ALL SELECT FSOINS.*, "
                 "FSOINS.Nom, NULL, NULL, NULL, NULL, 0, FSOINS.Monnaie FROM FSOINS")});
    }
    Montant somme(const QString& colonne, const QString& condition) const {
        return Montant::depuisDixMilliemes(
            sql(QStringLiteral(
                    "SELECT coalesce(SUM(P.%1), 0) FROM PAIEMENTS P JOIN FSOINS F ON F.ID = P.ID WHERE "
                    "P.Mode = 99 AND F.DateFS >= '2026-02-01' AND F.DateFS <= '2026-03-15' AND ")
                    .arg(colonne) +
                condition)
                .toLongLong());
    }
};

} // namespace

TEST_F(SuiviRun, TiersPayantsParLignesDeBVIR) {
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    ASSERT_TRUE(run.ecrireFichier(kFichierBaseRecettes, BaseSuivi()));
    run.ecrireParametre(64, QString());
    run.ecrireParametre(7, QStringLiteral("DOCTEUR MARTIN"));
    struct Cas {
        const char* nom;
        QByteArray par;     // B_VIR.PAR
        QByteArray ini;     // VORARA.INI of the exchange directory
        QString tri;        // the script's sort, empty for the natural order
        QString condition;  // the rows expected
        QStringList textes; // in the print
    };
    const Cas cas[] = {
        {"dossier et période",
         "00012\r\n01/02/2026\r\n15/03/2026\r\n",
         "",
         QString(),
         QStringLiteral("F.Dossier = '00012'"),
         {QStringLiteral("Dossier : 00012"), QStringLiteral("entre le 01/02/2026 et le 15/03/2026")}},
        {"régime, trié par montant",
         "\r\n01/02/2026\r\n15/03/2026\r\n01\r\n",
         "",
         QStringLiteral("cbTri=Montant\tcbOrdreTri=Décroissant"),
         QStringLiteral("P.Regime = '01'"),
         {QStringLiteral("(TRIÉS)"), QStringLiteral("Régime : 01, Caisse : Toutes")}},
        {"caisse et centre",
         "\r\n01/02/2026\r\n15/03/2026\r\n\r\n751\r\n0001\r\n",
         "",
         QString(),
         QStringLiteral("P.Caisse = '751' AND P.Centre = '0001'"),
         {QStringLiteral("Caisse : 751, Centre : 0001")}},
        {"mutuelle",
         "\r\n01/02/2026\r\n15/03/2026\r\n\r\n\r\n\r\nMUT1\r\n",
         "",
         QStringLiteral("cbTri=Patient"),
         QStringLiteral("P.Mutuelle = 'MUT1'"),
         {QStringLiteral("Mutuelle : MUT1"), QStringLiteral("MUTUELLE DU PORT")}},
        {"régime inconnu",
         "\r\n01/02/2026\r\n15/03/2026\r\nInconnus\r\n",
         "",
         QString(),
         QStringLiteral("P.Regime = ''"),
         {QStringLiteral("Régime : Inconnus")}},
        {"régime avec une apostrophe",
         "\r\n01/02/2026\r\n15/03/2026\r\n01' OR '1'='1\r\n",
         "",
         QString(),
         QStringLiteral("1"),
         {QStringLiteral("Régime : Tous")}},
        {"MODE 1",
         "\r\n01/02/2026\r\n15/03/2026\r\n01\r\n",
         "[DIVERS]\r\nMODE=1\r\n",
         QString(),
         QStringLiteral("1"),
         {QStringLiteral("Régime : Tous")}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_TRUE(run.ecrireFichier(QStringLiteral("B_VIR.PAR"), c.par));
        if (c.ini.isEmpty())
            QFile::remove(run.cheminEchange(QStringLiteral("VORARA.INI")));
        else
            ASSERT_TRUE(run.ecrireFichier(QStringLiteral("VORARA.INI"), c.ini));
        serveur.viderSortie();
        // The search first: a line acts as soon as the window shows.
        const QStringList script = {(c.tri.isEmpty() ? QString() : c.tri + u'\t') +
                                        QStringLiteral("Bouton_Recherche"),
                                    QStringLiteral("btImprimer"), QStringLiteral("bt_quit")};
        ASSERT_EQ(entree(QStringLiteral("VIR"), false, script), 0) << journal().toStdString();
        const QString texte = imprime();
        ASSERT_FALSE(texte.isEmpty()) << journal().toStdString();
        const QString nombre =
            sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS P JOIN FSOINS F ON F.ID = P.ID "
                               "WHERE P.Mode = 99 AND F.DateFS >= '2026-02-01' AND "
                               "F.DateFS <= '2026-03-15' AND ") +
                c.condition);
        EXPECT_TRUE(texte.contains(nombre + QStringLiteral(" tiers payant(s)")))
            << texte.right(500).toStdString();
        const Montant euros =
            somme(QStringLiteral("Montant_E"), c.condition + QStringLiteral(" AND P.Monnaie = 'E'"));
        const Montant francs =
            somme(QStringLiteral("Montant"), c.condition + QStringLiteral(" AND P.Monnaie <> 'E'"));
        EXPECT_TRUE(texte.contains(FormatMontantGroupe(euros))) << texte.right(500).toStdString();
        EXPECT_TRUE(texte.contains(FormatMontantGroupe(francs))) << texte.right(500).toStdString();
        EXPECT_TRUE(texte.contains(QStringLiteral("DOCTEUR MARTIN")));
        // The print's text as pdftotext lays it out: runs of blanks kept
        // only between columns.
        for (const QString& t : c.textes)
            EXPECT_TRUE(texte.contains(t)) << t.toStdString() << "\n" << texte.left(800).toStdString();
    }
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM PMT_HPT_VIR")), QStringLiteral("0"));
}

TEST_F(SuiviRun, StatistiquesDesDeuxAffichages) {
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    ASSERT_TRUE(baseStatistiques(
        {QStringLiteral("INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, NumFSE, Nom, Prenom, RangGem, "
                        "Monnaie, Honoraires, Honoraires_E) VALUES (501, '00007', '2026-03-10', 'C', "
                        "'000000501', 'SANSACTE', 'Luc', 1, 'E', 150000, 230000), (502, '00007', "
                        "'2026-03-11', 'V', '000000000', 'MARTIN Pa', 'ul', 99, 'E', 150000, 230000)"),
         // Two receipts of two acts each, C x1 at 25,00 and K x2 at 9,50,
         // one in euros and one in francs.
         QStringLiteral("INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, NumFSE, Nom, Prenom, RangGem, "
                        "Monnaie, Honoraires, Honoraires_E) VALUES (503, '00007', '2026-03-12', 'C+2K', "
                        "'000000503', 'DEUXACTES', 'Euro', 1, 'E', 2278750, 345000), (504, '00007', "
                        "'2026-03-13', 'C+2K', '000000504', 'DEUXACTES', 'Franc', 1, 'F', 2278750, 345000)"),
         QStringLiteral(
             "INSERT INTO FSOINS_ACTES (ID_FSOINS, CODE_ACTE, DATE_EXEC, COEFF_ACTE, MONTANT_ACTE) "
             "VALUES (503, 'C', '2026-03-12', 1000000, 250000), (503, 'K', '2026-03-12', 2000000, "
             "95000), (504, 'C', '2026-03-13', 1000000, 250000), (504, 'K', '2026-03-13', "
             "2000000, 95000)")}));
    const QString criteres = QStringLiteral("DateDeb=01/03/2026\ttxtNumDossier=7\tBouton_Recherche");
    // STA: the detailed display, the acts of patient file 00007 in March.
    serveur.viderSortie();
    ASSERT_EQ(entree(QStringLiteral("STA"), false,
                     {criteres, QStringLiteral("btImprimeListe"), QStringLiteral("bt_quit")}),
              0)
        << journal().toStdString();
    QString texte = imprime();
    // Each act's code, coefficient and amount as stored, in both currencies;
    // each receipt's fees in its own.
    for (const char* ligne :
         {"12/03/2026 C 1 25,00", "12/03/2026 K 2 9,50", "13/03/2026 C 1 25,00", "13/03/2026 K 2 9,50",
          "DEUXACTES Euro C+2K 34,50 E", "DEUXACTES Franc C+2K 227,88 F"})
        EXPECT_TRUE(texte.simplified().contains(QString::fromUtf8(ligne))) << ligne << "\n"
                                                                           << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("1000000"))) << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("000,00"))) << texte.toStdString();
    const QString actesMars = sql(QStringLiteral(
        "SELECT COUNT(*) FROM FSOINS_ACTES A JOIN FSOINS F ON F.ID = A.ID_FSOINS WHERE F.Dossier = '00007' "
        "AND A.DATE_EXEC >= '2026-03-01' AND A.DATE_EXEC <= '2026-03-15'"));
    EXPECT_TRUE(texte.contains(QStringLiteral("LISTE DES SOINS"))) << journal().toStdString();
    EXPECT_TRUE(texte.contains(actesMars + QStringLiteral(" acte(s)"))) << texte.right(300).toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("PATIENT7 PRENOM")));
    EXPECT_FALSE(texte.contains(QStringLiteral("PATIENT8 PRENOM")));

    // STA#1: the classic display, the receipts of that file in March.
    serveur.viderSortie();
    ASSERT_EQ(entree(QStringLiteral("STA"), true,
                     {criteres, QStringLiteral("cmdModeAffichage"), QStringLiteral("btImprimeListe"),
                      QStringLiteral("bt_quit")}),
              0)
        << journal().toStdString();
    texte = imprime();
    // Every receipt the screen lists, those recorded without act rows (a
    // care sheet's payment validation, a series' label cut over its two
    // names) included, one line each.
    const QString recettes = sql(
        QStringLiteral("SELECT COUNT(*) FROM FSOINS WHERE Dossier = '00007' AND Cotation <> '' AND DateFS >= "
                       "'2026-03-01' AND DateFS <= '2026-03-15'"));
    EXPECT_TRUE(texte.contains(recettes + QStringLiteral(" recette(s)"))) << texte.right(300).toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("SANSACTE Luc"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("MARTIN Paul"))) << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("MARTIN Pa ul")));

    EXPECT_TRUE(texte.simplified().contains(QStringLiteral("DEUXACTES Franc C+2K 227,88 F")))
        << texte.toStdString();
    EXPECT_TRUE(texte.simplified().contains(QStringLiteral("DEUXACTES Euro C+2K 34,50 E")));

    // The paper is the list the screen shows: the patient-file box changed
    // or emptied after the search prints the search's acts.
    for (const QString& boite : {QStringLiteral("txtNumDossier=8\tbtImprimeListe"),
                                 QStringLiteral("txtNumDossier=\tbtImprimeListe")}) {
        serveur.viderSortie();
        ASSERT_EQ(entree(QStringLiteral("STA"), false, {criteres, boite, QStringLiteral("bt_quit")}), 0)
            << journal().toStdString();
        texte = imprime();
        EXPECT_TRUE(texte.contains(actesMars + QStringLiteral(" acte(s)"))) << texte.right(300).toStdString();
        EXPECT_TRUE(texte.contains(QStringLiteral("PATIENT7 PRENOM"))) << journal().toStdString();
        EXPECT_FALSE(texte.contains(QStringLiteral("PATIENT8 PRENOM")));
        EXPECT_FALSE(texte.contains(QStringLiteral("PATIENT1 PRENOM")));
        EXPECT_FALSE(journal().contains(QStringLiteral("Impression de la liste"))) << journal().toStdString();
    }

    // The whole period in each display: the pages announced are the pages
    // printed (a receipt's header above its acts in the detailed one).
    for (const bool classique : {false, true}) {
        SCOPED_TRACE(classique ? "classique" : "détaillé");
        serveur.viderSortie();
        QStringList script = {QStringLiteral("DateDeb=01/02/2026\tDateFin=31/03/2026\tBouton_Recherche")};
        if (classique) script << QStringLiteral("cmdModeAffichage");
        script << QStringLiteral("btImprimeListe") << QStringLiteral("Oui") << QStringLiteral("bt_quit");
        ASSERT_EQ(entree(QStringLiteral("STA"), classique, script), 0) << journal().toStdString();
        // The run's own question, the last of the journal.
        QString pages;
        QRegularExpressionMatchIterator questions =
            QRegularExpression(QStringLiteral("Impression de la liste \\((\\d+) pages\\) \\?"))
                .globalMatch(journal());
        while (questions.hasNext())
            pages = questions.next().captured(1);
        ASSERT_FALSE(pages.isEmpty()) << journal().toStdString();
        if (classique) {
            EXPECT_EQ(pages, QStringLiteral("7"));
        }
        texte = imprime();
        EXPECT_TRUE(texte.contains(QStringLiteral("Page %1 / %1").arg(pages)))
            << texte.right(300).toStdString();
        EXPECT_FALSE(texte.contains(QStringLiteral("Page %1 ").arg(pages.toInt() + 1)));
    }

    // An empty base: nothing to print, the button disabled.
    ASSERT_TRUE(run.ecrireFichier(kFichierBaseRecettes, BaseSuivi(true)));
    serveur.viderSortie();
    ASSERT_EQ(
        entree(QStringLiteral("STA"), false, {QStringLiteral("btImprimeListe"), QStringLiteral("bt_quit")}),
        0)
        << journal().toStdString();
    EXPECT_FALSE(serveur.attendreSortie().has_value());
}

// A base that still holds an older text of the statistics' saved query:
// the print renews it and shows each act's code, coefficient (written as
// the screen writes it) and amount as stored.
TEST_F(SuiviRun, StatistiquesRequeteAncienneRenouvelee) {
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    ASSERT_TRUE(baseRequeteAncienne());

    serveur.viderSortie();
    ASSERT_EQ(entree(QStringLiteral("STA"), false,
                     {QStringLiteral("DateDeb=01/03/2026\ttxtNumDossier=7\tBouton_Recherche"),
                      QStringLiteral("btImprimeListe"), QStringLiteral("bt_quit")}),
              0)
        << journal().toStdString();
    const QString texte = imprime().simplified();
    // The coefficient written as the screen writes it.
    for (const char* ligne : {"12/03/2026 C 1 25,00", "12/03/2026 K 2 9,50", "12/03/2026 AMI 1,5 4,73"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(ligne))) << ligne << "\n" << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("000,00"))) << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("1.5"))) << texte.toStdString();
}

// The same older query while another workstation holds the receipts
// base for writing all through the run: the query cannot be renewed, so
// the print stops and says why; it never goes through the older text. Let
// go, the next print is right.
TEST_F(SuiviRun, StatistiquesRequeteAncienneBaseTenueParUnAutrePoste) {
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    ASSERT_TRUE(baseRequeteAncienne());

    const QStringList script = {QStringLiteral("DateDeb=01/03/2026\ttxtNumDossier=7\tBouton_Recherche"),
                                QStringLiteral("btImprimeListe"), QStringLiteral("bt_quit")};
    serveur.viderSortie();
    const int travaux = serveur.travauxRecus();
    {
        test::AutreProcessus autre;
        ASSERT_TRUE(
            autre.prendre(run.cheminEchange(kFichierBaseRecettes), test::AutreProcessus::Verrou::Ecriture));
        ASSERT_EQ(entree(QStringLiteral("STA"), false, script), 0) << journal().toStdString();
    }
    // The run has ended: a job it sent would be counted.
    EXPECT_EQ(serveur.travauxRecus(), travaux);
    EXPECT_TRUE(journal().contains(QStringLiteral("verrouillé par un autre utilisateur")))
        << journal().toStdString();

    serveur.viderSortie();
    ASSERT_EQ(entree(QStringLiteral("STA"), false, script), 0) << journal().toStdString();
    const QString texte = imprime().simplified();
    for (const char* ligne : {"12/03/2026 C 1 25,00", "12/03/2026 K 2 9,50"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(ligne))) << ligne << "\n" << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("000,00"))) << texte.toStdString();
}

// A patient file longer than the box is kept as read: it names no other
// file (cut to "12345", it would list and print that patient's payment).
// VIR and STA end when their script runs out, as every other window does.
TEST_F(SuiviRun, DossierTropLongEtFenetresQuiFinissent) {
    ASSERT_TRUE(run.ecrireFichier(kFichierBaseRecettes, BaseSuivi()));
    ASSERT_TRUE(test::creerBase(
        run.cheminEchange(kFichierBaseRecettes),
        {QStringLiteral("INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, NumFSE, Nom, Prenom, RangGem, "
                        "Monnaie, Honoraires, Honoraires_E) VALUES (600, '12345', '2026-03-10', 'C', "
                        "'000000600', 'AUTRE', 'Patient', 1, 'E', 150000, 230000)"),
         QStringLiteral(
             "INSERT INTO PAIEMENTS (IdEnreg, ID, Date, Monnaie, Montant, Montant_E, Mode, NomPayeur, "
             "Regime, Caisse, Centre, Mutuelle) VALUES (600, 600, '2026-03-14', 'E', 20000, 20000, "
             "99, 'CPAM 9', '01', '751', '0001', '')")}));
    run.ecrireParametre(64, QString());
    ASSERT_TRUE(run.ecrireFichier(QStringLiteral("B_VIR.PAR"), "123456\r\n01/02/2026\r\n15/03/2026\r\n"));
    const bool cups = serveur.demarre();
    if (cups) serveur.viderSortie();
    EXPECT_EQ(entree(QStringLiteral("VIR"), false, {QStringLiteral("btImprimer")}), 0)
        << journal().toStdString();
    if (cups) {
        const QString texte = imprime();
        EXPECT_FALSE(texte.contains(QStringLiteral("AUTRE"))) << texte.toStdString();
        EXPECT_FALSE(texte.contains(QStringLiteral("Dossier : 12345"))) << texte.toStdString();
    }
    EXPECT_EQ(entree(QStringLiteral("STA"), false, {}), 0) << journal().toStdString();
    EXPECT_EQ(entree(QStringLiteral("STA"), true, {}), 0) << journal().toStdString();
}
