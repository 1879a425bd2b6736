// The third-party follow-up's logic over a small receipts base: B_VIR.PAR
// read (defaults, dates, swap, no regular file), the criteria of the
// choice lists and their conditions (a quote in a host's regime selects
// nothing), the rows, the sort keys and the merged cells of the natural
// order, the totals per currency, and the run's own rows of PMT_HPT_VIR.
#include "receipts/BaseRecettesTest.h"

#include "foundation/Cp1252.h"
#include "payments/SuiviTiersPayant.h"
#include "receipts/TablesEdition.h"
#include "support/OctetsFichier.h"

#include <sys/stat.h>

namespace {

using namespace suivi_tp;

// The starting values are the choices that filter nothing, "Tous" or "Toutes" by the gender of the
// word. A missing file or an empty line must end up with these same values.
struct ParamsLus {
    QString dossier, regime = QStringLiteral("Tous"), caisse = QStringLiteral("Toutes"),
                     centre = QStringLiteral("Tous"), mutuelle = QStringLiteral("Toutes");
    QDate debut, fin;
};

// Each call starts from a new ParamsLus, so nothing read from an earlier version of the file can
// hide a line that was not read.
ParamsLus lire(const QString& chemin) {
    ParamsLus p;
    LireParamsVIR(chemin, p.dossier, p.debut, p.fin, p.regime, p.caisse, p.centre, p.mutuelle);
    return p;
}

TEST(ParamsVIR, LignesDuFichier) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(kFichierParamsVIR);
    // Absent: every default.
    ParamsLus p = lire(chemin);
    EXPECT_TRUE(p.dossier.isEmpty());
    EXPECT_FALSE(p.debut.isValid());
    EXPECT_EQ(p.regime, QStringLiteral("Tous"));

    // One value per line, in a fixed order, with CRLF ends and in code page 1252 because of the
    // accent. What follows a semicolon is a remark, and spaces and tabs around the value are
    // dropped. The fifth line is empty: it keeps its place, so 0123 is the centre and not the
    // caisse.
    test::ecrireOctets(chemin, cp1252::encoder(QStringLiteral(
                                   "00012 ; dossier\r\n31/03/2001\r\n\t01/03/2001\t; fin\r\n01;régime\r\n\r\n"
                                   "0123\r\nMUT'1\r\n")));
    p = lire(chemin);
    EXPECT_EQ(p.dossier, QStringLiteral("00012"));
    EXPECT_EQ(p.debut, QDate(2001, 3, 1)); // swapped
    EXPECT_EQ(p.fin, QDate(2001, 3, 31));
    EXPECT_EQ(p.regime, QStringLiteral("01"));
    EXPECT_EQ(p.caisse, QStringLiteral("Toutes"));
    EXPECT_EQ(p.centre, QStringLiteral("0123"));
    EXPECT_EQ(p.mutuelle, QStringLiteral("MUT'1"));

    // A start date alone, a date that does not read: left unset.
    test::ecrireOctets(chemin, QByteArray("\r\n01/03/2001\r\n32/13/2001\r\n"));
    // The empty first line leaves the patient file unset. With the end date unreadable there is
    // nothing to compare, so the start date stays where it is and is not swapped.
    p = lire(chemin);
    EXPECT_EQ(p.debut, QDate(2001, 3, 1));
    EXPECT_FALSE(p.fin.isValid());

    // A pipe is no regular file: not read, never waited on.
    QFile::remove(chemin);
    // Opening a pipe to read blocks until a writer comes, and none does here: a plain open would
    // hang the test. The regular file is removed first because mkfifo fails on a path that exists.
    ASSERT_EQ(mkfifo(QFile::encodeName(chemin).constData(), 0600), 0);
    p = lire(chemin);
    EXPECT_TRUE(p.dossier.isEmpty());
}

TEST(ChoixTP, SelectionDUnCritere) {
    const QStringList regimes = {QStringLiteral("Tous"), QStringLiteral("Inconnus"), QStringLiteral("01"),
                                 QStringLiteral("02")};
    const QStringList caisses = {QStringLiteral("Toutes"), QStringLiteral("Inconnues"),
                                 QStringLiteral("891")};
    // The result is the row's index in the list. A value that is not in it falls back to 0, the
    // row that filters nothing.
    EXPECT_EQ(SelectionnerChoixTP(regimes, QStringLiteral("02")), 3);
    EXPECT_EQ(SelectionnerChoixTP(regimes, QStringLiteral("Inconnus")), 1);
    EXPECT_EQ(SelectionnerChoixTP(regimes, QStringLiteral("99")), 0);
    // The match is exact: "Inconnus" is not the "Inconnues" of this list, so it falls back to the
    // first row and not to the second.
    EXPECT_EQ(SelectionnerChoixTP(caisses, QStringLiteral("Inconnus")), 0);
    EXPECT_EQ(SelectionnerChoixTP(caisses, QStringLiteral("Toutes")), 0);
}

// The constructor inserts the same four receipts and seven payments for every test. They are laid
// out so that each criterion keeps a different set of payers.
struct SuiviTP : ::testing::Test {
    test::PosteRecettes poste;

    SuiviTP() {
        const auto recette = [&](int id, const char* dossier, const char* date, const char* nom, int rang,
                                 const char* numSS) {
            poste.executer(
                QStringLiteral("INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, Nom, Prenom, RangGem, "
                               "NumSS) VALUES (%1, '%2', '%3', 'C', '%4', 'CD', %5, '%6')")
                    .arg(id)
                    .arg(QString::fromLatin1(dossier), QString::fromLatin1(date), QString::fromLatin1(nom))
                    .arg(rang)
                    .arg(QString::fromLatin1(numSS)));
        };
        // centimes is in the payment's own currency, and both columns hold ten-thousandths: 10,00
        // E gives 656000 and 100000. The rate is a rough one, so 65,60 F gets 98400 in Montant_E,
        // that is 9,84 and not 10,00. The sort tests below expect 10,00 for it, so their key
        // cannot be that column.
        const auto paiement = [&](int id, int mode, const char* monnaie, int centimes, const char* regime,
                                  const char* caisse, const char* payeur) {
            poste.executer(
                QStringLiteral("INSERT INTO PAIEMENTS (IdEnreg, ID, Date, Monnaie, Montant, Montant_E, Mode, "
                               "NomPayeur, Regime, Caisse, Centre, Mutuelle) VALUES ((SELECT "
                               "coalesce(MAX(IdEnreg), 0) + 1 FROM PAIEMENTS), %1, '2001-03-20', "
                               "'%2', %3, %4, %5, '%6', '%7', '%8', '', '')")
                    .arg(id)
                    .arg(QString::fromLatin1(monnaie))
                    .arg(QString::number(monnaie[0] == 'E' ? centimes * 656 : centimes * 100))
                    .arg(QString::number(monnaie[0] == 'E' ? centimes * 100 : centimes * 15))
                    .arg(mode)
                    .arg(QString::fromLatin1(payeur), QString::fromLatin1(regime),
                         QString::fromLatin1(caisse)));
        };
        recette(1, "00012", "2001-03-02", "AB", 0, "1111");
        // Mode 99 marks a third-party payment. The payments with mode 0 or 2 belong to the same
        // receipts or period but must never appear in the list.
        paiement(1, 99, "E", 1000, "01", "891", "CPAM");
        // Empty regime and caisse: this is the row that "Inconnus" has to find.
        paiement(1, 99, "E", 250, "", "", "MUTUELLE");
        paiement(1, 99, "F", 6560, "01", "751", "CPAM PARIS");
        paiement(1, 0, "E", 500, "01", "891", "PATIENT");
        // Without a NumSS, this receipt answers to "Inconnus" for that criterion. Its rank of 99
        // goes with a name shown without a space, "ABCD".
        recette(2, "00013", "2001-03-05", "AB", 99, "");
        paiement(2, 99, "E", 300, "02", "891", "MSA");
        recette(3, "00012", "2001-02-05", "AB", 0, "1111"); // before the period
        // The payment is dated 20 March like the others. It is left out all the same, because the
        // period applies to the date of the receipt.
        paiement(3, 99, "E", 300, "01", "891", "CPAM");
        recette(4, "00014", "2001-03-07", "EF", 0, "2222"); // no third-party payment
        paiement(4, 2, "E", 300, "01", "891", "PATIENT");
    }
    // A load that finds no row is still a success, as the cases with an apostrophe need.
    QList<Ligne> charger(const Criteres& c) {
        QList<Ligne> l;
        EXPECT_TRUE(RemplirListeTP(poste.recettes, poste.bases, poste.requete, *poste.ihm, c, l, {}));
        return l;
    }
    // The base criteria: only the period is set, and the other fields keep the defaults of
    // Criteres, which let every third-party payment through.
    static Criteres mars() {
        Criteres c;
        c.debut = QDate(2001, 3, 1);
        c.fin = QDate(2001, 3, 31);
        return c;
    }
    static QString payeurs(const QList<Ligne>& l) {
        QStringList r;
        for (const Ligne& x : l)
            r << x[kColPayeur];
        return r.join(u',');
    }
};

TEST_F(SuiviTP, LesCriteresChoisissentLesTiersPayants) {
    struct Cas {
        const char* nom;
        std::function<void(Criteres&)> criteres;
        QString payeurs;
    };
    // Each case changes one criterion. Caisse 891 is found under two regimes, since the regime is
    // not part of that condition. An empty n° SS filters nothing, unlike "Inconnus", which asks
    // for receipts without a number. The values with an apostrophe would match every row if they
    // were pasted into the query; taken as plain values they match none.
    const Cas cas[] = {
        {"tous", [](Criteres&) {}, QStringLiteral("CPAM,MUTUELLE,CPAM PARIS,MSA")},
        {"dossier", [](Criteres& c) { c.dossier = QStringLiteral("00013"); }, QStringLiteral("MSA")},
        {"régime", [](Criteres& c) { c.regime = QStringLiteral("01"); }, QStringLiteral("CPAM,CPAM PARIS")},
        {"régime inconnu", [](Criteres& c) { c.regime = QStringLiteral("Inconnus"); },
         QStringLiteral("MUTUELLE")},
        {"caisse", [](Criteres& c) { c.caisse = QStringLiteral("891"); }, QStringLiteral("CPAM,MSA")},
        {"n° SS", [](Criteres& c) { c.numSS = QStringLiteral("1111"); },
         QStringLiteral("CPAM,MUTUELLE,CPAM PARIS")},
        {"n° SS inconnu", [](Criteres& c) { c.numSS = QStringLiteral("Inconnus"); }, QStringLiteral("MSA")},
        {"n° SS vide", [](Criteres& c) { c.numSS.clear(); }, QStringLiteral("CPAM,MUTUELLE,CPAM PARIS,MSA")},
        {"un régime avec une apostrophe", [](Criteres& c) { c.regime = QStringLiteral("01' OR '1'='1"); },
         QString()},
        {"dossier avec une apostrophe", [](Criteres& c) { c.dossier = QStringLiteral("0' OR ''='"); },
         QString()},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The criteria are made anew for each case, so a change made by one does not reach the
        // next.
        Criteres cr = mars();
        c.criteres(cr);
        EXPECT_EQ(payeurs(charger(cr)), c.payeurs);
    }
}

TEST_F(SuiviTP, LignesTriFusionEtTotaux) {
    QList<Ligne> l = charger(mars());
    ASSERT_EQ(l.size(), 4);
    // The key is a number padded with zeros to ten digits, so that comparing texts gives the same
    // order as comparing numbers.
    EXPECT_EQ(l[0][kColID], QStringLiteral("0000000001"));
    EXPECT_EQ(l[0][kColDateSoins], QStringLiteral("02/03/2001"));
    EXPECT_EQ(l[0][kColPatient], QStringLiteral("AB CD"));
    EXPECT_EQ(l[3][kColPatient], QStringLiteral("ABCD"));
    EXPECT_EQ(l[0][kColMontant], QStringLiteral("10,00 E"));
    // The amount is shown in the currency of the payment, without conversion.
    EXPECT_EQ(l[2][kColMontant], QStringLiteral("65,60 F"));
    EXPECT_EQ(l[0][kColDateTP], QStringLiteral("20/03/2001"));
    EXPECT_EQ(l[3][kColIdFS], QStringLiteral("2"));

    // Natural order: the receipt's date, patient and cotation shown once.
    ChangerTri(l, 0, 0, 1);
    // Rows 0 to 2 belong to receipt 1 and row 3 to receipt 2. The first row of a receipt shows its
    // cells, and the following ones merge those that describe the receipt.
    EXPECT_FALSE(CelluleFusionnee(l, 0, kColPatient, 0));
    EXPECT_TRUE(CelluleFusionnee(l, 1, kColPatient, 0));
    EXPECT_TRUE(CelluleFusionnee(l, 2, kColDateSoins, 0));
    // An amount belongs to the payment, so it stays visible on every row.
    EXPECT_FALSE(CelluleFusionnee(l, 2, kColMontant, 0));
    EXPECT_FALSE(CelluleFusionnee(l, 3, kColPatient, 0));

    // Each currency has its own sum and nothing is converted: 10,00 + 2,50 + 3,00 = 15,50 E on one
    // side, 65,60 F alone on the other.
    const Totaux t = CalculerTotauxTP(l);
    EXPECT_EQ(t.euros, ConvertirEnMontant(QStringLiteral("15,50")));
    EXPECT_EQ(t.francs, ConvertirEnMontant(QStringLiteral("65,60")));

    // By amount, descending, in Euros: 65,60 F is 10,00 E, after 10,00 E
    // (equal keys keep their order).
    ChangerTri(l, 5, 1, 1);
    EXPECT_EQ(payeurs(l), QStringLiteral("CPAM,CPAM PARIS,MSA,MUTUELLE"));
    // Sorting rewrites the key of every row, here the amount in cents of a euro: 1000 for both
    // CPAM rows, then 300 and 250.
    EXPECT_EQ(l[0][kColID], QStringLiteral("0000001000"));
    // Rows 0 and 1 are still of the same receipt, but cells merge in the natural order only.
    EXPECT_FALSE(CelluleFusionnee(l, 1, kColPatient, 5));
    // By amount in Francs: 65,60 F against 10,00 E = 65,60 F.
    ChangerTri(l, 5, 0, 0);
    // The last argument at 0 asks for keys in francs. The smallest amount, 2,50 E, becomes 16,40
    // F, hence 1640.
    EXPECT_EQ(l[0][kColID], QStringLiteral("0000001640"));
    ChangerTri(l, 7, 0, 1);
    EXPECT_EQ(payeurs(l), QStringLiteral("CPAM,CPAM PARIS,MSA,MUTUELLE"));
    ChangerTri(l, 1, 1, 1);
    // Dates are keyed as year, month, day, so the text order is the date order. Descending, the
    // receipt of 5 March comes first.
    EXPECT_EQ(l[0][kColID], QStringLiteral("20010305"));
}

TEST_F(SuiviTP, ListesDeChoix) {
    ListesChoix c = RemplirListesChoixTP(poste.recettes, poste.bases, *poste.ihm, 0);
    // Two fixed rows, then the distinct values in order. Empty values add no row, which is why the
    // mutuelles below have the fixed ones only.
    EXPECT_EQ(c.regimes, (QStringList{QStringLiteral("Tous"), QStringLiteral("Inconnus"),
                                      QStringLiteral("01"), QStringLiteral("02")}));
    EXPECT_EQ(c.caisses, (QStringList{QStringLiteral("Toutes"), QStringLiteral("Inconnues"),
                                      QStringLiteral("751"), QStringLiteral("891")}));
    EXPECT_EQ(c.mutuelles, (QStringList{QStringLiteral("Toutes"), QStringLiteral("Inconnues")}));
    // 2222 belongs to a receipt without any third-party payment: the numbers offered are not
    // limited to those that would give a row.
    EXPECT_EQ(c.numSS, (QStringList{QStringLiteral("Tous"), QStringLiteral("Inconnus"),
                                    QStringLiteral("1111"), QStringLiteral("2222")}));
    // MODE 1: the fixed rows only.
    c = RemplirListesChoixTP(poste.recettes, poste.bases, *poste.ihm, 1);
    EXPECT_EQ(c.regimes, (QStringList{QStringLiteral("Tous"), QStringLiteral("Inconnus")}));
}

TEST_F(SuiviTP, TableDImpressionDuPoste) {
    Criteres c = mars();
    c.regime = QStringLiteral("01");
    // Longer than the text kept for printing, to check below that Info2 is cut to 100 characters.
    c.mutuelle = QString(120, u'M');
    // Loaded with the period alone, not with c. The four rows are all written in spite of
    // c.regime, which shows that the criteria given to the print table only serve its texts.
    QList<Ligne> l = charger(mars());
    ChangerTri(l, 5, 1, 1);
    // A row of another workstation, which must still be there once this one has written its own.
    poste.executer(
        QStringLiteral("INSERT INTO PMT_HPT_VIR (Patient, Edition) VALUES ('AUTRE', 'autre-poste')"));
    ASSERT_TRUE(RemplirTableImpressionVIR(poste.recettes, poste.bases, *poste.ihm, l, c));
    const QString cle = CleEditionRecettes(poste.recettes);
    // Reads only the rows under this workstation's key. Inside this test the name hides the lire()
    // that reads the parameter file.
    const auto lire = [&](const QString& sql) {
        return poste.sql(sql + QStringLiteral(" FROM PMT_HPT_VIR WHERE Edition = '") + cle + u'\'');
    };
    EXPECT_EQ(lire(QStringLiteral("SELECT COUNT(*)")), QStringLiteral("4"));
    // Each row fills the amount of its own currency and leaves the other NULL. Without coalesce a
    // NULL would make the whole concatenation NULL, and group_concat would skip the row.
    EXPECT_EQ(lire(QStringLiteral("SELECT group_concat(Monnaie || ':' || coalesce(Montant, '-') || ':' || "
                                  "coalesce(Montant_E, '-'))")),
              QStringLiteral("E:-:100000,F:656000:-,E:-:30000,E:-:25000"));
    // DISTINCT gives a single value only if every row carries the same text.
    EXPECT_EQ(lire(QStringLiteral("SELECT DISTINCT Info1")),
              QStringLiteral("Soins en Tiers Payant effectués entre le 01/03/2001 et le 31/03/2001\r\n"));
    EXPECT_EQ(lire(QStringLiteral("SELECT DISTINCT length(Info2)")), QStringLiteral("100"));
    EXPECT_EQ(lire(QStringLiteral("SELECT DISTINCT Info3")),
              QStringLiteral("Dossier : Tous\r\nN° SS : Tous"));
    // The keys set by ChangerTri are stored with the rows, so the report can follow the order of
    // the screen by sorting on Tri.
    EXPECT_EQ(lire(QStringLiteral("SELECT group_concat(Tri)")),
              QStringLiteral("0000001000,0000001000,0000000300,0000000250"));
    EXPECT_EQ(poste.sql(QStringLiteral("SELECT COUNT(*) FROM PMT_HPT_VIR WHERE Edition = 'autre-poste'")),
              QStringLiteral("1"));
    // One text for every workstation, the order the run's own.
    EXPECT_FALSE(poste.sql(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'RqListePmts'"))
                     .contains(QStringLiteral("ORDER BY")));
    EXPECT_EQ(TypeEtatVIR(0), 9);
    EXPECT_EQ(TypeEtatVIR(5), 16);
    // The natural order needs no sort clause. For the others the second argument is the direction,
    // 1 for descending, as in ChangerTri.
    EXPECT_EQ(OrdreVIR(0, 1), QString());
    EXPECT_EQ(OrdreVIR(5, 1), QStringLiteral("Tri desc"));
    EXPECT_EQ(OrdreVIR(5, 0), QStringLiteral("Tri"));
}

} // namespace
