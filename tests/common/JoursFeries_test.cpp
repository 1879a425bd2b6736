/*
 * Checks the holiday calculations and the upkeep of entered holidays, without a real base or
 * screen. Easter is compared with a list of known dates and with an independent calculation, then
 * the legal holidays that depend on it are checked by number. The rest runs on an in-memory table
 * whose error fields imitate a failed opening or write, and on scripted dialogues. A test queues
 * the expected message and its reply before the call that shows it, then reads the recorded views
 * to check the wording.
 */
#include "common/ContexteExecution.h"
#include "common/JoursFeries.h"
#include "support/DialoguesDeTest.h"
#include "support/TableJoursFeriesMemoire.h"

#include <gtest/gtest.h>

namespace {

// A second computation of Easter Sunday (Knuth's version of the Gregorian
// computus), to check the one of the program over a long span.
QDate paquesKnuth(int y) {
    // Worked for 2024: g = 11, c = 21, x = 3, z = 1, d = 2517 and e = 139 % 30 = 19. That gives n
    // = 25, then 25 + 7 - 2542 % 7 = 31, hence 31 March.
    const int g = y % 19 + 1;
    const int c = y / 100 + 1;
    const int x = 3 * c / 4 - 12;
    const int z = (8 * c + 5) / 25 - 5;
    const int d = 5 * y / 4 - x - 10;
    int e = (11 * g + 20 + z - x) % 30;
    // In C++ the remainder takes the sign of the dividend, so a negative sum has to be brought
    // back into 0 to 29.
    if (e < 0) e += 30;
    if ((e == 25 && g > 11) || e == 24) ++e;
    int n = 44 - e;
    // n counts days from 1 March. A full moon before the 21st is too early for Easter, so the next
    // one, 30 days later, is taken.
    if (n < 21) n += 30;
    // Adds one to seven days, never zero: a full moon falling on a Sunday moves Easter to the
    // following Sunday.
    n = n + 7 - (d + n) % 7;
    // Past 31 the count runs into April: 51 is 20 April, the date for 2025.
    return n > 31 ? QDate(y, 4, n - 31) : QDate(y, 3, n);
}

std::string s(const QString& t) {
    return t.toStdString();
}

} // namespace

TEST(JoursFeries, PaquesDeDeuxMillesADeuxMilleTrente) {
    // Known Easter Sundays, day and month, from 2000.
    const int connus[][2] = {{23, 4}, {15, 4}, {31, 3}, {20, 4}, {11, 4}, {27, 3}, {16, 4}, {8, 4},
                             {23, 3}, {12, 4}, {4, 4},  {24, 4}, {8, 4},  {31, 3}, {20, 4}, {5, 4},
                             {27, 3}, {16, 4}, {1, 4},  {21, 4}, {12, 4}, {4, 4},  {17, 4}, {9, 4},
                             {31, 3}, {20, 4}, {5, 4},  {28, 3}, {16, 4}, {1, 4},  {21, 4}};
    // The pairs hold day then month, so they are swapped when the QDate is built. The 31 entries
    // cover 2000 to 2030, both included.
    for (int i = 0; i <= 30; ++i)
        EXPECT_EQ(DimanchePaques(2000 + i), QDate(2000 + i, connus[i][1], connus[i][0])) << 2000 + i;
}

TEST(JoursFeries, PaquesSelonUnSecondCalcul) {
    // 1583 is the first full year of the Gregorian calendar, for which the second calculation
    // holds. ASSERT stops at the first year that differs rather than reporting thousands.
    for (int annee = 1583; annee <= 4099; ++annee)
        ASSERT_EQ(DimanchePaques(annee), paquesKnuth(annee)) << annee;
}

TEST(JoursFeries, JourFerieLegal) {
    EtatRequete etat;
    struct Cas {
        int jour, mois, annee, numero;
    };
    // Numbers 1 to 8 are fixed dates, and 9 to 13 follow Easter by 0, 1, 39, 49 and 50 days. With
    // Easter on 31 March 2024, that gives 1 April, 9 May, 19 May and 20 May. Zero means an
    // ordinary day.
    for (const Cas& c : {Cas{1, 1, 2024, 1},   Cas{1, 5, 2024, 2},   Cas{8, 5, 2024, 3},
                         Cas{14, 7, 2004, 4},  Cas{15, 8, 2024, 5},  Cas{1, 11, 2024, 6},
                         Cas{11, 11, 2024, 7}, Cas{25, 12, 2024, 8}, Cas{31, 3, 2024, 9},
                         Cas{1, 4, 2024, 10},  Cas{9, 5, 2024, 11},  Cas{19, 5, 2024, 12},
                         Cas{20, 5, 2024, 13}, Cas{23, 4, 2000, 9},  Cas{24, 4, 2000, 10},
                         Cas{21, 4, 2025, 10}, Cas{29, 5, 2025, 11}, Cas{9, 6, 2025, 13},
                         Cas{1, 5, 2008, 2}, // Ascension 2008 falls on Labour Day: the fixed one wins
                         Cas{2, 5, 2008, 0},   Cas{7, 6, 2004, 0},   Cas{24, 12, 2024, 0}}) {
        // Starting from a non-zero code proves that a valid date resets it, even when the day is
        // no holiday.
        etat.CodeErreurAppel = 99;
        EXPECT_EQ(JourFerieLegal(c.jour, c.mois, c.annee, etat), c.numero)
            << c.jour << "/" << c.mois << "/" << c.annee;
        EXPECT_EQ(etat.CodeErreurAppel, 0);
    }
    // An impossible date returns 0 just like an ordinary day, so a caller can recognise it only by
    // the error code.
    for (auto [j, m, a] : {std::tuple{31, 2, 2004}, std::tuple{0, 1, 2004}, std::tuple{1, 13, 2004}}) {
        EXPECT_EQ(JourFerieLegal(j, m, a, etat), 0);
        EXPECT_NE(etat.CodeErreurAppel, 0);
    }
}

TEST(JoursFeries, EstJourFerieLitLaTableSeulementHorsJoursLegaux) {
    EtatRequete etat;
    TableJoursFeriesMemoire table;
    table.lignes["2004/06/07"] = QString("Fête locale");
    EXPECT_TRUE(EstJourFerie(14, 7, 2004, etat, &table));
    // The read counter shows that a legal holiday is answered before the table is touched.
    EXPECT_EQ(table.lectures, 0);
    EXPECT_TRUE(EstJourFerie(7, 6, 2004, etat, &table));
    EXPECT_FALSE(EstJourFerie(7, 6, 2005, etat, &table));
    EXPECT_TRUE(JourFerieSaisi(7, 6, 2004, &table));
    // No table, or a table that cannot be opened: the legal holidays alone.
    EXPECT_FALSE(EstJourFerie(7, 6, 2004, etat, nullptr));
    EXPECT_TRUE(EstJourFerie(25, 12, 2004, etat, nullptr));
    table.erreurOuverture = 3024;
    EXPECT_FALSE(EstJourFerie(7, 6, 2004, etat, &table));
    EXPECT_TRUE(EstJourFerie(1, 1, 2004, etat, &table));
}

struct MaintenanceJoursFeries : ::testing::Test {
    ContexteExecution ctx;
    // Set up from ctx, which must therefore stay declared before it. The pointer lets a test
    // script the replies and read the views that ctx.ihm() produces.
    std::shared_ptr<DialoguesDeTest> ihm = installerDialogues(ctx);
    TableJoursFeriesMemoire table;
    void SetUp() override { ctx.horloge.fixer(QDateTime(QDate(2004, 3, 1), QTime(9, 0))); }
};

// The rows are added in reverse order to show that the list comes out by date. Each line carries a
// day-first date for display and the year-first key that identifies the row, and a null name is
// shown as empty text.
TEST_F(MaintenanceJoursFeries, ListeChronologiqueEtLibelleNul) {
    table.lignes["2004/12/26"] = QString("Saint-Etienne");
    table.lignes["2004/06/07"] = std::nullopt;
    const auto liste = ChargerJoursFeries(ctx.ihm(), table);
    ASSERT_EQ(liste.size(), 2);
    EXPECT_EQ(s(liste[0].date), "07/06/2004");
    EXPECT_EQ(s(liste[0].libelle), "");
    EXPECT_EQ(s(liste[0].cle), "2004/06/07");
    EXPECT_EQ(s(liste[1].date), "26/12/2004");
    EXPECT_EQ(s(liste[1].libelle), "Saint-Etienne");
    EXPECT_TRUE(ihm->vues().isEmpty());

    table.lignes.clear();
    EXPECT_TRUE(ChargerJoursFeries(ctx.ihm(), table).isEmpty());
    EXPECT_TRUE(ihm->vues().isEmpty());

    table.erreurOuverture = 3024;
    ihm->attendreMessage(dialogues::Reponse::OK, "", "Erreur 3024");
    // The list is empty here as it is for an empty table, so the message is the only sign of the
    // failure.
    EXPECT_TRUE(ChargerJoursFeries(ctx.ihm(), table).isEmpty());
    ASSERT_EQ(ihm->vues().size(), 1);
    EXPECT_EQ(ihm->vues()[0].texte, QString::fromUtf8("Problème de lecture la liste des jours fériés."));
}

TEST_F(MaintenanceJoursFeries, Enregistrement) {
    struct Cas {
        const char* date;
        const char* nom;
        IssueSaisieFerie issue;
        const char* message; // nullptr: none
        const char* dateRendue;
    };
    // The date is passed by reference and comes back in full form once understood, even if the
    // entry is then refused: 7/6/04 becomes 07/06/2004 although the name is missing. A date that
    // cannot be read stays as typed. An empty name is refused, but one made of blanks is accepted.
    const Cas cas[] = {
        {"", "Fête", IssueSaisieFerie::DateRefusee, "Aucune date n'a été saisie.\r\n", ""},
        {"31/02/2004", "Fête", IssueSaisieFerie::DateRefusee,
         "La saisie ne correspond pas à une date valide.\r\n\r\n"
         "Principaux formats de date reconnus :\r\nJJ/MM/AAAA , JJMMAAAA , JJMMAA",
         "31/02/2004"},
        {"7/6/04", "", IssueSaisieFerie::NomManquant, "Veuillez saisir un nom pour le jour férié.",
         "07/06/2004"},
        {"15/08/2004", "Assomption", IssueSaisieFerie::JourLegal,
         "La date saisie correspond à un jour férié légal, déjà pris en compte.\r\n"
         "Saisissez uniquement d'éventuels jours fériés spécifiques à votre région.",
         "15/08/2004"},
        {"07062004", "  ", IssueSaisieFerie::Enregistre, nullptr, "07/06/2004"},
    };
    for (const Cas& c : cas) {
        // Views pile up over the cases, so each case is measured against the count before it.
        const auto vuesAvant = ihm->vues().size();
        if (c.message) ihm->attendreMessage(dialogues::Reponse::OK, QString::fromUtf8(c.message));
        QString date = QString::fromUtf8(c.date);
        EXPECT_EQ(
            EnregistrerJourFerie(ctx.ihm(), ctx.horloge, ctx.requete, table, date, QString::fromUtf8(c.nom)),
            c.issue)
            << c.date;
        EXPECT_EQ(s(date), c.dateRendue) << c.date;
        ASSERT_EQ(ihm->vues().size(), vuesAvant + (c.message ? 1 : 0)) << c.date;
        if (c.message) {
            EXPECT_EQ(ihm->vues().back().texte, QString::fromUtf8(c.message)) << c.date;
        }
    }
    // Only the last entry wrote, with its name of blanks kept.
    ASSERT_EQ(table.lignes.size(), 1u);
    EXPECT_EQ(table.lignes.at("2004/06/07"), QString("  "));
}

TEST_F(MaintenanceJoursFeries, UneSecondeSaisieRenomme) {
    table.lignes["2004/06/07"] = QString("Ancien");
    QString date = "07/06/2004";
    // This message only informs: the entry is still saved, and the existing row takes the new name
    // instead of a second row appearing.
    ihm->attendreMessage(dialogues::Reponse::OK, "", "Information");
    EXPECT_EQ(EnregistrerJourFerie(ctx.ihm(), ctx.horloge, ctx.requete, table, date, "Nouveau"),
              IssueSaisieFerie::Enregistre);
    ASSERT_EQ(ihm->vues().size(), 1);
    EXPECT_EQ(ihm->vues()[0].texte,
              QString::fromUtf8("Ce jour férié avait déja été saisi, le nom va être mis à jour. "));
    ASSERT_EQ(table.lignes.size(), 1u);
    EXPECT_EQ(table.lignes.at("2004/06/07"), QString("Nouveau"));
}

TEST_F(MaintenanceJoursFeries, TableIndisponibleOuEcritureRefusee) {
    // The first pass fails on opening, the second on writing. Both give the same text and result;
    // only the number in the title differs.
    for (bool ouverture : {true, false}) {
        table.erreurOuverture = ouverture ? 3024 : 0;
        table.erreurEcriture = ouverture ? 0 : 3022;
        QString date = "07/06/2004";
        ihm->attendreMessage(dialogues::Reponse::OK,
                             QString::fromUtf8("Problème d'enregistrement du jour férié."),
                             ouverture ? "Erreur 3024" : "Erreur 3022");
        EXPECT_EQ(EnregistrerJourFerie(ctx.ihm(), ctx.horloge, ctx.requete, table, date, "Fête"),
                  IssueSaisieFerie::ErreurTable);
        // Nothing left in the queue proves that the expected message was really shown.
        EXPECT_EQ(ihm->restantes(), 0u);
        EXPECT_TRUE(table.lignes.empty());
    }
}

TEST_F(MaintenanceJoursFeries, SuppressionConfirmee) {
    table.lignes["2004/06/07"] = QString("Fête");
    // The key has blanks around it while the stored one has none, and the deletion must still find
    // its row.
    const LigneJourFerie ligne{"07/06/2004", "Fête", " 2004/06/07 "};
    // Refusing the confirmation returns false and leaves the row in place.
    ihm->attendreMessage(dialogues::Reponse::Non, "", "Attention !");
    EXPECT_FALSE(SupprimerJourFerie(ctx.ihm(), table, ligne));
    EXPECT_EQ(table.lignes.size(), 1u);
    ASSERT_EQ(ihm->vues().size(), 1);
    EXPECT_EQ(ihm->vues()[0].texte,
              QString::fromUtf8("Confirmez vous la suppression du Jour Férié \r\n«Fête»"));
    EXPECT_EQ(ihm->vues()[0].boutons, dialogues::Boutons::OuiNon);

    ihm->attendreMessage(dialogues::Reponse::Oui);
    EXPECT_TRUE(SupprimerJourFerie(ctx.ihm(), table, ligne));
    EXPECT_TRUE(table.lignes.empty());
    // A key already gone is passed over.
    ihm->attendreMessage(dialogues::Reponse::Oui);
    EXPECT_TRUE(SupprimerJourFerie(ctx.ihm(), table, ligne));
}
