/*
 * Checks how typed dates are recognised, normalised, refused and stepped with the arrow keys. The
 * functions take the text by reference and rewrite it as dd/MM/yyyy, while a code tells acceptance
 * from the kinds of refusal. Refusals show a message unless the silent mode is asked for. The
 * clock is fixed so that dates typed without a year have a known result. The last test runs the
 * same functions through the hooks that InstallerSaisieDates places in the shared dialogs.
 */
#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/DialoguesCommuns.h"
#include "support/DialoguesDeTest.h"
#include <gtest/gtest.h>

namespace {

struct DatesSaisiesTest : ::testing::Test {
    ContexteExecution ctx;
    std::shared_ptr<DialoguesDeTest> ihm = installerDialogues(ctx);
    // The current year is thus 2002, which completes entries such as "18/02" and "18 juin".
    void SetUp() override { ctx.horloge.fixer(QDateTime(QDate(2002, 6, 10), QTime(9, 0))); }
};

// The three texts are compared whole, line breaks included, so a change of wording in the code
// must be repeated here.
const QString kMessageInvalide = QString::fromUtf8("La saisie ne correspond pas à une date valide.\r\n\r\n"
                                                   "Principaux formats de date reconnus :\r\n"
                                                   "JJ/MM/AAAA , JJMMAAAA , JJMMAA");
const QString kMessageAmbigu =
    QString::fromUtf8("Le nombre de caractères saisi est insuffisant.\r\nLa saisie est ambigûe.");
const QString kMessageVide = QString::fromUtf8("Aucune date n'a été saisie.\r\n");

} // namespace

TEST_F(DatesSaisiesTest, AnalyseSaisieDateAccepteLesFormesCourantes) {
    // Digits without separators are accepted when they split in one way: "18202" can be 18/2/02
    // but not 1/82/02. Five- and seven-digit entries with two valid splits are in the refusal test
    // below.
    for (const char* saisi : {"18/02/2002", "18-02-2002", "18 02 2002", "18/2/02", "18 février 2002",
                              "18 FÉVRIER 2002" /* capital É is no kept letter */, "18.02.2002", "18022002",
                              "180202", "18/02/02", "  18/02/2002  ", "18/02", "1822002", "18202"}) {
        QString texte = QString::fromUtf8(saisi);
        const bool majusculeAccentuee = texte.contains(QChar(0xC9));
        // The expected message has to be queued before the call that raises it.
        if (majusculeAccentuee) ihm->attendreMessage(dialogues::Reponse::OK, kMessageInvalide, "Titre");
        // The fourth argument, 0, lets messages appear; the silent test below passes 1.
        const auto r = AnalyseSaisieDate(texte, "Titre", 0, ctx.dialogues.get(), ctx.horloge);
        if (majusculeAccentuee) {
            EXPECT_EQ(r, kDateInvalide) << saisi;
            continue;
        }
        EXPECT_EQ(r, kDateAcceptee) << saisi;
        EXPECT_EQ(texte, "18/02/2002") << saisi;
    }
    EXPECT_EQ(ihm->vues().size(), 1); // only the capital É case
    // With a one-digit day and month, "8202" splits as 8/2/02 and is padded to 08/02/2002.
    for (const char* saisi : {"822", "8202"}) {
        QString texte = saisi;
        EXPECT_EQ(AnalyseSaisieDate(texte, "Titre", 0, ctx.dialogues.get(), ctx.horloge), kDateAcceptee)
            << saisi;
        EXPECT_EQ(texte, "08/02/2002") << saisi;
    }
}

TEST_F(DatesSaisiesTest, AnalyseSaisieDateRefuseEtExplique) {
    struct Cas {
        const char* saisi;
        std::int16_t resultat;
        const char* rendu;
    };
    // "11202" may be 11/2/02 or 1/12/02, and "1122002" has the same two readings, so both are
    // ambiguous. "31022002" splits cleanly but names a day that does not exist. Year 30 widens to
    // 1930. The month name needs its accent: "fevrier" is refused.
    for (const Cas& c :
         {Cas{"18 fevrier 2002", kDateInvalide, "18 fevrier 2002"}, Cas{"32", kDateInvalide, "32"},
          Cas{"3202200212", kDateInvalide, "3202200212"}, Cas{"31022002", kDateInvalide, "31022002"},
          Cas{"11202", kDateAmbigue, "11202"}, Cas{"1122002", kDateAmbigue, "1122002"},
          Cas{"   ", kDateAbsente, ""}, Cas{" 18/02/30 ", kDateAcceptee, "18/02/1930"},
          Cas{"18 juin", kDateAcceptee, "18/06/2002"}}) {
        // The return code decides the message: each refusal has its own text, and an accepted date
        // expects none.
        const QString attendu = c.resultat == kDateInvalide  ? kMessageInvalide
                                : c.resultat == kDateAmbigue ? kMessageAmbigu
                                : c.resultat == kDateAbsente ? kMessageVide
                                                             : QString();
        // The count is taken before the call because views from earlier turns stay in the list.
        const auto vuesAvant = ihm->vues().size();
        if (!attendu.isEmpty())
            ihm->attendreMessage(dialogues::Reponse::OK, attendu, QString::fromUtf8("Date de naissance"));
        QString texte = QString::fromUtf8(c.saisi);
        EXPECT_EQ(AnalyseSaisieDate(texte, QString::fromUtf8("Date de naissance"), 0, ctx.dialogues.get(),
                                    ctx.horloge),
                  c.resultat)
            << c.saisi;
        // A refused entry is handed back as typed so the user can correct it, except that a blank
        // one comes back empty.
        EXPECT_EQ(texte, QString::fromUtf8(c.rendu)) << c.saisi;
        if (attendu.isEmpty()) {
            EXPECT_EQ(ihm->vues().size(), vuesAvant) << c.saisi;
            continue;
        }
        ASSERT_EQ(ihm->vues().size(), vuesAvant + 1) << c.saisi;
        const auto& m = ihm->vues().back();
        EXPECT_EQ(m.icone, dialogues::Icone::Exclamation);
        EXPECT_EQ(m.boutons, dialogues::Boutons::OK);
        EXPECT_EQ(m.texte, attendu) << c.saisi;
    }
}

TEST_F(DatesSaisiesTest, AnalyseSaisieDateSilencieuseNeMontreRien) {
    for (const char* saisi : {"", "11202", "abc"}) {
        QString texte = saisi;
        // The refusal is still returned in silent mode; the caller just gets no message with it.
        EXPECT_NE(AnalyseSaisieDate(texte, "T", 1, ctx.dialogues.get(), ctx.horloge), kDateAcceptee);
    }
    EXPECT_TRUE(ihm->vues().isEmpty());
}

TEST(DateValideJMA, ElargitLesAnneesADeuxChiffres) {
    struct Cas {
        int jour, mois, annee;
        bool valide;
        int anneeRendue;
    };
    // Two-digit years up to 29 go to 20xx and from 30 to 19xx. The year is widened before the day
    // is checked, so 29/2/0 is tested against 2000, a leap year. With month 13 or day 0, the year
    // stays at 5. A negative year is refused and 150 is kept as it is.
    for (const Cas& c : {Cas{1, 1, 29, true, 2029}, Cas{1, 1, 30, true, 1930}, Cas{1, 1, 0, true, 2000},
                         Cas{29, 2, 0, true, 2000}, Cas{29, 2, 1900, false, 1900},
                         Cas{31, 4, 2002, false, 2002}, Cas{1, 13, 5, false, 5}, Cas{0, 1, 5, false, 5},
                         Cas{1, 1, -1, false, -1}, Cas{1, 1, 150, true, 150}}) {
        // The year is passed by reference as a 16-bit integer, so a local copy receives the
        // widened value.
        std::int16_t annee = static_cast<std::int16_t>(c.annee);
        EXPECT_EQ(DateValideJMA(c.jour, c.mois, annee), c.valide)
            << c.jour << "/" << c.mois << "/" << c.annee;
        EXPECT_EQ(annee, c.anneeRendue) << c.jour << "/" << c.mois << "/" << c.annee;
    }
}

TEST_F(DatesSaisiesTest, NormaliseDateAccepteLesDatesLunaires) {
    struct Cas {
        const char* saisi;
        std::int16_t resultat;
        const char* rendu;
    };
    // A date that fits the calendar is padded and widened. One that does not, such as 35/13/1950
    // or 31/02/1950, passes as a lunar birth date, but day 0 is refused. An empty year gives 2000.
    // Separators are required here: "180202" is refused although AnalyseSaisieDate accepts it.
    for (const Cas& c :
         {Cas{"5/1/2002", kDateNaissanceCalendaire, "05/01/2002"},
          Cas{"5/1/02", kDateNaissanceCalendaire, "05/01/2002"},
          Cas{"35/13/1950", kDateNaissanceLunaire, "35/13/1950"},
          Cas{"35/13/50", kDateNaissanceLunaire, "35/13/1950"},
          Cas{"35/13/", kDateNaissanceLunaire, "35/13/2000"},
          Cas{"05/13/1950", kDateNaissanceLunaire, "05/13/1950"},
          Cas{"31/02/1950", kDateNaissanceLunaire, "31/02/1950"},
          Cas{"00/05/1950", kDateNaissanceRefusee, "00/05/1950"},
          Cas{"180202", kDateNaissanceRefusee, "180202"}, Cas{"  ", kDateNaissanceRefusee, ""}}) {
        QString texte = c.saisi;
        EXPECT_EQ(NormaliseDate(texte, ctx.horloge), c.resultat) << c.saisi;
        EXPECT_EQ(texte, c.rendu) << c.saisi;
    }
}

TEST_F(DatesSaisiesTest, DateFlecheHautBas) {
    // The key state is a set of bits: 3 is Shift (1) plus Ctrl (2).
    constexpr std::int16_t aucune = 0, maj = 1, ctrl = 2, alt = 4, majCtrl = 3;
    struct Cas {
        const char* texte;
        std::int16_t touche, etat;
        const char* attendu;
    };
    // No modifier steps the day, Shift the month and Ctrl the year; Alt, Shift with Ctrl, or
    // another key changes nothing. Adding a month to 31/01/2002 stops at 28/02/2002. A short form
    // is read first, so "180202" steps down to 17/02/2002, while text that is ambiguous or no date
    // comes back unchanged.
    for (const Cas& c :
         {Cas{"18/02/2002", kToucheHaut, aucune, "19/02/2002"},
          Cas{"18/02/2002", kToucheBas, maj, "18/01/2002"},
          Cas{"18/02/2002", kToucheHaut, ctrl, "18/02/2003"},
          Cas{"18/02/2002", kToucheHaut, alt, "18/02/2002"},
          Cas{"18/02/2002", kToucheHaut, majCtrl, "18/02/2002"}, Cas{"18/02/2002", 37, aucune, "18/02/2002"},
          Cas{"31/01/2002", kToucheHaut, maj, "28/02/2002"}, Cas{"180202", kToucheBas, aucune, "17/02/2002"},
          Cas{"11202", kToucheBas, aucune, "11202"}, Cas{"abc", kToucheHaut, aucune, "abc"}}) {
        EXPECT_EQ(DateFlecheHautBas(c.texte, c.touche, c.etat, ctx.horloge), c.attendu) << c.texte;
    }
    // Reading the text for a step must stay silent, even for "11202" and "abc".
    EXPECT_TRUE(ihm->vues().isEmpty());
}

TEST_F(DatesSaisiesTest, LesDialoguesCommunsRecoiventLeLecteurDeDates) {
    // Before this call the shared dialogs have not been given this reader and stepping.
    InstallerSaisieDates(ctx.communs, ctx.horloge);
    QString texte = "180202";
    EXPECT_EQ(ctx.communs.analyseSaisieDate(ctx.ihm(), texte, "Titre"), 0);
    EXPECT_EQ(texte, "18/02/2002");
    texte = "11202";
    ihm->attendreMessage(dialogues::Reponse::OK, kMessageAmbigu, "Titre");
    EXPECT_EQ(ctx.communs.analyseSaisieDate(ctx.ihm(), texte, "Titre"), kDateAmbigue);
    EXPECT_EQ(ihm->vues().size(), 1);
    // The hook takes a direction and a unit instead of key codes: 1 is the month and 2 the year,
    // with -1 stepping back.
    EXPECT_EQ(ctx.communs.dateFlecheHautBas("18/02/2002", 1, 1), "18/03/2002");
    EXPECT_EQ(ctx.communs.dateFlecheHautBas("18/02/2002", -1, 2), "18/02/2001");
}
