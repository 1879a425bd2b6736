// The doctor-title threshold and the situation code of the FSE.
#include "ContexteTarif.h"
#include "cards/DroitsBeneficiaire.h"
#include "common/Parametres.h"
#include "tariff/ControlesSituation.h"

#include <gtest/gtest.h>

using dialogues::Reponse;

namespace {

// Joins a sheet, the situation codes by date and the call under test. Its services and acte hide
// the members of the same name in ContexteTarif: here acte adds a line to the sheet and writes
// nothing to "CODES ACTES".
struct BancSituation : ContexteTarif {
    ListeDroitsDates droits;
    // Built anew at each call, so that one sheet can be checked for different categories and
    // specialities.
    ServicesSituation services(const char* categorie = "PR", std::int16_t specialite = 7) {
        return {c.ctx.bases, ihm(), QString::fromLatin1(categorie), specialite, {}};
    }
    void acte(const char* date, const char* lettre, const char* coefficient = "1") {
        ligne(QString::fromLatin1(date), QString::fromLatin1(lettre)).Coefficient = coef(coefficient);
    }
    void code(const char* date, const char* situation) {
        // Each call records the code that applies on one date; the list is marked as existing by
        // hand.
        droits.existe = true;
        MemoriseDroitsDate(droits, QString::fromLatin1(date), QString::fromLatin1(situation), false);
    }
    // The code at the reference date counts for the sheet. The two flags decide what a change of
    // code leads to: without them a refusal, with one of them a choice of the better code.
    bool verifier(const char* reference, const char* derniere, bool entente = false,
                  bool prescription = false, const char* categorie = "PR") {
        return VerificationSituationActes(services(categorie), feuille, droits, jour(reference),
                                          jour(derniere), entente, prescription);
    }
};

const QString kTitreTitre = QStringLiteral("Dispositif Titre médecin");

} // namespace

// Two sums are kept apart: K, KC, KCC and KE against 50, Z and ZN against 70. 30 + 15 = 45 raises
// the question, while 30 + 20 = 50 does not, so the minimum itself is enough. K 30,5 and Z 40 are
// not added together: both shortfalls appear in one question. An act of neither group, the C
// beside K 30, is enough to drop the question.
TEST(ControlesSituation, SeuilDuTitreMedecin) {
    struct Cas {
        const char* nom;
        std::initializer_list<std::pair<const char*, const char*>> actes;
        const char* question; // a line the question shows; nullptr: no question
        const char* absente = nullptr;
    };
    const Cas cas[] = {
        {"K 30 et KC 15",
         {{"K", "30"}, {"KC", "15"}},
         "Coefficients des actes K, KC, KCC ou KE : 45 (50 minimum)",
         "Z ou ZN"},
        {"K 30 et KC 20", {{"K", "30"}, {"KC", "20"}}, nullptr},
        {"Z 40 et ZN 40", {{"Z", "40"}, {"ZN", "40"}}, nullptr},
        {"Z 40", {{"Z", "40"}}, "Coefficients des actes Z ou ZN : 40 (70 minimum)", "KCC"},
        {"K 30,5 et Z 40",
         {{"K", "30,5"}, {"Z", "40"}},
         "K, KC, KCC ou KE : 30,5 (50 minimum)\r\n"
         "Coefficients des actes Z ou ZN : 40 (70 minimum)"},
        {"K 30 et C", {{"K", "30"}, {"C", "1"}}, nullptr},
    };
    for (const Cas& c : cas) {
        // Each row runs with both answers. Where no question is due the two runs must agree; where
        // one is, the answer alone decides the result.
        for (const Reponse r : {Reponse::Oui, Reponse::Non}) {
            BancSituation t;
            for (const auto& [lettre, coefficient] : c.actes)
                t.acte("01/12/2026", lettre, coefficient);
            if (c.question) t.ihm().attendreMessage(r, QString::fromLatin1(c.question), kTitreTitre);
            EXPECT_EQ(ControleSeuilTitreMedecin(t.services(), t.feuille), !c.question || r == Reponse::Oui)
                << c.nom;
            if (c.question) {
                // The script was given one line of the question, so its opening and closing are
                // checked on the last dialog shown.
                const QString texte = t.ihm().vues().back().texte;
                EXPECT_TRUE(texte.startsWith(QStringLiteral("ATTENTION:\r\nLe seuil autorisant")));
                EXPECT_TRUE(texte.endsWith(QStringLiteral("\r\n\r\nContinuer malgré tout ?\r\n")));
                // A group with no act on the sheet is left out of the text: with K and KC alone,
                // the line for Z or ZN must not appear.
                if (c.absente) {
                    EXPECT_FALSE(texte.contains(QString::fromLatin1(c.absente))) << c.nom;
                }
            }
        }
    }
    // Not concerned: discipline 1, an exemption reason, the long-term illness.
    for (int cas = 0; cas < 3; ++cas) {
        BancSituation t;
        // A K of 10 is far below 50 and would raise the question for speciality 7. No answer is
        // scripted, so each exception has to let the sheet through without asking.
        t.acte("01/12/2026", "K", "10");
        if (cas == 1) t.feuille.FlagFNS = 1;
        if (cas == 2) t.feuille.SoinsALD = true;
        EXPECT_TRUE(ControleSeuilTitreMedecin(t.services("PR", cas == 0 ? 1 : 7), t.feuille)) << cas;
    }
}

// With neither an agreement nor a prescription, two codes on the act dates cannot be settled by
// picking one. The sheet is refused, and the message lists each date with its code.
TEST(ControlesSituation, ChangementDeSituationEntreLesDates) {
    BancSituation t;
    t.acte("01/12/2026", "C");
    t.acte("03/12/2026", "C");
    t.code("01/12/2026", "00100");
    t.code("03/12/2026", "00300");
    t.ihm().attendreMessage(
        Reponse::OK,
        QStringLiteral("Un (ou plusieurs) changement de situation du patient est\r\n"
                       "intervenu entre les différentes dates des actes effectués.\r\n\r\n"
                       "Vous devez réaliser plusieurs FSE, de façon à ce que les actes\r\n"
                       "d'une même FSE ne dépendent que d'un seul code situation.\r\n\r\n"
                       "Code situation au 01/12/2026 :  00100\r\n"
                       "Code situation au 03/12/2026 :  00300\r\n"),
        QStringLiteral("Evolution de situation"));
    EXPECT_FALSE(t.verifier("01/12/2026", "03/12/2026"));
}

TEST(ControlesSituation, MeilleurCodeALaDateDePrescription) {
    BancSituation t;
    t.acte("01/12/2026", "C");
    t.acte("03/12/2026", "C");
    t.code("01/12/2026", "00500"); // 100 % and exemption 5
    t.code("03/12/2026", "00100"); // the act's own rate, 70 %
    // The last argument, the prescription, turns a change of code into a choice: 100 % under 00500
    // beats 70 % under 00100. No message is due, and TypeQuestionCouverture follows the code kept.
    EXPECT_TRUE(t.verifier("01/12/2026", "03/12/2026", false, true));
    EXPECT_EQ(t.feuille.CodeCouvertureSoins, QStringLiteral("00500"));
    EXPECT_EQ(t.feuille.TypeQuestionCouverture, 5);

    // Same code at every date: no message, the code set from both dates.
    BancSituation u;
    u.acte("01/12/2026", "C");
    u.acte("03/12/2026", "V");
    u.code("01/12/2026", "00300");
    u.code("03/12/2026", "00300");
    EXPECT_TRUE(u.verifier("01/12/2026", "03/12/2026"));
    EXPECT_EQ(u.feuille.CodeCouvertureSoins, QStringLiteral("00300"));
    EXPECT_EQ(u.feuille.TypeQuestionCouverture, 3);

    // Equal rates on every act: the first code wins.
    BancSituation v;
    v.acte("01/12/2026", "C");
    v.code("01/12/2026", "00300");
    v.code("02/12/2026", "00500");
    v.feuille.CodeRegime = QStringLiteral("01");
    // Both are output parameters; starting from 0 and an empty text shows that the call itself
    // fills them.
    std::int16_t t5 = 0;
    QString choisi;
    // Called directly so that the order of the two codes is known: the second replaces the first
    // only when it gives a better rate.
    QuestionPrescriptionSNCF(v.services(), v.feuille, QStringLiteral("00300"), QStringLiteral("00500"), t5,
                             choisi);
    EXPECT_EQ(choisi, QStringLiteral("00300"));
    EXPECT_EQ(t5, 3);
}

TEST(ControlesSituation, EntentePrealableEtProthese) {
    // Acts without agreement on dates of other codes do not stop the sheet;
    // of the reference's code and the agreed acts' codes, the better wins.
    BancSituation t;
    t.acte("01/12/2026", "C");
    t.acte("02/12/2026", "C");
    t.acte("03/12/2026", "C");
    // Index 3 is the third act, since lines count from 1, so the act of 03/12 alone carries an
    // agreement.
    t.feuille.LigneActe[3].IndicateurEP = QStringLiteral("4");
    t.code("01/12/2026", "00300");
    t.code("02/12/2026", "00500");
    t.code("03/12/2026", "00100");
    // The codes compared are 00300, at the reference date, and 00100, on the agreed act; 00300
    // wins. The 00500 of 02/12 takes no part, as its act has no agreement.
    EXPECT_TRUE(t.verifier("01/12/2026", "03/12/2026", true, false));
    EXPECT_EQ(t.feuille.CodeCouvertureSoins, QStringLiteral("00300"));
    EXPECT_EQ(t.feuille.TypeQuestionCouverture, 3);

    // A date of prosthesis acts alone before the last date is no change.
    BancSituation u;
    u.feuille.ModeProthese = true;
    u.acte("01/12/2026", "SPR");
    // The SPR is alone on 01/12, so in prosthesis mode its 00100 is not held against the 00300 of
    // 03/12, which is both the reference and the last date.
    u.acte("03/12/2026", "C");
    u.code("01/12/2026", "00100");
    u.code("03/12/2026", "00300");
    EXPECT_TRUE(u.verifier("03/12/2026", "03/12/2026"));
    EXPECT_EQ(u.feuille.CodeCouvertureSoins, QStringLiteral("00300"));
}

TEST(ControlesSituation, QuestionsSNCFEtRATP) {
    BancSituation t;
    t.feuille.CodeRegime = QStringLiteral("04");
    t.acte("01/12/2026", "AMI");
    // A single answer is scripted for the two calls below. It is kept on the sheet in ReponseSNCF,
    // which is how the second call can do without a new one.
    t.ihm().attendreMessage(Reponse::Oui,
                            QStringLiteral("La prescription est-elle établie par le service médical SNCF ?"),
                            QStringLiteral("Regime SNCF"));
    std::int16_t exo = 0;
    QString choisi;
    // The two codes are identical, so the question does not depend on a change of situation. Oui
    // gives exemption 6.
    QuestionPrescriptionSNCF(t.services("AM", 24), t.feuille, QStringLiteral("00401"),
                             QStringLiteral("00401"), exo, choisi);
    EXPECT_TRUE(t.feuille.ReponseSNCF);
    EXPECT_EQ(exo, 6);
    QuestionPrescriptionSNCF(t.services("AM", 24), t.feuille, QStringLiteral("00401"),
                             QStringLiteral("00401"), exo,
                             choisi); // asked once a sheet

    // For the RATP no answer is scripted: the stored parameter decides. The variable exo carries
    // over between runs, so the "0" run starts from the 6 left by the "1" run and shows that 0 is
    // really written.
    for (const char* agrement : {"1", "0"}) {
        BancSituation u;
        u.feuille.CodeRegime = QStringLiteral("05");
        // Stops the test if the parameter was not stored, since the results below would then say
        // nothing about it.
        ASSERT_TRUE(parametres::EcrireParametre(u.c.ctx.bases, CodeParametre::AgreeRATP,
                                                QString::fromLatin1(agrement)));
        u.acte("01/12/2026", "C");
        QuestionPrescriptionSNCF(u.services(), u.feuille, QStringLiteral("00550"), QStringLiteral("00550"),
                                 exo, choisi);
        EXPECT_EQ(u.feuille.ReponseRATP, agrement[0] == '1');
        EXPECT_EQ(exo, agrement[0] == '1' ? 6 : 0) << agrement;
    }
}
