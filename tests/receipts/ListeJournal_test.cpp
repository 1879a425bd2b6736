// The receipts journal's list and print table over a small receipts base:
// which kinds of payment and which currency each criterion lists, the
// patient and "hors convention" taken from the receipt, both totals in the
// currency searched, a load stopped at a pause, and the run's own rows of
// JOURNAL (names cut or left out, mode codes read back) beside another
// workstation's.
#include "BaseRecettesTest.h"
#include "receipts/ListeJournal.h"
#include "receipts/TablesEdition.h"
#include "receipts/TextePaiement.h"

#include <gtest/gtest.h>

namespace {

using namespace journal;

// GoogleTest builds a new fixture for each test, so the rows one test inserts are not seen by the
// next. Rows are written by plain SQL rather than by the application's saving functions, which
// lets a test store what it needs: an unknown mode, no currency, a receipt that does not exist.
struct Journal : ::testing::Test {
    test::PosteRecettes poste;

    // A receipt: its key given, so that payments name it.
    void recette(int id, const QString& nom, const QString& prenom, int rangGem, bool horsConvention) {
        // The names are pasted between quotes without escaping, so a name with an apostrophe would
        // break the statement. True is stored as -1, and the receipt's own currency is always
        // Euros, whatever its payments are in.
        poste.executer(QStringLiteral("INSERT INTO FSOINS (ID, Dossier, DateFS, Nom, Prenom, RangGem, "
                                      "HorsConvention, Monnaie) VALUES (%1, '00001', '2001-03-01', '%2', "
                                      "'%3', %4, %5, 'E')")
                           .arg(id)
                           .arg(nom, prenom)
                           .arg(rangGem)
                           .arg(horsConvention ? -1 : 0));
    }
    // A payment in Euros (Montant_E the amount, Montant its Francs) or in
    // Francs; `monnaie` may be empty.
    void paiement(int recu, const QString& date, int mode, const QString& monnaie, const QString& montant,
                  const QString& payeur = QStringLiteral("PAYEUR")) {
        // The other currency's column holds some other amount: only the
        // column of the currency searched may be read.
        const std::int64_t m = ConvertirEnMontant(montant).dixMilliemes();
        // Amounts are stored in ten-thousandths: 10 in Euros gives Montant_E 100000 and Montant
        // 600000. Without a currency the amount goes to Montant, as for Francs. Only a null
        // `monnaie` becomes NULL; an empty string that is not null would be stored as ''. Keys
        // follow the order of the calls, each one above the highest present.
        poste.executer(
            QStringLiteral("INSERT INTO PAIEMENTS (IdEnreg, ID, Date, Monnaie, Montant, Montant_E, "
                           "Mode, NomPayeur) VALUES ((SELECT coalesce(MAX(IdEnreg), 0) + 1 FROM PAIEMENTS), "
                           "%1, '%2', %3, %4, %5, %6, "
                           "'%7')")
                .arg(recu)
                .arg(date)
                .arg(monnaie.isNull() ? QStringLiteral("NULL") : u'\'' + monnaie + u'\'')
                .arg(monnaie == u"E" ? m * 6 : m)
                .arg(monnaie == u"E" ? m : m / 6)
                .arg(mode)
                .arg(payeur));
    }
    // `monnaie` is 1 for Euros and 0 for Francs. The period is fixed to March 2001, so a payment
    // meant to be listed must be dated within it.
    Liste charger(std::int16_t type, std::int16_t monnaie, const std::function<bool()>& pause = {}) {
        Criteres c;
        c.typePaiement = type;
        c.monnaie = monnaie;
        c.debut = QDate(2001, 3, 1);
        c.fin = QDate(2001, 3, 31);
        Liste l;
        // A load stopped by `pause` passes through here too, so a stop must return true like a
        // complete load. A failure is reported, but the list is still handed back to the test.
        EXPECT_TRUE(
            RechercherPaiementsJournal(poste.recettes, poste.bases, poste.requete, *poste.ihm, c, l, pause));
        return l;
    }
    // One column's texts in the order of the list, so that comparing them checks the sorting as
    // well as the content.
    static QStringList colonne(const Liste& l, int c) {
        QStringList r;
        for (const Ligne& x : l.lignes)
            r << x.cellules.at(static_cast<std::size_t>(c));
        return r;
    }
};

// One payment of each mode in Euros, one in Francs, one without currency,
// one out of the period.
struct JournalModes : Journal {
    JournalModes() {
        recette(1, QStringLiteral("DUPONT"), QStringLiteral("JEAN"), 0, false);
        const int modes[] = {0, 1, 2, 3, 4, 50, 99, 100};
        // Dates go backwards while keys go forwards: mode 0 is 10 Euros on 20 March, mode 100 is
        // 17 Euros on 13 March. A list left in key order would therefore fail the tests.
        for (int i = 0; i < 8; ++i)
            paiement(1, QStringLiteral("2001-03-%1").arg(20 - i, 2, 10, QLatin1Char('0')), modes[i],
                     QStringLiteral("E"), QString::number(10 + i));
        // These three must stay out of every March list in Euros: one by its currency, one by
        // having none, one by falling the day after the period ends.
        paiement(1, QStringLiteral("2001-03-05"), 0, QStringLiteral("F"), QStringLiteral("65,60"));
        paiement(1, QStringLiteral("2001-03-06"), 0, QString(), QStringLiteral("1"));
        paiement(1, QStringLiteral("2001-04-01"), 0, QStringLiteral("E"), QStringLiteral("1"));
    }
};

TEST_F(JournalModes, ChaqueTypeListeSesModes) {
    struct Cas {
        std::int16_t type;
        QStringList modes; // by date
    };
    // Read from 13 to 20 March, the full list skips only the 17th, the free payment of mode 3. The
    // second type also drops modes 100, 99 and 50. Free payments are not listed even when their
    // own type is asked for.
    const Cas cas[] = {
        {kTous,
         {QStringLiteral("Impayé"), QStringLiteral("Tiers Payant"), QStringLiteral("Trop perçu"),
          QStringLiteral("Virement"), QStringLiteral("Espèces"), QStringLiteral("Carte bancaire"),
          QStringLiteral("Chèque")}},
        {kTousSaufTiersPayants,
         {QStringLiteral("Virement"), QStringLiteral("Espèces"), QStringLiteral("Carte bancaire"),
          QStringLiteral("Chèque")}},
        {mode_paiement::TiersPayant, {QStringLiteral("Tiers Payant")}},
        {mode_paiement::Especes, {QStringLiteral("Espèces")}},
        {mode_paiement::Gratuit, {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.type);
        const Liste l = charger(c.type, 1);
        EXPECT_EQ(colonne(l, kColMode), c.modes);
        EXPECT_EQ(l.nbLignes, c.modes.size());
    }
}

TEST_F(JournalModes, LaMonnaieChoisitLesPaiementsEtLaColonneDuMontant) {
    // In Francs: the one payment in Francs; one without a currency letter
    // is under neither.
    const Liste francs = charger(kTous, 0);
    // Stops the test here if the list is empty, since the next lines read its first row.
    ASSERT_EQ(francs.nbLignes, 1);
    EXPECT_EQ(francs.lignes[0].cellules[kColMontant], QStringLiteral("65,60"));
    EXPECT_EQ(francs.totalListe, ConvertirEnMontant(QStringLiteral("65,60")));
    // In Euros, the Euros column whatever the amount in Francs.
    const Liste euros = charger(kTousSaufTiersPayants, 1);
    // The payments of 16, 18, 19 and 20 March, 47 Euros together. Montant holds six times as much,
    // so reading the wrong column would show 84,00 first.
    EXPECT_EQ(colonne(euros, kColMontant), (QStringList{QStringLiteral("14,00"), QStringLiteral("12,00"),
                                                        QStringLiteral("11,00"), QStringLiteral("10,00")}));
    EXPECT_EQ(euros.totalListe, ConvertirEnMontant(QStringLiteral("47")));
    EXPECT_EQ(colonne(euros, kColDate).first(), QStringLiteral("16/03/2001"));
    // The sort column holds year, month, day, so comparing it as text follows the dates, which the
    // displayed day/month/year would not.
    EXPECT_EQ(colonne(euros, kColTri).first(), QStringLiteral("20010316"));
}

TEST_F(Journal, LeNomEtLeHorsConventionViennentDeLaRecette) {
    recette(1, QStringLiteral("DUPONT"), QStringLiteral("JEAN"), 0, false);
    // The forename begins with a space and the rank is 99. The name expected has a single space
    // there, where joining the parts as for DUPONT JEAN would give two.
    recette(2, QStringLiteral("MARTIN PAUL"), QStringLiteral(" ET FILS"), 99, true);
    recette(3, QStringLiteral("DURAND"), QStringLiteral("ANNE"), 0, true);
    paiement(1, QStringLiteral("2001-03-01"), 0, QStringLiteral("E"), QStringLiteral("10"));
    paiement(2, QStringLiteral("2001-03-02"), 0, QStringLiteral("E"), QStringLiteral("2,50"));
    paiement(3, QStringLiteral("2001-03-03"), 0, QStringLiteral("E"), QStringLiteral("1,25"));
    // Receipt 0 and receipt 42 do not exist. Their payments are still listed and counted in the
    // total, with an empty name and no "hors convention".
    paiement(0, QStringLiteral("2001-03-04"), 0, QStringLiteral("E"), QStringLiteral("7"));
    paiement(42, QStringLiteral("2001-03-05"), 0, QStringLiteral("E"), QStringLiteral("8"));
    const Liste l = charger(kTous, 1);
    EXPECT_EQ(colonne(l, kColNom),
              (QStringList{QStringLiteral("DUPONT JEAN"), QStringLiteral("MARTIN PAUL ET FILS"),
                           QStringLiteral("DURAND ANNE"), QString(), QString()}));
    EXPECT_EQ(colonne(l, kColHorsConv),
              (QStringList{QString(), QStringLiteral("Oui"), QStringLiteral("Oui"), QString(), QString()}));
    // 10 + 2,50 + 1,25 + 7 + 8; the second total takes only receipts 2 and 3, 2,50 + 1,25.
    EXPECT_EQ(l.totalListe, ConvertirEnMontant(QStringLiteral("28,75")));
    EXPECT_EQ(l.totalHorsConv, ConvertirEnMontant(QStringLiteral("3,75")));
}

TEST_F(Journal, UneBaseFermeeNeListeRien) {
    test::PosteRecettes sansBase(false, false);
    Criteres c;
    c.debut = QDate(2001, 3, 1);
    c.fin = QDate(2001, 3, 31);
    Liste l;
    // A leftover count, to prove that a failed search empties the list it was given.
    l.nbLignes = 3;
    // The expected message has to be set before the search, which shows it while it runs.
    sansBase.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Erreur 3024\r\n"),
                                  QStringLiteral("Ouverture de la base des paiements"));
    EXPECT_FALSE(RechercherPaiementsJournal(sansBase.recettes, sansBase.bases, sansBase.requete,
                                            *sansBase.ihm, c, l, {}));
    EXPECT_EQ(l.nbLignes, 0);
}

TEST_F(Journal, UnArretGardeLesLignesLuesJusquALaPause) {
    recette(1, QStringLiteral("DUPONT"), QStringLiteral("JEAN"), 0, false);
    // A thousand payments of 1 Euro on one day, so the total in Euros must equal the number of
    // rows listed.
    poste.executer(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
        "INSERT INTO PAIEMENTS (IdEnreg, ID, Date, Monnaie, Montant, Montant_E, Mode, NomPayeur) "
        "SELECT i + 1, 1, '2001-03-10', 'E', 0, 10000, CASE WHEN i % 10 = 0 THEN 3 ELSE 0 END, "
        "'P' || i FROM n"));
    // The stop asked during the pause after the 250th payment is seen at
    // the next one, after the 300th: of those, every tenth is free.
    int pauses = 0;
    // Only the third call answers true. The 300 payments read less 30 free ones leave 270 rows,
    // and the total covers those rows alone.
    const Liste l = charger(kTous, 1, [&] { return ++pauses == 3; });
    EXPECT_EQ(l.nbLignes, 270);
    EXPECT_EQ(l.totalListe, Montant::depuisUnites(270));
    // The same search without a pause reads all 1000 payments and drops the 100 free ones: the
    // earlier stop has no effect on a later load.
    EXPECT_EQ(charger(kTous, 1).nbLignes, 900);
}

TEST(TotauxJournal, UniteEtTitre) {
    // The plural starts at 2, as in French: 1,99 and 0 stay singular. The unit carries its own
    // leading space.
    EXPECT_EQ(UniteTotal(1, ConvertirEnMontant(QStringLiteral("1,99"))), QStringLiteral(" Euro"));
    EXPECT_EQ(UniteTotal(1, Montant::depuisUnites(2)), QStringLiteral(" Euros"));
    EXPECT_EQ(UniteTotal(0, Montant()), QStringLiteral(" Franc"));
    EXPECT_EQ(UniteTotal(0, Montant::depuisUnites(300)), QStringLiteral(" Francs"));
    const QDate d(2001, 3, 1), f(2001, 3, 31);
    EXPECT_EQ(TitreJournal(kTousSaufTiersPayants, d, f),
              QStringLiteral("Recettes encaissées du 01/03/2001 au 31/03/2001"));
    EXPECT_EQ(TitreJournal(kTous, d, f), QStringLiteral("Recettes du 01/03/2001 au 31/03/2001"));
    EXPECT_EQ(TitreJournal(mode_paiement::TiersPayant, d, f),
              QStringLiteral("Recettes 'Tiers Payant' du 01/03/2001 au 31/03/2001"));
}

TEST_F(Journal, LaTableDuJournalRecoitLesLignesDuPoste) {
    // The name alone is 84 characters, so it passes the 80 kept in the table even before the
    // forename is added.
    recette(1, QStringLiteral("NOM-TRES-LONG-") + QString(70, u'X'), QStringLiteral("PRENOM"), 0, true);
    paiement(1, QStringLiteral("2001-03-02"), 0, QStringLiteral("E"), QStringLiteral("10"));
    // The later key has the earlier date, so the modes read back as 1 then 0 show that rows are
    // written in the order of the list.
    paiement(1, QStringLiteral("2001-03-01"), 1, QStringLiteral("E"), QStringLiteral("5"));
    // Mode 77 is no known mode: the payment is listed all the same, but its ModePmt is left NULL,
    // read below as 'vide'.
    poste.executer(
        QStringLiteral("INSERT INTO PAIEMENTS (IdEnreg, ID, Date, Monnaie, Montant, Montant_E, Mode) "
                       "VALUES (99, 1, '2001-03-03', 'E', 0, 30000, 77)"));
    // Another workstation's row of the table.
    poste.executer(
        QStringLiteral("INSERT INTO JOURNAL (NomPatient, Edition) VALUES ('AUTRE', 'autre-poste')"));
    const Liste l = charger(kTous, 1);
    ASSERT_EQ(l.nbLignes, 3);
    const QString cle = CleEditionRecettes(poste.recettes);
    // Takes only the SELECT part and adds the table and this run's key, so the other workstation's
    // row never enters these counts.
    const auto lire = [&](const QString& sql) {
        return poste.sql(sql + QStringLiteral(" FROM JOURNAL WHERE Edition = '") + cle + u'\'');
    };
    ASSERT_TRUE(RemplirTableJournal(poste.recettes, poste.bases, *poste.ihm, l, 1, true));
    EXPECT_EQ(lire(QStringLiteral("SELECT COUNT(*)")), QStringLiteral("3"));
    EXPECT_EQ(lire(QStringLiteral("SELECT MAX(length(NomPatient))")), QStringLiteral("80"));
    EXPECT_EQ(lire(QStringLiteral("SELECT group_concat(coalesce(ModePmt, 'vide'))")),
              QStringLiteral("1,0,vide"));
    // The receipt is "hors convention", so all three amounts count: 10 + 5 + 3 Euros, in
    // ten-thousandths.
    EXPECT_EQ(lire(QStringLiteral("SELECT SUM(MontantHC)")), QStringLiteral("180000"));
    EXPECT_EQ(lire(QStringLiteral("SELECT group_concat(DISTINCT Monnaie)")), QStringLiteral("E"));
    // Again without names: only the second print's rows, names empty.
    ASSERT_TRUE(RemplirTableJournal(poste.recettes, poste.bases, *poste.ihm, l, 1, false));
    // Still 3 and not 6: filling the table first removes the rows this run had put there.
    EXPECT_EQ(lire(QStringLiteral("SELECT COUNT(*)")), QStringLiteral("3"));
    EXPECT_EQ(lire(QStringLiteral("SELECT group_concat(DISTINCT NomPatient)")), QString());
    EXPECT_EQ(poste.sql(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE Edition = 'autre-poste'")),
              QStringLiteral("1"));
    // The printing order is part of the stored definition of RqJournal, so it is checked in the
    // text SQLite keeps for it.
    EXPECT_TRUE(poste.sql(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'RqJournal'"))
                    .contains(QStringLiteral("ORDER BY Date ASC, ModePmt ASC")));
}

} // namespace
