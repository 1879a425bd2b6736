// Situation codes: the table of each regime, the checks the validation
// runs, and the command SIT with its answer.
#include "cards/TauxCouverture.h"
#include "common/ContexteExecution.h"
#include "common/FichiersEchange.h"
#include "foundation/Cp1252.h"
#include "identification/CodesSituation.h"
#include "support/ContexteCartes.h"

#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

TEST(CodesSituation, TableDuRegime) {
    // The suffix does not follow the regime number: 5 reads Table_50_6 and 9 reads Table_50_3. A
    // regime with no table of its own, 0 and -1 included, falls back on Table_50_1.
    const std::pair<int, const char*> cas[] = {{2, "Table_50_2"},  {5, "Table_50_6"},  {9, "Table_50_3"},
                                               {10, "Table_50_4"}, {16, "Table_50_5"}, {0, "Table_50_1"},
                                               {1, "Table_50_1"},  {3, "Table_50_1"},  {-1, "Table_50_1"}};
    for (const auto& [regime, table] : cas)
        EXPECT_EQ(TableCodesSituation(static_cast<std::int16_t>(regime)), QString::fromLatin1(table))
            << regime;
}

TEST(CodesSituation, RechercheDesCodes) {
    ContexteCartes c;
    const db::Base& dico = c.ctx.bases.BaseDico;
    dialogues::Dialogues& ihm = *c.ihm;
    // The last argument is the regime, which picks the table: 01022 is known under regime 1 and
    // unknown under 5, where 06011 is found.
    EXPECT_TRUE(ExisteCodeSituation(dico, ihm, QStringLiteral("01022"), 1));
    EXPECT_TRUE(ExisteCodeSituation(dico, ihm, QStringLiteral("06011"), 5));
    EXPECT_FALSE(ExisteCodeSituation(dico, ihm, QStringLiteral("01022"), 5));
    // A row without an ALD rate and a code without a row give the same false: 01022 is in
    // Table_50_1 but has no such rate, and 77777 is not there.
    EXPECT_TRUE(LireTauxALD(dico, ihm, QStringLiteral("00100"), 2));
    EXPECT_FALSE(LireTauxALD(dico, ihm, QStringLiteral("01022"), 0));
    EXPECT_FALSE(LireTauxALD(dico, ihm, QStringLiteral("77777"), 0));
    EXPECT_TRUE(AccidentNonCouvert(dico, ihm, QStringLiteral("00220")));
    EXPECT_FALSE(AccidentNonCouvert(dico, ihm, QStringLiteral("00100")));
    EXPECT_TRUE(AccidentNonCouvert(dico, ihm, QStringLiteral("02005"))); // absent from Table_50_2

    // Dropped last, because lookups above read this table. After its message, a failed read takes
    // the cautious side of each question: the code does not exist, and the accident is not covered
    // although 00100 was covered a few lines earlier.
    ASSERT_TRUE(dico.executer(QStringLiteral("DROP TABLE Table_50_2")).ok());
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("pendant l'accès à la table Table_50_2"),
                           QStringLiteral("Recherche du code situation"));
    EXPECT_FALSE(ExisteCodeSituation(dico, ihm, QStringLiteral("00100"), 2));
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Table_50_2"),
                           QStringLiteral("Recherche couverture accident"));
    EXPECT_TRUE(AccidentNonCouvert(dico, ihm, QStringLiteral("00100")));
}

// --- The check of the validation ------------------------------------------

struct CasControle {
    const char* nom;
    // Goes to ModeFSE and decides which rules run. With 0 none applies, even on the row that joins
    // an accident, a work accident and fund 671.
    int mode;
    const char* code;
    const char* regime;
    const char* caisse;
    // Selects the branch of the mines rules, regime 07: 24 with category AM for the auxiliary, 1
    // for the generalist, 19 for the dentist, 12 for another specialty. For the RATP code 00550, 7
    // is an open specialty and 1 is not.
    int specialite;
    const char* categorie;
    // Four plain booleans in a row are easy to swap when adding a case: long illness, ordinary
    // accident, work accident, then the RATP approval of the prescriber.
    bool ald, accident, at, ratp;
    // Filled by the two rows of code 10721: AMI and AIS pass, while a single AMX beside AMI closes
    // all three permissions.
    QStringList actes;
    std::optional<Reponse> accord; // the agreement question and its answer
    // The refusals of the table take three shapes: the secured sheet alone, third-party payment
    // alone for the RATP rows, or all three together.
    bool fse, tiersPayant, securisee;
    const char* motif;
};

TEST(CodesSituation, ControleCodeSituation) {
    ContexteCartes c;
    const QStringList aucun;
    const std::optional<Reponse> sansQuestion;
    // Many rows differ from a neighbour by one input, which shows the limit of a rule: fund 671
    // refuses a work accident and 672 accepts it; 00717 is refused outside ALD and accepted in it;
    // 00719 raises the question in ALD and not outside. The Alsace-Moselle row sets both accident
    // flags, and a single reason comes out, the one about the work accident.
    const CasControle cas[] = {
        {"mode 0, aucune règle", 0, "00221", "02", "671", 1, "PR", false, true, true, false, aucun,
         sansQuestion, true, true, true, ""},
        {"accident et code 221", 3, "00221", "02", "111", 1, "PR", false, true, false, false, aucun,
         sansQuestion, true, true, false, "(incompatibilité entre accident et code situation)"},
        {"AT et caisse 671", 3, "00100", "02", "671", 1, "PR", false, false, true, false, aucun, sansQuestion,
         false, false, false, "(incompatibilité entre AT et code caisse)"},
        {"AT et caisse 672", 3, "00100", "02", "672", 1, "PR", false, false, true, false, aucun, sansQuestion,
         true, true, true, ""},
        {"RATP 550 sans agrément", 2, "00550", "05", "751", 1, "PR", false, false, false, false, aucun,
         sansQuestion, true, false, true, "(prescripteur non agréé RATP et spécialité non ouverte RATP)"},
        {"RATP 550 agréé", 3, "00550", "05", "751", 1, "PR", false, false, false, true, aucun, sansQuestion,
         true, true, true, ""},
        {"RATP 550 spécialité ouverte", 3, "00550", "05", "751", 7, "PR", false, false, false, false, aucun,
         sansQuestion, true, true, true, ""},
        {"mines auxiliaire 715", 3, "00715", "07", "751", 24, "AM", false, false, false, false, aucun,
         sansQuestion, true, true, false, "(incompatibilité entre spécialité PS et code situation)"},
        {"mines auxiliaire 717 hors ALD", 3, "00717", "07", "751", 24, "AM", false, false, false, false,
         aucun, sansQuestion, true, true, false,
         "(incompatibilité entre spécialité PS et code situation, hors ALD)"},
        {"mines auxiliaire 717 en ALD", 3, "00717", "07", "751", 24, "AM", true, false, false, false, aucun,
         sansQuestion, true, true, true, ""},
        {"mines 721 AMI et AIS",
         3,
         "10721",
         "07",
         "751",
         24,
         "AM",
         false,
         false,
         false,
         false,
         {QStringLiteral("AMI"), QStringLiteral("AIS")},
         sansQuestion,
         true,
         true,
         true,
         ""},
        {"mines 721 autre acte",
         3,
         "10721",
         "07",
         "751",
         24,
         "AM",
         false,
         false,
         false,
         false,
         {QStringLiteral("AMI"), QStringLiteral("AMX")},
         sansQuestion,
         false,
         false,
         false,
         "(seuls AIS et AMI sont autorisés)"},
        {"mines généraliste 714", 3, "00714", "07", "751", 1, "PR", false, false, false, false, aucun,
         sansQuestion, true, true, false, "(incompatibilité entre spécialité PS et code situation)"},
        {"mines dentiste 718 en ALD", 3, "00718", "07", "751", 19, "PR", true, false, false, false, aucun,
         sansQuestion, true, true, false, "(incompatibilité entre spécialité PS et code situation, en ALD)"},
        {"mines autre 716 accord refusé", 3, "00716", "07", "751", 12, "PR", false, false, false, false,
         aucun, Reponse::Non, true, true, false, "(incompatibilité code situation / prise en charge)"},
        {"mines autre 716 accord donné", 3, "00716", "07", "751", 12, "PR", false, false, false, false, aucun,
         Reponse::Oui, true, true, true, ""},
        {"mines autre 719 en ALD refusé", 3, "00719", "07", "751", 12, "PR", true, false, false, false, aucun,
         Reponse::Non, true, true, false, "(incompatibilité code situation / prise en charge, en ALD)"},
        {"mines autre 719 hors ALD", 3, "00719", "07", "751", 12, "PR", false, false, false, false, aucun,
         sansQuestion, true, true, true, ""},
        {"régime 90 code 9022", 2, "09022", "90", "751", 1, "PR", false, false, false, false, aucun,
         sansQuestion, true, true, false, "(incompatibilité avec code situation)"},
        {"mode 1 accident non couvert", 1, "00220", "02", "111", 1, "PR", false, true, false, false, aucun,
         sansQuestion, true, true, false, "(accidents non couverts)"},
        {"mode 1 Alsace-Moselle remplace", 1, "02007", "02", "111", 1, "PR", false, true, true, false, aucun,
         sansQuestion, false, false, false, "(incompatibilité AT / Alsace-Moselle)"},
        {"mode 1 RATP 6011", 1, "06011", "05", "751", 1, "PR", false, false, false, false, aucun,
         sansQuestion, true, false, true, "(incompatibilité avec service médical RATP)"},
    };
    for (const CasControle& k : cas) {
        // New dialogs for each row, so that a question announced for one row cannot answer for
        // another.
        DialoguesDeTest ihm;
        // The answer settles the outcome: Non closes the secured sheet and leaves the two other
        // permissions open, Oui refuses nothing.
        if (k.accord)
            ihm.attendreMessage(*k.accord, QStringLiteral("d'un accord administratif"),
                                QStringLiteral("Accord administratif de prise en charge requis"));
        SituationFeuille f;
        f.ModeFSE = static_cast<std::int16_t>(k.mode);
        f.CodeSituation = QString::fromLatin1(k.code);
        f.CodeRegime = QString::fromLatin1(k.regime);
        f.CodeCaisse = QString::fromLatin1(k.caisse);
        f.Specialite = static_cast<std::int16_t>(k.specialite);
        f.CategoriePS = QString::fromLatin1(k.categorie);
        f.ALD = k.ald;
        f.AccidentDroitCommun = k.accident;
        f.AccidentTravail = k.at;
        f.AgreeRATP = k.ratp;
        f.CodesActes = k.actes;
        const ControleSituation r = ControleCodeSituation(c.ctx.bases.BaseDico, ihm, f);
        EXPECT_EQ(r.FSEAutorisee, k.fse) << k.nom;
        EXPECT_EQ(r.TiersPayantAutorise, k.tiersPayant) << k.nom;
        EXPECT_EQ(r.SecuriseeAutorisee, k.securisee) << k.nom;
        EXPECT_EQ(r.Motif, QString::fromUtf8(k.motif)) << k.nom;
    }
}

TEST(CodesSituation, RegleR25DesAccidentsDuTravail) {
    struct Cas {
        const char* regime;
        // Third argument of the call. The accepted regimes 01, 04, 05 and 06 show a reminder with
        // it set, and 02 passes silently with it unset. The refused regimes show their message
        // although it is unset.
        bool toujours;
        bool autorise;
        const char* message; // nullptr: nothing shown
    };
    // The messages print the regime as a number: 03 appears as 3, and an empty text as 0.
    const Cas cas[] = {
        {"02", false, true, nullptr},
        {"01", true, true, "de l'assuré, est identique à celui mentionné sur le feuillet AT."},
        {"04", true, true, "mentionne l'indication du régime SNCF"},
        {"05", true, true, "mentionne l'indication du régime RATP"},
        {"06", true, true, "n'est PAS pris en charge par l'armateur."},
        {"90", false, false, "'Accident de travail' n'existe pas pour le régime 90\r\nLa feuille"},
        {"03", false, false, "n'existe pas pour le régime 3\r\n"},
        {"16", false, false, "n'existe pas pour le régime 16\r\n"},
        {"11", false, false, "Accident de travail non géré par FSE pour le régime 11,\r\nétablir"},
        {"", false, false, "non géré par FSE pour le régime 0,"},
    };
    for (const Cas& k : cas) {
        DialoguesDeTest ihm;
        if (k.message)
            ihm.attendreMessage(Reponse::OK, QString::fromUtf8(k.message),
                                QStringLiteral("Règle de tarification R25"));
        EXPECT_EQ(ControleATRegime(ihm, QString::fromLatin1(k.regime), k.toujours), k.autorise) << k.regime;
    }
}

TEST(CodesSituation, DateAvantLePremierActe) {
    DatesFeuille actes;
    // The dates are already sorted, so the first item is the first care date. The call answers
    // true up to that day and false from the next one, 11/03.
    actes.DatesActesTriees = QStringLiteral("10/03/2004|15/03/2004|");
    EXPECT_TRUE(DateApresPremierActe(QStringLiteral("10/03/2004"), actes)); // the first care date itself
    EXPECT_TRUE(DateApresPremierActe(QStringLiteral("09/03/2004"), actes));
    EXPECT_FALSE(DateApresPremierActe(QStringLiteral("11/03/2004"), actes));
    EXPECT_TRUE(DateApresPremierActe(QStringLiteral("pas une date"), actes)); // read as 30/12/1899

    DatesFeuille liste; // no act yet: the shown list of care dates
    liste.ListeDatesVisible = true;
    // The earliest date counts and not the first item: 13/03 would pass against 20/03 but fails
    // against 12/03. The care-date field is ignored while the list is shown, or 01/01/2000 would
    // refuse 12/03 as well.
    liste.ListeDates = {QStringLiteral("20/03/2004"), QStringLiteral("12/03/2004")};
    liste.DateSoins = QStringLiteral("01/01/2000");
    EXPECT_TRUE(DateApresPremierActe(QStringLiteral("12/03/2004"), liste));
    EXPECT_FALSE(DateApresPremierActe(QStringLiteral("13/03/2004"), liste));

    DatesFeuille champ; // else the care-date field
    champ.DateSoins = QStringLiteral("05/03/2004");
    EXPECT_TRUE(DateApresPremierActe(QStringLiteral("05/03/2004"), champ));
    EXPECT_FALSE(DateApresPremierActe(QStringLiteral("06/03/2004"), champ));
    // An empty care date does not lift the limit: the same 06/03 is still refused.
    champ.DateSoins.clear();
    EXPECT_FALSE(DateApresPremierActe(QStringLiteral("06/03/2004"), champ));
}

TEST(CodesSituation, RegimesGerantLesDroitsComplementaires) {
    Horloge h;
    // The age is counted from this clock. With the real date, the rows close to the age limit
    // would change their result as time goes by.
    h.fixer(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    const QDate aujourdhui(2026, 6, 15);
    // The age limit is a number of days, 16 × 365.25 = 5844. Seen from 15/06/2026, a birth on
    // 15/06/2010 is accepted and one on 14/06/2010 is refused.
    const QString ne5844 = aujourdhui.addDays(-5844).toString(QStringLiteral("dd/MM/yyyy"));
    const QString ne5845 = aujourdhui.addDays(-5845).toString(QStringLiteral("dd/MM/yyyy"));
    const QString amc = QStringLiteral("0012345678");
    struct Cas {
        // The birth date matters for qualite 6. With 0 or 1 it is not tested, so even a text that
        // is no date passes.
        int regime, caisse, centre, qualite;
        QString naissance;
        QString numero;
        bool attendu;
    };
    // Regime 99 needs more than its number: centre 609, or fund 281 with centre 613; fund 282 or
    // centre 610 fails. Regimes 91, 92 and 96 pass with neither, and 97 does not. An impossible
    // date is corrected before the age is tested, so 31/13 passes for 2015 and fails for 1990,
    // whereas day 00 is not corrected and refuses.
    const Cas cas[] = {
        {99, 0, 609, 6, ne5844, amc, true},
        {99, 0, 609, 6, ne5845, amc, false},
        {99, 0, 609, 0, QStringLiteral("n'importe"), amc, true},
        {91, 0, 0, 1, QString(), amc, true},
        {96, 0, 0, 1, QString(), amc, true},
        {97, 0, 0, 1, QString(), amc, false},
        {99, 281, 613, 1, QString(), amc, true},
        {99, 282, 613, 1, QString(), amc, false},
        {99, 0, 610, 1, QString(), amc, false},
        {92, 0, 0, 1, QString(), QStringLiteral("000"), false},        // no insurer
        {92, 0, 0, 1, QString(), QStringLiteral("99999997"), false},   // CMU managed by the regime
        {92, 0, 0, 1, QString(), QStringLiteral("0088888888"), false}, // CMU of another organism
        {92, 0, 0, 6, QStringLiteral("31/02/2015"), amc, true},        // read as 28/02/2015
        {92, 0, 0, 6, QStringLiteral("31/13/2015"), amc, true},        // read as 31/12/2015
        {92, 0, 0, 6, QStringLiteral("31/13/1990"), amc, false},       // read as 31/12/1990: too old
        {92, 0, 0, 6, QStringLiteral("00/02/2010"), amc, false},       // no date
    };
    for (const Cas& k : cas)
        EXPECT_EQ(
            ControlePrescriptionRegime(k.regime, k.caisse, k.centre, k.qualite, k.naissance, k.numero, h),
            k.attendu)
            << k.regime << " " << k.centre << " " << k.naissance.toStdString() << " "
            << k.numero.toStdString();
}

// --- Command SIT -----------------------------------------------------------

TEST(CodesSituation, ParametresDeSIT) {
    struct Cas {
        const char* contenu; // nullptr: no file
        int regime;
        const char* code;
    };
    // The first line is the regime, the second the code, and text after a semicolon is ignored.
    // The code is filled to five digits, 1022 giving 01022; 0 or a six-digit number gives an empty
    // code. The two lines are judged apart: regime 100 becomes 0 while the 99999 below it is kept.
    // A last line without CR LF is still read.
    const Cas cas[] = {
        {nullptr, 0, ""},
        {"2\r\n1022\r\n", 2, "01022"},
        {"05 ; régime\r\n6011 ; code\r\n", 5, "06011"},
        {"16\r\n0\r\n", 16, ""},
        {"16\r\n100000\r\n", 16, ""},
        {"100\r\n99999\r\n", 0, "99999"},
        {"abc\r\n", 0, ""},
        {"7", 7, ""},
    };
    for (const Cas& k : cas) {
        ContexteCartes c;
        if (k.contenu) c.ecrire(QStringLiteral("B_SIT.PAR"), QByteArray(k.contenu));
        // Starting values that no row expects, so the checks also prove that both outputs are
        // written when the file is absent.
        std::int16_t regime = -1;
        QString code = QStringLiteral("x");
        LireParamsSIT(c.ctx.requete.RepEchange, regime, code);
        EXPECT_EQ(regime, k.regime) << (k.contenu ? k.contenu : "absent");
        EXPECT_EQ(code, QString::fromLatin1(k.code)) << (k.contenu ? k.contenu : "absent");
    }
}

TEST(CodesSituation, ListeDesDroitsEtChoix) {
    ContexteCartes c;
    // Values left by an earlier choice: loading must clear the label and the ALD flag, or they
    // would pass for a new choice.
    LibelleDroitsEtat e;
    e.OrigineLibelleDroits = 5;
    e.sLibelleEnreg = QStringLiteral("ancien");
    e.bPossibiliteALD = true;
    ChargerLibelleDroits(c.ctx.bases.BaseDico, *c.ihm, e);
    ASSERT_EQ(e.lignes.size(), 2); // Table_50_6
    EXPECT_EQ(e.lignes[1].code, QStringLiteral("06011"));
    EXPECT_TRUE(e.sLibelleEnreg.isEmpty());
    EXPECT_FALSE(e.bPossibiliteALD);

    e.sCodeEnreg = QStringLiteral("06011");
    // The result is the index of the row to select, or -1 when the code is not in the loaded
    // table, as for 01022 below.
    EXPECT_EQ(PreselectionLibelleDroits(e), 1);
    EXPECT_TRUE(e.sCodeEnreg.isEmpty()); // consumed: a cancel returns no code
    e.sCodeEnreg = QStringLiteral("01022");
    EXPECT_EQ(PreselectionLibelleDroits(e), -1);

    c.ihm->attendreMessage(
        Reponse::OK, QStringLiteral("Vous n'avez pas pas sélectionné le libellé des droits du bénéficiaire."),
        QStringLiteral("Sélection des droits du bénéficiaire"));
    EXPECT_FALSE(ValiderLibelleDroits(*c.ihm, e, -1));
    EXPECT_TRUE(ValiderLibelleDroits(*c.ihm, e, 1));
    EXPECT_EQ(e.sCodeEnreg, QStringLiteral("06011"));
    EXPECT_EQ(e.sLibelleEnreg, QStringLiteral("Agent RATP - praticien agréé"));
    EXPECT_FALSE(e.bPossibiliteALD); // no ALD rate
    // The flag is worked out again from the row at each validation: off for row 1, on for row 0,
    // then off once the rate of row 0 is blank.
    EXPECT_TRUE(ValiderLibelleDroits(*c.ihm, e, 0));
    EXPECT_TRUE(e.bPossibiliteALD);

    // A blank ALD rate is no rate.
    e.lignes[0].tauxAld = QStringLiteral("   ");
    EXPECT_TRUE(ValiderLibelleDroits(*c.ihm, e, 0));
    EXPECT_FALSE(e.bPossibiliteALD);

    // A table that cannot be read: its message and an empty list.
    ASSERT_TRUE(c.ctx.bases.BaseDico.executer(QStringLiteral("DROP TABLE Table_50_3")).ok());
    c.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("Erreur N° 3011 pendant l'accès à la table Table_50_3\r\n"),
                           QStringLiteral("Recherche des taux de remboursement"));
    LibelleDroitsEtat illisible;
    illisible.OrigineLibelleDroits = 9;
    ChargerLibelleDroits(c.ctx.bases.BaseDico, *c.ihm, illisible);
    EXPECT_TRUE(illisible.lignes.isEmpty());
}

// SIT with a window that picks the code `choix` (empty: cancels), noting
// the regime's table and the preselection it was given.
TEST(CodesSituation, CommandeSIT) {
    const char* sansALD = "N ; Pas d'ALD";
    const char* pasExo = "Pas d'exonération";
    struct Cas {
        const char* nom;
        const char* par; // nullptr: no B_SIT.PAR
        const char* choix;
        int specialite;
        const char* table;
        int preselection;
        QStringList lignes; // CR LF after each, the last included
    };
    const QString sncf =
        QStringLiteral(" (100% si service médical SNCF ou pour certaines spécialités de PS / actes)");
    const QString ratp = QStringLiteral(" (100% si médecin agréé RATP ou spécialité ouverte RATP)");
    const QString accident = QStringLiteral(" (accident non remboursé)");
    // A completed answer has six lines: status, code, label, ALD yes or no, standard rate with its
    // remark, ALD rate. The sixth is written even when empty. Code 01022 gives XXX,0 and the SNCF
    // remark for regime 0 and specialty 1, but 100,0 without remark for regime 1 and specialty 7.
    // With regime 16 and code 0 nothing is preselected, and choosing 00100 fills the sixth line
    // with 100,4. An abandon writes its status line alone.
    const Cas cas[] = {
        {"SNCF sans taux",
         "0\r\n1022\r\n",
         "01022",
         1,
         "Table_50_1",
         3,
         {"ERR0000", "01022", "Agent SNCF - prescription du service médical", sansALD,
          QStringLiteral("XXX,0 ; ") + pasExo + sncf, ""}},
        {"SNCF à 100 %",
         "1\r\n1022\r\n",
         "01022",
         7,
         "Table_50_1",
         3,
         {"ERR0000", "01022", "Agent SNCF - prescription du service médical", sansALD,
          QStringLiteral("100,0 ; ") + pasExo, ""}},
        {"RATP",
         "5\r\n6011\r\n",
         "06011",
         1,
         "Table_50_6",
         1,
         {"ERR0000", "06011", "Agent RATP - praticien agréé", sansALD,
          QStringLiteral("000,0 ; ") + pasExo + ratp, ""}},
        {"taux ALD",
         "16\r\n0\r\n",
         "00100",
         1,
         "Table_50_5",
         -1,
         {"ERR0000", "00100", "Agent du port autonome de Bordeaux", "O ; Patient en ALD",
          QStringLiteral("XXX,0 ; ") + pasExo, "100,4 ; Soins en rapport avec une ALD"}},
        {"accident non remboursé",
         "3\r\n100000\r\n",
         "02005",
         1,
         "Table_50_1",
         -1,
         {"ERR0000", "02005", "essai", sansALD, QStringLiteral("100,0 ; ") + pasExo + accident, ""}},
        {"accident remboursé",
         nullptr,
         "02008",
         1,
         "Table_50_1",
         -1,
         {"ERR0000", "02008", "essai", sansALD, QStringLiteral("100,0 ; ") + pasExo, ""}},
        {"abandon",
         "0\r\n300\r\n",
         "",
         1,
         "Table_50_1",
         1,
         {"ERR0999 Abandon de la saisie par l'utilisateur"}},
    };
    for (const Cas& k : cas) {
        ContexteCartes c;
        // Both rows get the same rate, 100 0, which the answer writes as 100,0. They differ by
        // their code alone, so the accident remark, present for 02005 and absent for 02008, comes
        // from the code.
        for (const char* code : {"02005", "02008"})
            ASSERT_TRUE(
                c.ctx.bases.BaseDico
                    .executer(QStringLiteral("INSERT INTO Table_50_1 (code, [Libellé], TauxStd) VALUES "
                                             "(?, 'essai', '100 0')"),
                              {code})
                    .ok());
        c.ctx.requete.SpecialitePS = static_cast<std::int16_t>(k.specialite);
        c.ctx.requete.CategoriePS = QStringLiteral("PR");
        if (k.par) c.ecrire(QStringLiteral("B_SIT.PAR"), QByteArray(k.par));
        // An old successful answer is put in place first. The check made inside the window then
        // proves that it is replaced before the choice, so an interrupted command cannot leave it
        // to be read as a new one.
        c.ecrire(QStringLiteral("B_SIT.REP"), QByteArrayLiteral("ERR0000\r\nancienne réponse\r\n"));
        QString table;
        // Neither a row nor the -1 of an empty selection: it would remain if the window were not
        // called.
        int preselection = -2;
        // The lambda plays the window: it receives the rows already loaded for the regime, and
        // what it leaves in the state decides the answer.
        ChoixCodeSituation(c.ctx.requete, c.ctx.bases, *c.ihm, [&](LibelleDroitsEtat& e) {
            // Until the choice is made, the answer file holds the abandon.
            EXPECT_TRUE(c.fichier(QStringLiteral("B_SIT.REP")).startsWith("ERR0999")) << k.nom;
            table = TableCodesSituation(e.OrigineLibelleDroits);
            // Read before the validation below, which writes the code. The call also empties
            // sCodeEnreg, so when no row is picked no code remains and the abandon stands.
            preselection = PreselectionLibelleDroits(e);
            for (int i = 0; i < e.lignes.size(); ++i)
                if (e.lignes[i].code == QLatin1String(k.choix)) ValiderLibelleDroits(*c.ihm, e, i);
        });
        EXPECT_EQ(table, QString::fromLatin1(k.table)) << k.nom;
        EXPECT_EQ(preselection, k.preselection) << k.nom;
        // The file is in code page 1252 and is decoded before the comparison. join puts CR LF
        // between the lines and the last one is added after it, so an empty sixth line shows as
        // two CR LF in a row.
        EXPECT_EQ(cp1252::decoder(c.fichier(QStringLiteral("B_SIT.REP"))).toStdString(),
                  (k.lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toStdString())
            << k.nom;
    }
}

TEST(CodesSituation, SITSansFenetreAbandonne) {
    ContexteCartes c;
    c.ecrire(QStringLiteral("B_SIT.PAR"), QByteArrayLiteral("0\r\n100\r\n"));
    // The empty braces stand for the absence of a window. Code 100 from B_SIT.PAR only suggests a
    // row and is not taken as the choice, so the command ends as an abandon.
    ChoixCodeSituation(c.ctx.requete, c.ctx.bases, *c.ihm, {});
    EXPECT_EQ(c.fichier(QStringLiteral("B_SIT.REP")),
              QByteArray("ERR0999 Abandon de la saisie par l'utilisateur\r\n"));
}

} // namespace
