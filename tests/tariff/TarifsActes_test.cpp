// Tariffs by date: the column rule for every kind of tariff row, a line's
// fee and base, overruns, unlisted acts, authority tariffs and the travel
// allowances.
#include "ContexteTarif.h"
#include "common/ContexteExecution.h"
#include "platform/db/BasesOuvertes.h"
#include "tariff/TarifsActes.h"

#include <gtest/gtest.h>

using dialogues::Reponse;

namespace {

// The three days around a change of tariff on 01/02/2002, and what each
// takes.
struct AutourDuChangement {
    // Day in dd/MM/yyyy text, turned into a QDate by jour() at each use and also printed when an
    // expectation fails.
    const char* jour;
    bool second;
};
// The change takes effect on its own day: 31/01/2002 still has the first tariff, 01/02/2002
// already has the second. The 2030 entry checks that the second tariff does not lapse. The tests
// that loop over this table must store 01/02/2002 as the date of application, or the expected
// flags no longer fit.
const AutourDuChangement kAutour[] = {
    {"31/01/2002", false}, {"01/02/2002", true}, {"02/02/2002", true}, {"15/06/2030", true}};

} // namespace

TEST(TarifsActes, RegleDesColonnes) {
    const QDate application = jour("01/02/2002");
    for (const auto& a : kAutour)
        EXPECT_EQ(SecondTarifApplicable(application, jour(a.jour)), a.second) << a.jour;
    // A missing date on either side gives the first tariff, so a row without a date of application
    // stays on its first column whatever the day of the act.
    EXPECT_FALSE(SecondTarifApplicable(QDate(), jour("01/02/2002")));
    EXPECT_FALSE(SecondTarifApplicable(application, QDate()));

    // The date column may arrive as text or as a real date. Day and month may have one digit or
    // two, and the ISO order is read too. Empty, blank, null and impossible values (31/02/2002)
    // give an invalid QDate, which the rule above turns into the first tariff.
    const std::pair<db::Valeur, QDate> champs[] = {
        {db::Valeur(QStringLiteral("01/02/2002")), jour("01/02/2002")},
        {db::Valeur(QStringLiteral("1/2/2002")), jour("01/02/2002")},
        {db::Valeur(QStringLiteral("2002-02-01")), jour("01/02/2002")},
        {db::Valeur(QDate(2002, 2, 1)), jour("01/02/2002")},
        {db::Valeur(QString()), QDate()},
        {db::Valeur(QStringLiteral("  ")), QDate()},
        {db::Valeur(QStringLiteral("31/02/2002")), QDate()},
        {db::Valeur(), QDate()},
    };
    // The field's own text is the failure message; the empty and null entries therefore print
    // nothing useful.
    for (const auto& [champ, date] : champs)
        EXPECT_EQ(DateApplicationTarif(champ), date) << champ.texte().toStdString();
}

// The acts of the delivered table change tariff on 22/12/2024.
TEST(TarifsActes, TarifDuneConsultationLivreeAutourDeSonChangement) {
    ContexteTarif t;
    db::Recordset rs;
    ASSERT_TRUE(t.groupe().ouvrirTable(QStringLiteral("CODES ACTES"), rs).ok());
    // The index is chosen before the search because chercher receives key values without any
    // column name.
    ASSERT_TRUE(rs.definirIndex(QStringLiteral("PrimaryKey")).ok());
    const std::tuple<const char*, const char*, const char*> cas[] = {
        {"G", "21/12/2024", "26,5"}, {"G", "22/12/2024", "30"}, {"G", "23/12/2024", "30"},
        {"C", "21/12/2024", "26,5"}, {"C", "22/12/2024", "30"}, {"K", "22/12/2024", "1,92"},
    };
    for (const auto& [code, date, tarif] : cas) {
        // A search that finds no row can still return ok, so success and match are checked
        // separately before the row is read.
        ASSERT_TRUE(rs.chercher(QStringLiteral("="), {QString::fromLatin1(code)}).ok());
        ASSERT_FALSE(rs.aucuneCorrespondance()) << code;
        Montant montant;
        Montant base;
        LireTarifActe(rs, jour(date), montant, base);
        EXPECT_EQ(montant, euros(tarif)) << code << " " << date;
        EXPECT_EQ(base, euros(tarif)) << code << " " << date;
    }
}

TEST(TarifsActes, TarifDunActeArrondiAuCentimeEtColonneNulleIgnoree) {
    ContexteTarif t;
    // The four amounts are first fee, first base, second fee, second base, in hundredths: 250
    // elsewhere in these tests reads back as 2,50. A fraction of a cent cannot be given here,
    // hence the direct UPDATE that follows.
    t.acte(QStringLiteral("X1"), QStringLiteral("K"), 0, 0, 0, 0, QStringLiteral("01/02/2002"));
    // The raw columns hold ten-thousandths: 20050 is 2,005 and 20049 is 2,0049. The two values sit
    // on either side of the half cent, so one rounds up to 2,01 and the other down to 2,00. "Base
    // Secu_2" is not touched and keeps the 0 given above.
    ContexteTarif::executer(
        t.groupe(), QStringLiteral("UPDATE \"CODES ACTES\" SET Montant_1 = 20050, \"Base Secu_1\" = 20049, "
                                   "Montant_2 = NULL WHERE \"Code Acte\" = 'X1'"));
    db::Recordset rs;
    ASSERT_TRUE(t.groupe().ouvrirTable(QStringLiteral("CODES ACTES"), rs).ok());
    ASSERT_TRUE(rs.definirIndex(QStringLiteral("PrimaryKey")).ok());
    ASSERT_TRUE(rs.chercher(QStringLiteral("="), {QStringLiteral("X1")}).ok());
    Montant montant;
    Montant base;
    LireTarifActe(rs, jour("31/01/2002"), montant, base);
    EXPECT_EQ(montant, euros("2,01")); // 2,005 half away from zero
    EXPECT_EQ(base, euros("2"));
    // From the change, a null second fee leaves the first one in place.
    LireTarifActe(rs, jour("01/02/2002"), montant, base);
    EXPECT_EQ(montant, euros("2,01"));
    // Null and zero differ here. The second base is a real 0, so it replaces the first base of 2,
    // whereas the null second fee replaced nothing.
    EXPECT_EQ(base, euros("0"));
}

TEST(TarifsActes, MajorationsNuitEtFerieAutourDeLeurChangement) {
    ContexteTarif t;
    // The two rows have different amounts in both columns (35 and 40 for *MN, 19,06 and 22,50 for
    // *MF), so a mix-up between rows or between columns shows up in the results.
    t.acte(QStringLiteral("*MN"), QStringLiteral(" "), 3500, 3500, 4000, 4000, QStringLiteral("01/02/2002"));
    t.acte(QStringLiteral("*MF"), QStringLiteral(" "), 1906, 1906, 2250, 2250, QStringLiteral("01/02/2002"));
    for (const auto& a : kAutour) {
        // Both outputs start at 99, a value found in neither row, so that an output left unwritten
        // fails the test.
        Montant nuit = euros("99");
        Montant ferie = euros("99");
        TarifMajorationNuitFerie(t.groupe(), nuit, ferie, jour(a.jour));
        EXPECT_EQ(nuit, euros(a.second ? "40" : "35")) << a.jour;
        EXPECT_EQ(ferie, euros(a.second ? "22,5" : "19,06")) << a.jour;
    }
}

TEST(TarifsActes, MajorationDeNuitAbsenteDonneZeroEtFerieLue) {
    ContexteTarif t;
    ContexteTarif::executer(t.groupe(),
                            QStringLiteral("DELETE FROM \"CODES ACTES\" WHERE \"Code Acte\" = '*MN'"));
    // Starts at 1 so that the expected 0 proves the function writes the output when the *MN row is
    // absent. The other supplement is still read, from the *MF row already in the table: one
    // missing row does not stop the search for the other.
    Montant nuit = euros("1");
    Montant ferie;
    TarifMajorationNuitFerie(t.groupe(), nuit, ferie, jour("01/03/2025"));
    EXPECT_TRUE(nuit.estNul());
    EXPECT_EQ(ferie, euros("19,06"));
    // Without the act table both are 0, and nothing is said.
    ContexteTarif::executer(t.groupe(), QStringLiteral("DROP TABLE \"CODES ACTES\""));
    TarifMajorationNuitFerie(t.groupe(), nuit, ferie, jour("01/03/2025"));
    // At this point ferie still held 19,06 from the call before. Its zero shows that a failed
    // opening resets both outputs instead of leaving the previous amounts.
    EXPECT_TRUE(nuit.estNul() && ferie.estNul());
}

namespace {

// What goes into the calculation of one line, as text with a decimal comma so that the cases stay
// exact and readable. euros() and coef() convert it in poser.
struct Ligne {
    const char* unitaire;
    const char* baseUnitaire;
    const char* coefficient;
    std::int32_t quantite;
    const char* majoration;
    const char* depassement;
};

// Fills the inputs of a line and leaves its fee and reimbursement base alone, so whatever the
// tests read in those two fields comes from the calculation. The act code and date are set
// beforehand by t.ligne.
void poser(LigneActe& l, const Ligne& d) {
    l.MontantUnitaire = euros(d.unitaire);
    l.BaseUnitaire = euros(d.baseUnitaire);
    l.Coefficient = coef(d.coefficient);
    l.Quantite = d.quantite;
    l.MajorationNuitFerie = euros(d.majoration);
    l.MontantDepassement = euros(d.depassement);
}

} // namespace

TEST(TarifsActes, HonorairesEtBaseDUneLigne) {
    struct Cas {
        const char* nom;
        Ligne ligne;
        // 1 is a sheet in euros and 0 a sheet in francs, as the case names below show.
        std::int16_t monnaie;
        // Converts the amounts from francs only when the sheet itself is in euros; on a sheet in
        // francs it has no effect.
        bool euroPartiel;
        bool maintienDomicile;
        const char* honoraires;
        const char* base;
    };
    // The fee is unit × coefficient × quantity, plus the supplement once, plus the overrun; the
    // base leaves the overrun out. For K20 at night: 1,92 × 20 × 2 = 76,80, plus 35 gives a base
    // of 111,80, plus 10 gives a fee of 121,80. With a zero unit base the supplement stays out of
    // the base too. 100 francs at 6,55957 make 15,24. Home care gives 82,5 × 1,5 = 123,75, whose
    // 0,75 is dropped in francs (base 133) and kept in euros (base 133,75).
    const Cas cas[] = {
        {"consultation", {"30", "30", "1", 1, "0", "0"}, 1, false, false, "30", "30"},
        {"K20 de nuit avec dépassement",
         {"1,92", "1,92", "20", 2, "35", "10"},
         1,
         false,
         false,
         "121,8",
         "111,8"},
        // 2,15 × 0,5 = 1,075 exactly: a product through a double gives 1,07.
        {"demi-coefficient", {"2,15", "2,15", "0,5", 1, "0", "0"}, 1, false, false, "1,08", "1,08"},
        {"sans base, majoration hors base", {"20", "0", "1", 1, "35", "0"}, 1, false, false, "55", "0"},
        {"francs en euros", {"100", "100", "1", 1, "0", "0"}, 1, true, false, "15,24", "15,24"},
        {"euro partiel sur feuille en francs",
         {"100", "100", "1", 1, "0", "0"},
         0,
         true,
         false,
         "100",
         "100"},
        {"maintien à domicile en francs",
         {"82,5", "82,5", "1,5", 1, "10", "5"},
         0,
         false,
         true,
         "138",
         "133"},
        {"maintien à domicile en euros",
         {"82,5", "82,5", "1,5", 1, "10", "5"},
         1,
         false,
         true,
         "138,75",
         "133,75"},
    };
    for (const Cas& c : cas) {
        ContexteTarif t;
        t.feuille.MonnaieFSE = c.monnaie;
        t.feuille.EuroPartiel = c.euroPartiel;
        LigneActe& l = t.ligne(QStringLiteral("01/03/2025"), QStringLiteral("K"));
        poser(l, c.ligne);
        // Home care is marked on the line, not on the sheet, and must be set before the
        // calculation because it changes how the amount is rounded.
        if (c.maintienDomicile) l.IndicateursCalcul = kCalculMajorationMaintienDomicile;
        CalculMontantsActes(t.feuille, 1);
        EXPECT_EQ(t.feuille.LigneActe[1].MontantHonoraires, euros(c.honoraires)) << c.nom;
        EXPECT_EQ(t.feuille.LigneActe[1].BaseRemboursement, euros(c.base)) << c.nom;
    }
}

TEST(TarifsActes, UneLigneOuToutesLesLignes) {
    struct Cas {
        std::int16_t index;
        std::vector<int> recalculees;
    };
    // Lines are numbered from 1. An index within 1 to 3 recalculates that line alone; 0, a
    // negative index or one past the last line recalculates the whole sheet.
    const Cas cas[] = {{0, {1, 2, 3}}, {4, {1, 2, 3}}, {-1, {1, 2, 3}}, {2, {2}}};
    for (const Cas& c : cas) {
        ContexteTarif t;
        for (int i = 1; i <= 3; ++i)
            poser(t.ligne(QStringLiteral("01/03/2025"), QStringLiteral("C")), {"30", "30", "1", 1, "0", "0"});
        CalculMontantsActes(t.feuille, c.index);
        for (int i = 1; i <= 3; ++i) {
            const bool attendu =
                std::find(c.recalculees.begin(), c.recalculees.end(), i) != c.recalculees.end();
            // poser sets no fee, so a line that was not recalculated still shows the zero amount
            // it was created with.
            EXPECT_EQ(t.feuille.LigneActe[i].MontantHonoraires, attendu ? euros("30") : Montant())
                << c.index << " ligne " << i;
        }
    }
}

TEST(TarifsActes, DepassementParDefautAutourDeSonChangement) {
    ContexteTarif t;
    // The amounts are bound as values and may carry fractions of a cent: 15,005 has to come out as
    // 15,01, with the same rounding as the fees of acts.
    ContexteTarif::executer(t.groupe(),
                            QStringLiteral("UPDATE Depassements SET Montant_1 = ?, Montant_2 = ?, "
                                           "DateApplication = ? WHERE \"Code dépassement\" = 'D'"),
                            {euros("15,005"), euros("18"), QDate(2002, 2, 1)});
    // The row is stored under 'D' and asked for as "d": the case of the code does not matter.
    for (const auto& a : kAutour)
        EXPECT_EQ(TarifDepassement(t.groupe(), t.ihm(), QStringLiteral("d"), jour(a.jour)),
                  euros(a.second ? "18" : "15,01"))
            << a.jour;
    // Code X gives a zero overrun, and no message is announced for it, unlike the table failure
    // tested at the end.
    EXPECT_TRUE(TarifDepassement(t.groupe(), t.ihm(), QStringLiteral("X"), jour("01/03/2025")).estNul());
    // "G" and "N" carry no overrun: the table is not even read.
    ContexteTarif::executer(t.groupe(), QStringLiteral("DROP TABLE Depassements"));
    for (const char* code : {"g", "N"})
        EXPECT_TRUE(
            TarifDepassement(t.groupe(), t.ihm(), QString::fromLatin1(code), jour("01/03/2025")).estNul());
    // The expected message is announced before the call that shows it. Its title ends with the
    // code as the caller typed it, here a lower-case "e". The result is still a zero amount, so
    // the caller can go on.
    t.ihm().attendreMessage(Reponse::OK, QStringLiteral("Impossible d'accéder à la table 'DEPASSEMENTS'."),
                            QStringLiteral("Lecture du tarif de dépassement e"));
    EXPECT_TRUE(TarifDepassement(t.groupe(), t.ihm(), QStringLiteral("e"), jour("01/03/2025")).estNul());
}

TEST(TarifsActes, DepassementSansDateValideGardeLePremierMontant) {
    ContexteTarif t;
    ContexteTarif::executer(t.groupe(),
                            QStringLiteral("UPDATE Depassements SET Montant_1 = ?, Montant_2 = ?, "
                                           "DateApplication = NULL WHERE \"Code dépassement\" = 'E'"),
                            {euros("5"), euros("8")});
    // With a null date of application the rule of columns answers false, so 5 is taken and the 8
    // of the second column is ignored, even in 2030.
    EXPECT_EQ(TarifDepassement(t.groupe(), t.ihm(), QStringLiteral("E"), jour("01/03/2030")), euros("5"));
}

TEST(TarifsActes, ActeNonRepertorieParSaLettreCle) {
    ContexteTarif t;
    // The act codes NR1 and NR2 differ from their key letters NRP and NUL, so the search is shown
    // to go by key letter and not by act code.
    t.acte(QStringLiteral("NR1"), QStringLiteral("NRP"), 1000, 1000, 1000, 1000, QString());
    t.acte(QStringLiteral("NR2"), QStringLiteral("NUL"), 1000, 1000, 1000, 1000, QString());
    ContexteTarif::executer(
        t.groupe(),
        QStringLiteral("UPDATE \"CODES ACTES\" SET \"ActeNonRépertorié\" = -1 WHERE \"Code Acte\" "
                       "= 'NR1'"));
    ContexteTarif::executer(
        t.groupe(), QStringLiteral("UPDATE \"CODES ACTES\" SET \"ActeNonRépertorié\" = NULL WHERE \"Code "
                                   "Acte\" = 'NR2'"));
    // Only the row flagged -1 answers true. A null flag, an ordinary act and a letter without any
    // row all answer false.
    const std::pair<const char*, bool> cas[] = {{"NRP", true},
                                                {"NUL", false},
                                                {"C", false},
                                                {"ZZZ", false},
                                                // A key letter is a value, never a piece of the query.
                                                {"C' OR '1'='1", false},
                                                {"'; DROP TABLE \"CODES ACTES\"; --", false}};
    for (const auto& [lettre, attendu] : cas)
        EXPECT_EQ(ActeNonRepertorie(t.groupe(), QString::fromLatin1(lettre)), attendu) << lettre;
    // Run after the two hostile letters: the count of 1 shows that the table still exists and that
    // the row of C is intact.
    EXPECT_EQ(
        ContexteTarif::lire(t.groupe(), QStringLiteral("SELECT count(*) FROM \"CODES ACTES\" WHERE \"Code "
                                                       "Acte\" = 'C'")),
        QStringLiteral("1"));
}

TEST(TarifsActes, TarifDAutoriteParSpecialiteZoneEtDate) {
    ContexteTarif t;
    // Discipline 0 marks the row meant for every discipline. Specialite_Non_Concerne then lists
    // the excluded ones as two digits between @ signs, so discipline 5 is looked for as 05.
    const QString insertion = QStringLiteral(
        "INSERT INTO \"Tarif Autorite\" (\"Lettre Clef\", Specialite, \"tarif A\", \"tarif B\", \"tarif C\", "
        "\"tarif D\", \"tarif A2\", \"tarif B2\", \"tarif C2\", \"tarif D2\", DateApplication, "
        "Specialite_Non_Concerne) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    ContexteTarif::executer(t.dico(), insertion,
                            {QStringLiteral("XA"), 0, euros("1"), euros("2"), euros("3"), euros("4"),
                             euros("1,1"), euros("2,2"), euros("3,3"), euros("4,4"), QDate(2002, 2, 1),
                             QStringLiteral("@05@12@")});
    // A row for discipline 5 alone, although the general XA row excludes 05. It has no date, so
    // its second tariffs of 0,7 are not used.
    ContexteTarif::executer(t.dico(), insertion,
                            {QStringLiteral("XA"), 5, euros("0,5"), euros("0,5"), euros("0,5"), euros("0,5"),
                             euros("0,7"), euros("0,7"), euros("0,7"), euros("0,7"), db::Valeur(),
                             QString()});
    // XB has the same exclusions but no row of its own for discipline 5, so that discipline gets
    // 0. Without a date, its first tariffs apply even in 2030.
    ContexteTarif::executer(t.dico(), insertion,
                            {QStringLiteral("XB"), 0, euros("1"), euros("2"), euros("3"), euros("4"),
                             euros("1,1"), euros("2,2"), euros("3,3"), euros("4,4"), db::Valeur(),
                             QStringLiteral("@05@12@")});
    struct Cas {
        const char* lettre;
        std::int16_t specialite;
        const char* zone;
        const char* date;
        const char* tarif;
    };
    // The letter in second position of the zone selects the column, and the date selects the first
    // or second set. XA in zone 1B gives 2 on 31/01/2002 and 2,2 the day after; 1D gives the
    // fourth column, 4,4. An unknown letter (0E), an empty zone, an excluded discipline or an
    // unknown key letter gives 0 without an error.
    const Cas cas[] = {
        {"XA", 7, "1B", "31/01/2002", "2"},
        {"XA", 7, "1B", "01/02/2002", "2,2"},
        {"XA", 7, "1D", "02/02/2002", "4,4"},
        {"XA", 7, "0A", "31/01/2002", "1"},
        // Its own row serves discipline 05, undated.
        {"XA", 5, "0C", "01/02/2030", "0,5"},
        // The row for every discipline excludes 12.
        {"XA", 12, "0A", "01/02/2002", "0"},
        {"XB", 5, "0A", "01/02/2002", "0"},
        {"XB", 7, "0C", "01/02/2030", "3"},
        {"XA", 7, "0E", "01/02/2002", "0"},
        {"XA", 7, "", "01/02/2002", "0"},
        {"ZZ", 7, "0A", "01/02/2002", "0"},
        // The delivered row of "C".
        {"C", 1, "0A", "01/03/2025", "0,61"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(LireTarifAutorite(t.dico(), t.ihm(), QString::fromLatin1(c.lettre), c.specialite,
                                    QString::fromLatin1(c.zone), jour(c.date)),
                  euros(c.tarif))
            << c.lettre << " " << c.specialite << " " << c.zone << " " << c.date;

    ContexteTarif::executer(t.dico(), QStringLiteral("DROP TABLE \"Tarif Autorite\""));
    // A missing row silently gives 0, but a missing table is reported first and then gives 0 as
    // well.
    t.ihm().attendreMessage(Reponse::OK, QStringLiteral(" lors de l'accès à la table 'Tarif Autorite'"),
                            QStringLiteral("Lecture du tarif d'autorité"));
    EXPECT_TRUE(
        LireTarifAutorite(t.dico(), t.ihm(), QStringLiteral("C"), 1, QStringLiteral("0A"), jour("01/03/2025"))
            .estNul());
}

TEST(TarifsActes, IndemnitesDeDeplacementAutourDeLeurChangement) {
    ContexteTarif t;
    // Fee and base differ after the change (2,75 and 2,60), so the two cannot be confused. The
    // sheet names the allowance "ID" while its row is stored under "*ID".
    t.acte(QStringLiteral("*ID"), QStringLiteral(" "), 250, 250, 275, 260, QStringLiteral("01/02/2002"));
    t.acte(QStringLiteral("*IKM"), QStringLiteral(" "), 91, 91, 95, 93, QStringLiteral("01/02/2002"));
    t.feuille.LigneID[0].Code = QStringLiteral("ID");
    t.feuille.LigneIK1[0].Code = QStringLiteral("IK");
    t.feuille.LigneIK2[0].Code = QStringLiteral("IKM");
    // The third kilometric kind is not used by this professional.
    ChargeTarifsActe(t.feuille, t.etat, t.groupe(), t.ihm());
    // The tariffs are loaded once into t.etat, one slot for each kind of allowance, with the date
    // kept as text. Slot 1 belongs to the "IK" row, which has no date of change.
    EXPECT_EQ(t.etat.TarifDateApplication[0], QStringLiteral("01/02/2002"));
    EXPECT_TRUE(t.etat.TarifDateApplication[1].isEmpty());
    for (const auto& a : kAutour) {
        // Takes no database: it works from what ChargeTarifsActe left in t.etat, so the loading
        // must come first, and the sheet can then be moved to another date without reading the
        // tables again.
        AppliqueTarifsALaDate(t.feuille, t.etat, jour(a.jour));
        EXPECT_EQ(t.feuille.LigneID[0].Montant, euros(a.second ? "2,75" : "2,5")) << a.jour;
        EXPECT_EQ(t.feuille.LigneID[0].Base, euros(a.second ? "2,6" : "2,5")) << a.jour;
        // This allowance has no date of application, so its 0,61 is the same on the four days.
        EXPECT_EQ(t.feuille.LigneIK1[0].Montant, euros("0,61")) << a.jour;
        EXPECT_EQ(t.feuille.LigneIK2[0].Base, euros(a.second ? "0,93" : "0,91")) << a.jour;
        // No code was given to this kind on the sheet, so both its amounts stay at zero.
        EXPECT_TRUE(t.feuille.LigneIK3[0].Montant.estNul() && t.feuille.LigneIK3[0].Base.estNul()) << a.jour;
    }
    // Each entry takes the tariff of its own date.
    t.feuille.LigneIK2.resize(3);
    // Entry 0 holds the code and current tariff of the kind, and the entered allowances start at
    // 1. Two entries therefore need a vector of three.
    t.feuille.NbLignesIK2 = 2;
    // The last two arguments are the entry and the kind; kind 2 is LigneIK2. The two entries get
    // dates on either side of the change, hence 0,91 and 0,95.
    AppliqueTarifActeALaDate(t.feuille, t.etat, jour("31/01/2002"), 1, 2);
    AppliqueTarifActeALaDate(t.feuille, t.etat, jour("01/02/2002"), 2, 2);
    EXPECT_EQ(t.feuille.LigneIK2[1].Montant, euros("0,91"));
    EXPECT_EQ(t.feuille.LigneIK2[2].Montant, euros("0,95"));
    // Another kind, or an entry that does not exist, changes nothing.
    AppliqueTarifActeALaDate(t.feuille, t.etat, jour("01/02/2002"), 1, 4);
    AppliqueTarifActeALaDate(t.feuille, t.etat, jour("01/02/2002"), 7, 2);
    // Both calls above carry a date of the second tariff, so entry 1 would have moved from 0,91 to
    // 0,95 if either had reached it.
    EXPECT_EQ(t.feuille.LigneIK2[1].Montant, euros("0,91"));
}

TEST(TarifsActes, TarifsDesIndemnitesSansTableDesActes) {
    ContexteTarif t;
    t.feuille.LigneID[0].Code = QStringLiteral("ID");
    // A tariff left over from an earlier loading. It must be cleared when the table cannot be
    // read, otherwise the sheet would go on being priced with the old 9.
    t.etat.TarifMontant1[0] = euros("9");
    ContexteTarif::executer(t.groupe(), QStringLiteral("DROP TABLE \"CODES ACTES\""));
    t.ihm().attendreMessage(
        Reponse::OK, QStringLiteral("Problème de lecture de la table 'CODES ACTES'.\r\nRecherche de tarif "
                                    "impossible."));
    ChargeTarifsActe(t.feuille, t.etat, t.groupe(), t.ihm());
    EXPECT_TRUE(t.etat.TarifMontant1[0].estNul());
}

// A dentist prices prosthesis and conservative care at the latest act date
// of the sheet: the lines follow it when it moves across a change.
TEST(TarifsActes, ActesDentairesRepresAuTarifDeLaDerniereDate) {
    for (const auto& a : kAutour) {
        ContexteTarif t;
        t.c.ctx.requete.CategoriePS = QStringLiteral("PR");
        t.feuille.SpecialitePSFeuille = 19;
        // The context "1A" lets the base be repriced along with the fee; the next test uses "0A",
        // where the base is kept.
        t.feuille.TexteContexteFSE = QStringLiteral("1A");
        t.acte(QStringLiteral("SPR"), QStringLiteral("SPR"), 215, 215, 230, 225,
               QStringLiteral("01/02/2002"));
        t.acte(QStringLiteral("SC"), QStringLiteral("SC"), 241, 241, 250, 250, QStringLiteral("01/02/2002"));
        t.acte(QStringLiteral("*MN"), QStringLiteral(" "), 3500, 3500, 4000, 4000,
               QStringLiteral("01/02/2002"));
        // The lines are dated 15/01/2002, before the change, on all four runs. Their price
        // nevertheless follows the sheet's DateTarif, set just before the search.
        LigneActe& spr = t.ligne(QStringLiteral("15/01/2002"), QStringLiteral("SPR"));
        spr.Coefficient = coef("50");
        LigneActe& sc = t.ligne(QStringLiteral("15/01/2002"), QStringLiteral("SC"));
        sc.Coefficient = coef("20");
        // Marks the act as done at night, which brings the night supplement into this line.
        sc.Complement = QStringLiteral("N");
        LigneActe& c = t.ligne(QStringLiteral("15/01/2002"), QStringLiteral("C"));
        // 7 is an arbitrary amount: a consultation is not among the acts repriced here and must
        // keep it.
        c.MontantUnitaire = euros("7");
        // A line whose act left the table keeps what it had.
        LigneActe& perdu = t.ligne(QStringLiteral("15/01/2002"), QStringLiteral("SPR"));
        // No row has this act code, although the key letter SPR is known: the price is looked up
        // by the act, not by its letter.
        perdu.ActePS = QStringLiteral("SPR9");
        perdu.MontantUnitaire = euros("3");
        t.feuille.DateTarif = jour(a.jour);
        RechercheTarifs(t.feuille, t.services);

        const LigneActe& l1 = t.feuille.LigneActe[1];
        EXPECT_EQ(l1.MontantUnitaire, euros(a.second ? "2,3" : "2,15")) << a.jour;
        EXPECT_EQ(l1.BaseUnitaire, euros(a.second ? "2,25" : "2,15")) << a.jour;
        // 50 × 2,15 = 107,50 before the change and 50 × 2,30 = 115 after it. The base follows its
        // own column: 50 × 2,25 = 112,50.
        EXPECT_EQ(l1.MontantHonoraires, euros(a.second ? "115" : "107,5")) << a.jour;
        EXPECT_EQ(l1.BaseRemboursement, euros(a.second ? "112,5" : "107,5")) << a.jour;
        // SC 20 at night: 10 % of 20 units is below the night tariff.
        const LigneActe& l2 = t.feuille.LigneActe[2];
        // The larger amount is kept: 10 % of 20 is 2 units, that is 4,82 or 5,00, against 35 or
        // 40. The fee is then 20 × 2,41 + 35 = 83,20 before the change and 20 × 2,50 + 40 = 90
        // after it.
        EXPECT_EQ(l2.MajorationNuitFerie, euros(a.second ? "40" : "35")) << a.jour;
        EXPECT_EQ(l2.MontantHonoraires, euros(a.second ? "90" : "83,2")) << a.jour;
        EXPECT_EQ(t.feuille.LigneActe[3].MontantUnitaire, euros("7")) << a.jour;
        EXPECT_EQ(t.feuille.LigneActe[4].MontantUnitaire, euros("3")) << a.jour;
    }
}

TEST(TarifsActes, ActeDentaireHorsConventionGardeSonTarifDAutorite) {
    ContexteTarif t;
    t.feuille.TexteContexteFSE = QStringLiteral("0A");
    t.feuille.DateTarif = jour("01/03/2025");
    LigneActe& l = t.ligne(QStringLiteral("01/03/2025"), QStringLiteral("SPR"));
    // An authority tariff already on the line. The search brings the fee to the 2,15 of the table
    // but must leave this base alone, and the reimbursement base is computed from it.
    l.BaseUnitaire = euros("0,12");
    RechercheTarifs(t.feuille, t.services);
    EXPECT_EQ(l.MontantUnitaire, euros("2,15"));
    EXPECT_EQ(l.BaseUnitaire, euros("0,12"));
    EXPECT_EQ(l.BaseRemboursement, euros("0,12"));
}

TEST(TarifsActes, RepriseDentaireSansTableDesActes) {
    ContexteTarif t;
    t.feuille.DateTarif = jour("01/03/2025");
    LigneActe& l = t.ligne(QStringLiteral("01/03/2025"), QStringLiteral("SPR"));
    // A fee set by hand. When the table cannot be opened the search reports it and stops before
    // recalculating, so the 12 must still be there.
    l.MontantHonoraires = euros("12");
    ContexteTarif::executer(t.groupe(), QStringLiteral("DROP TABLE \"CODES ACTES\""));
    t.ihm().attendreMessage(Reponse::OK, QStringLiteral(" pendant l'ouverture de la table 'CODES ACTES'"),
                            QStringLiteral("Recherche de tarif"));
    RechercheTarifs(t.feuille, t.services);
    EXPECT_EQ(l.MontantHonoraires, euros("12"));
}
