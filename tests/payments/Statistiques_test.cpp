// The activity statistics' logic: the act table counted from cotations and
// act codes, the three counters, the act details' percentages, the chart's
// sixteen columns with "Autres", and the lines of both displays read from a
// small receipts base (patient file, period, cotation-less receipts left
// out, a stop at a pause); a year busier than 32,767 acts.
#include "receipts/BaseRecettesTest.h"

#include "foundation/Nombres.h"
#include "payments/Statistiques.h"

namespace {

using namespace statistiques;

// Entries go in as given, in the order listed and with no merging, so a code written twice would
// make two entries. Each starts with marque at false.
TableActes table(std::initializer_list<std::pair<const char*, std::int64_t>> codes) {
    TableActes t;
    for (const auto& [code, n] : codes)
        t.append({QString::fromLatin1(code), n, false});
    return t;
}

// Flattens the columns to "label value" pairs, so one string comparison checks labels, values and
// order together. No column at all gives an empty string, which is what the "vide" case expects.
QString texte(const QList<ColonneGraphique>& colonnes) {
    QStringList r;
    for (const ColonneGraphique& c : colonnes)
        r << c.libelle + u' ' + QString::number(c.valeur);
    return r.join(QStringLiteral(", "));
}

TEST(Statistiques, CompterActesParElement) {
    struct Cas {
        const char* cotation;
        const char* attendu; // code=occurrences, in the order met
        std::int64_t consultations, visites, autres;
    };
    // In "2C" the leading digit is neither part of the code nor a multiplier: one C. "12" holds no
    // letters, yet it still makes one entry with an empty code, counted in "autres". Case is
    // ignored, so c is C, while CS and VS are codes of their own and fall in "autres". IK and the
    // other codes of the fifth case leave no entry at all, and the gap between two plus signs adds
    // nothing.
    const Cas cas[] = {
        {"C+V+K 10+IK 5", "C=1 V=1 K=1", 1, 1, 1},
        {"2C", "C=1", 1, 0, 0},
        {"CS+c+VS", "CS=1 C=1 VS=1", 1, 0, 2},
        {"12", "=1", 0, 0, 1},
        {"ID+IF+IFA+IKS+IKM", "", 0, 0, 0},
        {"AMI 4 + + AMI 1,5 + K20/2", "AMI=2 K=1", 0, 0, 3},
        {"", "", 0, 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.cotation);
        TableActes t;
        CompterActes(t, QString::fromLatin1(c.cotation));
        QStringList lu;
        for (const EntreeActe& e : t)
            lu << e.code + u'=' + QString::number(e.occurrences);
        EXPECT_EQ(lu.join(u' '), QString::fromLatin1(c.attendu));
        // The counters are taken from the table just filled, so they add up occurrences and not
        // entries: AMI met twice and K once give 3 in "autres".
        const Compteurs n = CompterCategories(t);
        EXPECT_EQ(n.consultations, c.consultations);
        EXPECT_EQ(n.visites, c.visites);
        EXPECT_EQ(n.autres, c.autres);
    }
}

// The counts are chosen so that one entry (40,000 C), a sum of small entries (20 codes of 2,000)
// and the total all pass what 16 bits can hold.
TEST(Statistiques, UneAnneeChargeNeDebordePas) {
    TableActes t;
    for (int i = 0; i < 40000; ++i)
        CompterActes(t, QStringLiteral("C+V"));
    // These codes are appended straight to the table, since the parser is not what is tested here.
    // With C and V they make 22 entries, more than the chart has columns.
    for (int i = 0; i < 20; ++i)
        t.append({QStringLiteral("Z%1").arg(QChar(u'A' + i)), 2000, false});
    const Compteurs n = CompterCategories(t);
    EXPECT_EQ(n.consultations, 40000);
    EXPECT_EQ(n.autres, 40000);
    EXPECT_EQ(n.total(), 120000);
    const auto colonnes = ColonnesGraphique(t);
    // C and V take two columns, thirteen other codes one each, and the last is "Autres". That
    // leaves 20 - 13 = 7 codes of 2,000 acts in it, hence 14,000.
    ASSERT_EQ(colonnes.size(), 16);
    EXPECT_EQ(colonnes.first().valeur, 40000);
    // "Autres": the fourteenth of the others and the six left.
    EXPECT_EQ(colonnes.last().libelle, QStringLiteral("Autres"));
    EXPECT_EQ(colonnes.last().valeur, 14000);
}

TEST(Statistiques, ColonnesDuGraphique) {
    struct Cas {
        const char* nom;
        TableActes actes;
        QString attendu;
    };
    // Counts run from 100 down to 81. With neither C nor V, fifteen codes keep a column and the
    // last five are summed: 85 + 84 + 83 + 82 + 81 = 415.
    TableActes vingt;
    for (int i = 0; i < 20; ++i)
        vingt.append({QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0')), 100 - i, false});
    // C and V come first whatever their counts and their place in the table, here 2 and 1 against
    // 50. Thirteen B codes follow, and "Autres" gathers what remains, K included: 37 + 36 + 3 =
    // 76.
    TableActes dixHuit = table({{"K", 3}, {"V", 1}, {"C", 2}});
    for (int i = 0; i < 15; ++i)
        dixHuit.append({QStringLiteral("B%1").arg(i, 2, 10, QLatin1Char('0')), 50 - i, false});
    // Sixteen codes are the limit that still fits: each has its own column and "Autres" does not
    // appear. The counts rise along the table, so the expected order is its exact reverse.
    TableActes seize;
    for (int i = 0; i < 16; ++i)
        seize.append({QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')), i + 1, false});
    // The array is not const because the loop below writes to the entries' marks. In the first
    // case K and AMI both stand at 5, and K stays ahead as in the table, where alphabetical order
    // would put AMI first.
    Cas cas[] = {
        {"C et V d'abord, K avant AMI à égalité", table({{"C", 3}, {"V", 2}, {"K", 5}, {"AMI", 5}, {"Z", 1}}),
         QStringLiteral("C 3, V 2, K 5, AMI 5, Z 1")},
        {"sans C ni V", table({{"Z", 1}, {"K", 5}, {"AMI", 7}}), QStringLiteral("AMI 7, K 5, Z 1")},
        {"vingt codes", vingt,
         QStringLiteral("A00 100, A01 99, A02 98, A03 97, A04 96, A05 95, A06 94, A07 93, A08 92, A09 91, "
                        "A10 90, A11 89, A12 88, A13 87, A14 86, Autres 415")},
        {"dix-huit codes dont C et V", dixHuit,
         QStringLiteral("C 2, V 1, B00 50, B01 49, B02 48, B03 47, B04 46, B05 45, B06 44, B07 43, B08 42, "
                        "B09 41, B10 40, B11 39, B12 38, Autres 76")},
        {"seize codes", seize,
         QStringLiteral("S15 16, S14 15, S13 14, S12 13, S11 12, S10 11, S09 10, S08 9, S07 8, S06 7, S05 6, "
                        "S04 5, S03 4, S02 3, S01 2, S00 1")},
        {"vide", {}, QString()},
    };
    for (Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Marks left by an earlier opening are cleared.
        for (EntreeActe& e : c.actes)
            e.marque = true;
        EXPECT_EQ(texte(ColonnesGraphique(c.actes)), c.attendu);
    }
}

TEST(Statistiques, DetailDesActes) {
    // Each share is taken on the sum of the occurrences, here 4, and written with one decimal and
    // a comma. The lines keep the order of the table.
    const auto lignes = DetailActes(table({{"C", 1}, {"V", 1}, {"K", 2}}));
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_EQ(lignes[0].pourcentage, QStringLiteral("25,0"));
    EXPECT_EQ(lignes[2].pourcentage, QStringLiteral("50,0"));
    EXPECT_EQ(DetailActes(table({{"C", 1}, {"K", 2}}))[0].pourcentage, QStringLiteral("33,3"));
    // 2 out of 3 is 66.66…, so this case tells rounding from truncation, which would give 66,6.
    EXPECT_EQ(DetailActes(table({{"C", 2}, {"K", 1}}))[0].pourcentage, QStringLiteral("66,7"));
    // The total is zero here: the share must come out as 0,0 and not as the result of a division
    // by zero.
    EXPECT_EQ(DetailActes(table({{"C", 0}}))[0].pourcentage, QStringLiteral("0,0"));
}

// The pages of the printed list as its layout lays them out: 59 lines fit
// on the first page under the report's header, 62 on the others, and the
// report's footer (8 mm) follows the last line, on a page of its own when
// it does not fit; a receipt's header (5 mm) above its acts in the
// detailed display.
TEST(Statistiques, PagesDImpression) {
    // Builds n receipts that all have the same number of act lines, the form PagesImpression
    // takes: one element per receipt.
    const auto recettes = [](qsizetype n, std::int64_t lignes) { return QList<std::int64_t>(n, lignes); };
    // The classic cases sit on both sides of each page limit. 57 lines leave room for the footer,
    // 58 do not. Two pages hold 59 + 62 = 121 lines, so 119 still leave room for the footer and
    // 120 do not. 382 lines fill six pages (59 + 5 x 62 = 369) and put 13 on a seventh. In the
    // detailed display the header takes room too, so a single receipt fits on one page with 56
    // lines and no longer with 57.
    const struct {
        std::int32_t mode;
        QList<std::int64_t> lignes;
        std::int64_t pages;
    } cas[] = {
        {kAffichageClassique, {}, 1},
        {kAffichageClassique, recettes(57, 1), 1},
        {kAffichageClassique, recettes(58, 1), 2}, // the footer alone on page 2
        {kAffichageClassique, recettes(60, 1), 2},
        {kAffichageClassique, recettes(119, 1), 2},
        {kAffichageClassique, recettes(120, 1), 3},
        {kAffichageClassique, recettes(382, 1), 7},
        // 382 receipts of one act: a header and a line each, 14 pages where
        // one line a receipt would announce 7.
        {kAffichageDetaille, recettes(382, 1), 14},
        {kAffichageDetaille, recettes(1, 56), 1},
        {kAffichageDetaille, recettes(1, 57), 2},
        {kAffichageDetaille, recettes(400, 2), 21},
    };
    for (const auto& c : cas)
        EXPECT_EQ(PagesImpression(c.mode, c.lignes), c.pages) << c.mode << " " << c.lignes.size();
}

// Each test gets a new fixture, hence its own poste, and inserts the receipts it needs.
struct ListeStatistiques : ::testing::Test {
    test::PosteRecettes poste;

    // The receipt's id also goes into the name, so a line can be traced back to its receipt.
    // Amounts are stored in ten-thousandths: 1000000 reads 100,00 F and 230000 reads 23,00 E. The
    // two differ on purpose, to show which column a line was read from.
    void recette(int id, const char* dossier, const char* date, const char* cotation, const char* numFSE,
                 int rangGem = 0, const char* monnaie = "E") {
        poste.executer(
            QStringLiteral("INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, NumFSE, Nom, Prenom, "
                           "RangGem, Monnaie, Honoraires, Honoraires_E) VALUES (%1, '%2', '%3', '%4', "
                           "'%5', 'NOM%1', 'PRENOM', %6, '%7', 1000000, 230000)")
                .arg(id)
                .arg(QString::fromLatin1(dossier), QString::fromLatin1(date), QString::fromLatin1(cotation),
                     QString::fromLatin1(numFSE))
                .arg(rangGem)
                .arg(QString::fromLatin1(monnaie)));
    }
    // The date is the act's own and may differ from its receipt's. Coefficient and amount are in
    // ten-thousandths as well: 1000000 is a coefficient of 1, and the default amount reads 15,00.
    void acte(int id, const char* code, const char* date, const char* montant = "150000") {
        poste.executer(
            QStringLiteral("INSERT INTO FSOINS_ACTES (ID_FSOINS, CODE_ACTE, DATE_EXEC, COEFF_ACTE, "
                           "MONTANT_ACTE) VALUES (%1, '%2', '%3', 1000000, %4)")
                .arg(id)
                .arg(QString::fromLatin1(code), QString::fromLatin1(date), QString::fromLatin1(montant)));
    }
    // The period is always March 2001, so a test places a row inside or outside it by its date
    // alone. An empty dossier means every patient file, and an empty pause means the load is never
    // stopped.
    Liste charger(std::int32_t mode, const QString& dossier = {}, const std::function<bool()>& pause = {}) {
        Criteres c;
        c.mode = mode;
        c.dossier = dossier;
        c.debut = QDate(2001, 3, 1);
        c.fin = QDate(2001, 3, 31);
        Liste l;
        // Success is expected from a load stopped by pause too: a stop is not an error.
        EXPECT_TRUE(RemplirListeActes(poste.recettes, poste.bases, poste.requete, *poste.ihm, c, l, pause));
        return l;
    }
};

TEST_F(ListeStatistiques, LesDeuxAffichages) {
    recette(1, "00012", "2001-03-02", "C+K 10+IK 5", "123456789");
    acte(1, "C", "2001-03-02");
    acte(1, "K", "2001-03-03");
    acte(1, "IK", "2001-03-04");
    recette(2, "00013", "2001-03-01", "V", "000000000", 99, "F");
    acte(2, "V", "2001-02-28"); // before the period: not in the detailed display
    recette(3, "00012", "2001-03-05", "", "1");
    acte(3, "C", "2001-03-05"); // no cotation: never listed
    // Dated after the period, and without any act, so neither display can show it.
    recette(4, "00012", "2001-04-05", "C", "2");

    const Liste classique = charger(kAffichageClassique);
    // Receipts 1 and 2 remain. They come by date, so receipt 2, of 1 March, is first although it
    // was inserted later.
    ASSERT_EQ(classique.lignes.size(), 2);
    EXPECT_EQ(
        classique.lignes[0],
        (Ligne{QStringLiteral("20010301"), QStringLiteral("01/03/2001"), QStringLiteral("NOM2PRENOM"),
               QStringLiteral("V"), QStringLiteral("100,00 F"), QStringLiteral("Acte Hors FSE"), QString()}));
    // The currency of the receipt picks the column: Honoraires_E here, Honoraires for the line in
    // francs above.
    EXPECT_EQ(classique.lignes[1][4], QStringLiteral("23,00 E"));
    EXPECT_EQ(classique.lignes[1][2], QStringLiteral("NOM1 PRENOM"));
    // In the classic display the acts come from the cotations: C and K from receipt 1, V from
    // receipt 2. IK is not counted.
    const Compteurs c = CompterCategories(classique.actes);
    EXPECT_EQ(c.consultations, 1);
    EXPECT_EQ(c.visites, 1);
    EXPECT_EQ(c.autres, 1);

    const Liste detaillee = charger(kAffichageDetaille);
    // The three acts of receipt 1. Receipt 2 is dated in March, but this display tests the date of
    // the act, and its V was done in February.
    ASSERT_EQ(detaillee.lignes.size(), 3);
    // The sort key carries the date of the act, 3 March, and not that of its receipt, 2 March.
    EXPECT_EQ(detaillee.lignes[1][0], QStringLiteral("20010303"));
    EXPECT_EQ(detaillee.lignes[1][3], QStringLiteral("K"));
    EXPECT_EQ(detaillee.lignes[1][5], QStringLiteral("15,00 E"));
    EXPECT_EQ(detaillee.lignes[1][6], QStringLiteral("123456789"));
    // IK has a line of its own in this display but still does not enter the counts, hence 2 for
    // three lines.
    EXPECT_EQ(CompterCategories(detaillee.actes).total(), 2);

    EXPECT_EQ(charger(kAffichageClassique, QStringLiteral("00013")).lignes.size(), 1);
    // A patient file is a bound value: a quote selects nothing.
    EXPECT_EQ(charger(kAffichageClassique, QStringLiteral("0' OR '1'='1")).lignes.size(), 0);
}

// What the paper holds, read from the base with the list's criteria: each
// receipt's acts of the period (detailed), each receipt once (classic), in
// the report's order; and the saved query the report reads gives each
// act's coefficient and amount as stored values, not bare numbers.
TEST_F(ListeStatistiques, CeQueLaListeImprimee) {
    recette(1, "00012", "2001-03-05", "C+K 10", "123456789");
    acte(1, "C", "2001-03-05", "250000");
    acte(1, "K", "2001-03-06", "95000");
    acte(1, "K", "2001-04-06"); // after the period
    recette(2, "00013", "2001-03-01", "V", "000000000");
    acte(2, "V", "2001-03-01");
    recette(3, "00012", "2001-03-02", "", "1"); // no cotation: never printed
    acte(3, "C", "2001-03-02");
    Criteres c;
    c.debut = QDate(2001, 3, 1);
    c.fin = QDate(2001, 3, 31);
    c.mode = kAffichageDetaille;
    // c is captured by reference, so each call reads the criteria as they stand at that moment,
    // after the changes made between the checks.
    const auto lignes = [&] {
        QList<std::int64_t> l;
        EXPECT_TRUE(LignesImpression(poste.bases, c, l).ok());
        return l;
    };
    // One number per receipt, by receipt date: receipt 2 with its V, then receipt 1 with C and the
    // K of March.
    EXPECT_EQ(lignes(), (QList<std::int64_t>{1, 2}));
    c.dossier = QStringLiteral("00012");
    // This file also holds receipt 3, which stays out for want of a cotation even though it has an
    // act.
    EXPECT_EQ(lignes(), (QList<std::int64_t>{2}));
    c.mode = kAffichageClassique;
    c.dossier.clear();
    // A receipt counts for one line in the classic display, however many acts it has.
    EXPECT_EQ(lignes(), (QList<std::int64_t>{1, 1}));

    // Moves K away from the coefficient that acte() gives every act, so that the value read back
    // can be told from C's.
    poste.executer(QStringLiteral("UPDATE FSOINS_ACTES SET COEFF_ACTE = 2000000 WHERE CODE_ACTE = 'K'"));
    // The view is rebuilt from RequeteListeSoins(), so the rows read below come from that text.
    poste.executer(QStringLiteral("DROP VIEW RqListeSoins"));
    ASSERT_TRUE(
        poste.bases.BaseCompta.creerRequete(QStringLiteral("RqListeSoins"), RequeteListeSoins()).ok());
    db::Recordset rs;
    ASSERT_TRUE(
        poste.bases.BaseCompta
            .ouvrirRequete(QStringLiteral("SELECT CODE_ACTE, COEFF_ACTE, MONTANT_ACTE, Patient FROM "
                                          "RqListeSoins WHERE Detail = 1 AND ID = 1 ORDER BY DATE_EXEC"),
                           {}, rs, db::TypeRecordset::Snapshot)
            .ok());
    QStringList lues;
    for (; rs.courant(); rs.suivant())
        lues << rs.champ(0).texte() + u' ' + rs.champ(1).taux().texte() + u' ' +
                    FormatMontant2(rs.champ(2).montant()) + u' ' + rs.champ(3).texte();
    // The view itself has no period: the K of April, with the default 15,00, is there as well. The
    // report's criteria have to leave it out.
    EXPECT_EQ(lues,
              (QStringList{QStringLiteral("C 1 25,00 NOM1 PRENOM"), QStringLiteral("K 2 9,50 NOM1 PRENOM"),
                           QStringLiteral("K 2 15,00 NOM1 PRENOM")}));
    ASSERT_TRUE(poste.bases.BaseCompta
                    .ouvrirRequete(QStringLiteral("SELECT COUNT(*) FROM RqListeSoins WHERE Detail = 0"), {},
                                   rs, db::TypeRecordset::Snapshot)
                    .ok());
    // Detail = 0 gives one row per receipt. Receipt 3, without a cotation, is absent here too.
    EXPECT_EQ(rs.champ(0).entier(), 2);
}

TEST_F(ListeStatistiques, UnArretGardeLesLignesLues) {
    recette(1, "00012", "2001-03-02", "C", "1");
    // A single statement makes 41,000 acts, i running from 0 to 40,999: even numbers give C and
    // odd ones V, so 20,500 of each. All fall inside the period.
    poste.executer(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 40999) "
                       "INSERT INTO FSOINS_ACTES (ID_FSOINS, CODE_ACTE, DATE_EXEC, COEFF_ACTE, "
                       "MONTANT_ACTE) SELECT 1, CASE WHEN i % 2 = 0 THEN 'C' ELSE 'V' END, "
                       "'2001-03-10', 1000000, 10000 FROM n"));
    int pauses = 0;
    const Liste arretee = charger(kAffichageDetaille, {}, [&] { return ++pauses == 3; });
    // The third call of pause stops the load at 300 lines, that is, one call per hundred lines.
    // What was read before the stop is kept.
    EXPECT_EQ(arretee.lignes.size(), 300);
    // The act table stops with the lines, so the counters match what is displayed.
    EXPECT_EQ(CompterCategories(arretee.actes).total(), 300);
    // A whole load past 32,767 acts.
    const Liste toute = charger(kAffichageDetaille);
    EXPECT_EQ(CompterCategories(toute.actes).consultations, 20500);
    EXPECT_EQ(CompterCategories(toute.actes).visites, 20500);
}

} // namespace
