// The nature of insurance and the exemption of the sheet: the options the
// regime and the coverage allow at the loading, the two groups that keep
// each other from a nature and a reason, and the checks of "&Ok" with their
// messages.
#include "caresheet/Exoneration.h"
#include "foundation/Horloge.h"
#include "support/DialoguesDeTest.h"
#include "tariff/FeuilleSoins.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// Today is set after every act of the sheet, so that a refused date is refused for its place
// relative to the care and not for lying in the future.
Horloge Horloge15Mars() {
    Horloge h;
    h.fixer(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    return h;
}

// A secured sheet of regime 01 with two acts, the first on 10/03/2026.
FeuilleSoins FeuilleDeuxActes() {
    FeuilleSoins f;
    f.CodeRegime = QStringLiteral("01");
    f.Date = QStringLiteral("12/03/2026");
    // Three entries for two acts: lines are numbered from 1 and entry 0 is unused.
    f.LigneActe.resize(3);
    f.LigneActe[1].DateActe = QStringLiteral("12/03/2026");
    // The earlier act is on the second line, and the sheet itself is dated 12/03. A check that
    // looked only at the sheet's date or at the first line would therefore miss the real limit,
    // 10/03.
    f.LigneActe[2].DateActe = QStringLiteral("10/03/2026");
    f.NbActes = 2;
    return f;
}

// Writes one character per option, in order, so a whole set is compared at once and a failure
// shows which option differs. "11000011111" reads as options 0, 1 and 6 to 10 allowed.
QString Actifs(const SaisieExoneration& s) {
    QString t;
    for (bool a : s.acteActif)
        t += a ? u'1' : u'0';
    return t;
}

// Each case alters the standard sheet, loads it and compares what is allowed with what is
// selected. When the coverage or an answer settles the reason, that option comes up already
// chosen: coverage 5 leaves only option 4 and selects it. In both groups -1 means that nothing is
// selected.
TEST(Exoneration, OptionsAuChargement) {
    struct Cas {
        const char* nom;
        // Changes the sheet before loading, because the options are worked out once, by
        // ChargerExoneration.
        std::function<void(FeuilleSoins&)> preparer;
        const char* categorie;
        const char* actifs; // options 0 to 10
        int acte;
        int nature;
        bool accidentTravailPossible;
        // Loading also writes to the sheet: coverage 6 outside the special regimes is put back to
        // 0, while under regime 04 it stays at 6.
        std::int16_t typeApres;
    };
    const QList<Cas> cas = {
        {"régime 01 sécurisé", [](FeuilleSoins&) {}, "MD", "11000011111", 0, 0, true, 0},
        {"dégradé: tout permis sauf régimes spéciaux", [](FeuilleSoins& f) { f.ModeSecurisation = 0; }, "MD",
         "11011111111", 0, 0, true, 0},
        {"régime 04: régimes spéciaux", [](FeuilleSoins& f) { f.CodeRegime = QStringLiteral("04"); }, "MD",
         "11100011111", 0, 0, true, 0},
        {"régime 03: pas d'accident de travail", [](FeuilleSoins& f) { f.CodeRegime = QStringLiteral("03"); },
         "MD", "11000011111", 0, 0, false, 0},
        {"question ALD posée", [](FeuilleSoins& f) { f.QuestionALDAPoser = true; }, "MD", "11010011111", 0, 0,
         true, 0},
        {"couverture 5", [](FeuilleSoins& f) { f.TypeQuestionCouverture = 5; }, "MD", "00001000000", 4, 0,
         true, 5},
        {"couverture 9", [](FeuilleSoins& f) { f.TypeQuestionCouverture = 9; }, "MD", "01000111111", 5, 0,
         true, 9},
        {"couverture 6 hors régimes spéciaux", [](FeuilleSoins& f) { f.TypeQuestionCouverture = 6; }, "MD",
         "11000011111", 0, 0, true, 0},
        {"couverture 6 régime 04",
         [](FeuilleSoins& f) {
             f.CodeRegime = QStringLiteral("04");
             f.TypeQuestionCouverture = 6;
         },
         "MD", "11100011111", 2, 0, true, 6},
        {"auxiliaire SNCF",
         [](FeuilleSoins& f) {
             f.CodeRegime = QStringLiteral("04");
             f.TypeQuestionCouverture = 6;
             // With this answer and the category "AM", option 2 is the only one left, where the
             // case above still allows seven others.
             f.ReponseSNCF = true;
         },
         "AM", "00100000000", 2, 0, true, 6},
        {"réponse ALD",
         [](FeuilleSoins& f) {
             f.QuestionALDAPoser = true;
             // The answer narrows the choice to option 3 and also closes the work accident, which
             // the question alone leaves possible.
             f.ReponseALD = true;
         },
         "MD", "00010000000", 3, 0, false, 0},
        {"maternité de la feuille", [](FeuilleSoins& f) { f.FlagMaternite = 1; }, "MD", "11000011111", -1, 1,
         true, 0},
        // The last reason set wins, and clears the nature chosen before it.
        {"raisons et accident",
         [](FeuilleSoins& f) {
             // Three competing flags: the work accident is a nature, the two others are options 1
             // and 10. Option 10 ends up selected and the nature goes to -1.
             f.FlagAccidentTravail = 1;
             f.FlagExoK50 = 1;
             f.FlagNourrissons = 1;
         },
         "MD", "11000011111", 10, -1, true, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        FeuilleSoins f = FeuilleDeuxActes();
        c.preparer(f);
        // The sheet is passed on its own and not as a copy, since its TypeQuestionCouverture is
        // checked after the loading.
        const SaisieExoneration s = ChargerExoneration(f, QString::fromLatin1(c.categorie));
        EXPECT_EQ(Actifs(s), QString::fromLatin1(c.actifs));
        EXPECT_EQ(s.OptNatureActe, c.acte);
        EXPECT_EQ(s.OptNatureAssur, c.nature);
        EXPECT_EQ(s.natureActive[kNatureAccidentTravail], c.accidentTravailPossible);
        EXPECT_EQ(f.TypeQuestionCouverture, c.typeApres);
    }
}

// Choosing on one side sets the other to -1, in both directions. The exception is kNatureAucune,
// which brings the reason back to option 0 instead of leaving it empty. The date of maternity is
// open only while that nature is selected.
TEST(Exoneration, LesDeuxGroupesSExcluent) {
    FeuilleSoins f = FeuilleDeuxActes();
    SaisieExoneration s = ChargerExoneration(f, QStringLiteral("MD"));
    s.choisirActe(7);
    s.choisirNature(kNatureMaternite);
    EXPECT_EQ(s.OptNatureActe, -1);
    EXPECT_TRUE(s.dateMaterniteActive());
    s.choisirActe(7);
    EXPECT_EQ(s.OptNatureAssur, -1);
    EXPECT_FALSE(s.dateMaterniteActive());
    s.choisirNature(kNatureAucune);
    EXPECT_EQ(s.OptNatureActe, 0);
    s.choisirNature(kNatureAccidentTravail);
    EXPECT_TRUE(s.basculeActive()); // regime 01 keeps a number
    // Changed directly on the loaded entry, which shows that basculeActive() looks at the regime
    // at each call and keeps no earlier answer.
    s.regime = 2;
    EXPECT_FALSE(s.basculeActive());
}

// Each refusal of "&Ok": its messages, nothing stored.
TEST(Exoneration, RefusDuOk) {
    struct Boite {
        QString texte;
        QString titre;
    };
    struct Cas {
        const char* nom;
        const char* regime;
        int nature;
        const char* date;
        const char* numero;
        QList<Boite> boites;
        // Name of the field that the check blames, from which the window can tell where to send
        // the user back.
        const char* champ;
    };
    // 11/03/2026 is before the sheet's date, 12/03, but after the earliest act, 10/03, and so is
    // refused for a maternity as for an accident. That date typed as "11032026" is still read as a
    // date: the message is about its order, not its form. A clash with the regime blames no field.
    const QList<Cas> cas = {
        {"maternité sans date",
         "01",
         kNatureMaternite,
         "",
         "",
         {{QStringLiteral("Aucune date n'a été saisie."), QStringLiteral("Date de maternité")}},
         "Date_Acc"},
        {"maternité après les soins",
         "01",
         kNatureMaternite,
         "11/03/2026",
         "",
         {{QStringLiteral("La date de maternité doit être antérieure ou égale à la date des soins."),
           QStringLiteral("Maternité")}},
         "Date_Acc"},
        {"accident régime 08",
         "08",
         kNatureAccidentTravail,
         "",
         "",
         {{QStringLiteral(
               "La Nature Assurance A T  n'est pas compatible avec le Régime 08,\rVous devez effectuer "
               "cette facture en Nature Assurance Maladie "),
           QStringLiteral("Attention")}},
         ""},
        {"accident date invalide",
         "01",
         kNatureAccidentTravail,
         "32/01/2026",
         "",
         {{QStringLiteral("La saisie ne correspond pas à une date valide."),
           QStringLiteral("Date d'accident de travail")}},
         "Date_at"},
        {"accident après les soins",
         "01",
         kNatureAccidentTravail,
         "11032026",
         "",
         {{QStringLiteral("La date d'accident de travail doit être antérieure ou égale à la date des soins."),
           QStringLiteral("Accident Travail")}},
         "Date_at"},
        {"numéro d'accident à mauvaise clé",
         "01",
         kNatureAccidentTravail,
         "01/03/2026",
         "123456780",
         {{QStringLiteral("Le numéro d'accident de travail est invalide."),
           QStringLiteral("Erreur de saisie")}},
         "Num_at"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        FeuilleSoins f = FeuilleDeuxActes();
        f.CodeRegime = QString::fromLatin1(c.regime);
        SaisieExoneration s = ChargerExoneration(f, QStringLiteral("MD"));
        // The nature comes first, and it also decides which of the two date fields receives the
        // case's date just below.
        s.choisirNature(c.nature);
        (c.nature == kNatureMaternite ? s.Date_Acc : s.Date_at) = QString::fromUtf8(c.date);
        s.Num_at = QString::fromLatin1(c.numero);
        // A new set of dialogs per case, so that an expected message cannot carry over to the next
        // one.
        DialoguesDeTest ihm;
        for (const Boite& b : c.boites)
            ihm.attendreMessage(Reponse::OK, b.texte, b.titre);
        EXPECT_FALSE(ValiderExoneration(s, f, ihm, Horloge15Mars()));
        EXPECT_EQ(s.champFautif, QString::fromLatin1(c.champ));
        // ChargerExoneration started from a sheet without either nature, so zeros and empty dates
        // here prove that a refusal wrote nothing, not even the nature chosen.
        EXPECT_EQ(f.FlagMaternite, 0);
        EXPECT_EQ(f.FlagAccidentTravail, 0);
        EXPECT_TRUE(f.DateMaternite.isEmpty());
        EXPECT_TRUE(f.DateAccidentTravail.isEmpty());
    }
}

// Both regimes accept the maternity and store the same thing. Under 03 a notice is added, but the
// sheet still keeps FlagMaternite at 1: the change of nature that the message announces is not
// made at this stage.
TEST(Exoneration, MaterniteValideeEtNoticeDuRegime03) {
    for (const char* regime : {"01", "03"}) {
        SCOPED_TRACE(regime);
        FeuilleSoins f = FeuilleDeuxActes();
        f.CodeRegime = QString::fromLatin1(regime);
        // A reason already on the sheet, to be cleared by the choice of the maternity.
        f.FlagFNS = 1;
        SaisieExoneration s = ChargerExoneration(f, QStringLiteral("MD"));
        s.choisirNature(kNatureMaternite);
        // Equal to the earliest act: the limit is inclusive, where 11/03 is refused in RefusDuOk.
        // The eight digits come back with slashes on the sheet.
        s.Date_Acc = QStringLiteral("10032026"); // the first act's date is accepted
        DialoguesDeTest ihm;
        if (f.CodeRegime == u"03")
            ihm.attendreMessage(
                Reponse::OK,
                QStringLiteral("La Nature Assurance Maternité n'est pas compatible avec le Régime "
                               "03,\rCette facture sera donc générée avec une Nature Assurance "
                               "Maladie et un motif d'exonération  'Soins Particuliers Exonérés'"),
                QStringLiteral("Attention"));
        ASSERT_TRUE(ValiderExoneration(s, f, ihm, Horloge15Mars()));
        EXPECT_EQ(f.FlagMaternite, 1);
        EXPECT_EQ(f.DateMaternite, QStringLiteral("10/03/2026"));
        EXPECT_EQ(f.FlagFNS, 0); // the maternity cleared the reason
        EXPECT_FALSE(f.SoinsALD);
    }
}

TEST(Exoneration, AccidentDeTravailPasseEnTiersPayantAMO) {
    FeuilleSoins f = FeuilleDeuxActes();
    // Mode 1 is no third-party payment at all; validating a work accident raises it to 2, the
    // share of the compulsory insurer.
    f.ModeTiersPayant = 1;
    f.FlagAccidentDroitCommun = 1;
    f.Accident_DC_OUI = true;
    SaisieExoneration s = ChargerExoneration(f, QStringLiteral("MD"));
    s.choisirNature(kNatureAccidentTravail);
    s.Date_at = QStringLiteral("01/03/2026");
    // The spaces around the number must go before it is checked and stored; the digits are the
    // valid number used again in NumeroDAccidentALaSortie.
    s.Num_at = QStringLiteral(" 123456782 ");
    DialoguesDeTest ihm;
    // Neither text nor title is given, so the test asks for a box without tying itself to its
    // wording.
    ihm.attendreMessage(Reponse::OK, {}, {}); // the regime's word on work accidents
    ASSERT_TRUE(ValiderExoneration(s, f, ihm, Horloge15Mars()));
    EXPECT_EQ(f.FlagAccidentTravail, 1);
    EXPECT_EQ(f.NumeroAccidentTravail, QStringLiteral("123456782"));
    EXPECT_EQ(f.DateAccidentTravail, QStringLiteral("01/03/2026"));
    EXPECT_EQ(f.ModeTiersPayant, 2);
    // A separate step that the caller runs after a successful validation. It settles the
    // common-law accident, which cannot stand beside a work accident.
    ApresExoneration(f);
    EXPECT_TRUE(f.Accident_DC_NON);
    EXPECT_FALSE(f.Accident_DC_OUI);
    EXPECT_EQ(f.FlagAccidentDroitCommun, 0);
}

// After the dialog, a work accident or a maternity turns a common-law
// accident answered "Oui" to "Non"; a question not answered yet stays
// unanswered, and without either nature nothing changes.
TEST(Exoneration, AccidentDeDroitCommunApresLeDialogue) {
    struct Cas {
        const char* nom;
        // The flag and the two options describe the same answer and must move together: "Oui" is 1
        // with oui set, "Non" is 0 with non set, and an unanswered question is 0 with neither.
        std::int16_t travail, maternite, droitCommun;
        bool oui, non;           // the options before
        bool ouiApres, nonApres; // and after
        std::int16_t flagApres;
    };
    // The flag alone cannot tell "Non" from no answer, as both are 0. The third case guards that
    // difference: two empty options must not turn into a "Non" that nobody gave.
    const Cas cas[] = {
        {"AT, « Oui » répondu", 1, 0, 1, true, false, false, true, 0},
        {"maternité, « Oui » répondu", 0, 1, 1, true, false, false, true, 0},
        {"AT, question sans réponse", 1, 0, 0, false, false, false, false, 0},
        {"maternité, « Non » déjà", 0, 1, 0, false, true, false, true, 0},
        {"maladie, « Oui » gardé", 0, 0, 1, true, false, true, false, 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // A bare sheet, with no loading or dialog before it: ApresExoneration works from the
        // sheet's flags alone.
        FeuilleSoins f;
        f.FlagAccidentTravail = c.travail;
        f.FlagMaternite = c.maternite;
        f.FlagAccidentDroitCommun = c.droitCommun;
        f.Accident_DC_OUI = c.oui;
        f.Accident_DC_NON = c.non;
        ApresExoneration(f);
        EXPECT_EQ(f.Accident_DC_OUI, c.ouiApres);
        EXPECT_EQ(f.Accident_DC_NON, c.nonApres);
        EXPECT_EQ(f.FlagAccidentDroitCommun, c.flagApres);
    }
}

// Takes each option through loading, choice and validation, and expects its own flag and no other.
// Option 0 is the case without a reason, where all of them must be 0.
TEST(Exoneration, UneRaisonParOption) {
    for (int option = 0; option < kNbOptionsActe; ++option) {
        SCOPED_TRACE(option);
        FeuilleSoins f = FeuilleDeuxActes();
        // This mode allows every option except 2 under regime 01. Option 2 still passes in this
        // loop, so choisirActe and the validation do not themselves enforce acteActif; a window
        // has to grey out what is not allowed.
        f.ModeSecurisation = 0;
        // Set beforehand so that the 0 expected at the end shows a real reset, whichever option is
        // chosen.
        f.IndicateurExoneration7 = 1;
        SaisieExoneration s = ChargerExoneration(f, QStringLiteral("MD"));
        s.choisirActe(option);
        DialoguesDeTest ihm;
        ASSERT_TRUE(ValiderExoneration(s, f, ihm, Horloge15Mars()));
        // The position in this table is the option's number, so a new option needs its flag at the
        // matching place. The values are copied, hence the table is built after the validation.
        // Entry 0 only fills the place of the option without a flag, and the loop below starts at
        // 1.
        const std::array<std::int16_t, kNbOptionsActe> flags = {0,
                                                                f.FlagExoK50,
                                                                f.FlagRegimesSpeciaux,
                                                                static_cast<std::int16_t>(f.SoinsALD ? 1 : 0),
                                                                f.FlagAssureExonere,
                                                                f.FlagFNS,
                                                                f.FlagPrestationsExonerantes,
                                                                f.FlagSterilite,
                                                                f.FlagPrematures,
                                                                f.FlagDepistageHIV,
                                                                f.FlagNourrissons};
        for (int i = 1; i < kNbOptionsActe; ++i)
            EXPECT_EQ(flags[static_cast<std::size_t>(i)], i == option ? 1 : 0) << i;
        EXPECT_EQ(f.IndicateurExoneration7, 0);
    }
}

// Leaving the field tells two faults apart, where "&Ok" has one general message: "12345678" has
// eight digits and fails on its length, while "123456780" has nine and fails on its key.
TEST(Exoneration, NumeroDAccidentALaSortie) {
    struct Cas {
        const char* numero;
        const char* message;
        const char* garde;
    };
    for (const Cas& c :
         {Cas{"12345678", "Le numéro d'accident de travail est invalide (9 caractères numériques requis).",
              ""},
          Cas{"123456780", "La clé du numéro d'accident de travail est invalide.", ""},
          Cas{" 123456782 ", nullptr, "123456782"}}) {
        SaisieExoneration s;
        s.Num_at = QString::fromLatin1(c.numero);
        DialoguesDeTest ihm;
        if (c.message)
            ihm.attendreMessage(Reponse::OK, QString::fromUtf8(c.message),
                                QStringLiteral("Erreur de saisie"));
        EXPECT_EQ(SortieNumeroAccidentTravail(s, ihm), c.message == nullptr) << c.numero;
        // Only an accepted number is compared with the value kept, here the nine digits without
        // the spaces around them.
        if (!c.message) {
            EXPECT_EQ(s.Num_at, QString::fromLatin1(c.garde));
        }
    }
}

} // namespace
