// The tariff rules of the validation, each with a sheet that passes and a
// sheet that is refused with its message.
#include "ContexteTarif.h"
#include "tariff/ReglesValidation.h"

#include <gtest/gtest.h>

using dialogues::Icone;
using dialogues::Reponse;

namespace {

// A test adds acts and flags to the sheet, queues the refusal it expects with refus(), then calls
// valider(). The refusal has to be queued first, because the message is answered while the rules
// run.
struct BancRegles : ContexteTarif {
    // XN, XM and XA each carry a capital N in a single compatibility column, so a refusal points
    // to that column. XN also has a NULL maternity column and XL a lower-case n, two values that
    // must not refuse.
    BancRegles() {
        // Prestations of the tests' own: refused for one nature each.
        executer(dico(),
                 QStringLiteral("INSERT INTO Reglementation_TABLE_4 (\"Code Prestation\", "
                                "Compatible_Nature, Compatible_Maternite, Compatible_AT) VALUES "
                                "('XN', 'N', NULL, 'O'), ('XM', 'O', 'N', 'O'), ('XA', 'O', 'O', 'N'), "
                                "('XL', 'n', 'O', 'O')"));
        // The values are code, specialty and coefficient. The coefficient 12.5 is fractional so
        // that a comparison on whole numbers would miss the row.
        executer(dico(), QStringLiteral("INSERT INTO Reglementation_TABLE_6 VALUES ('XE', 0, 12.5)"));
        // A 0 marks a qualifier the prestation does not accept, -1 one it accepts. XQ has 0 under
        // Gratuit and Dep_Exig, so G and E are refused for it while D passes; XD has -1
        // throughout.
        executer(dico(), QStringLiteral("INSERT INTO Reglementation_Table_7 (\"Code Prestation\", Gratuit, "
                                        "Dep_N_Prescrit, Entente_Directe, Dep_Exig, Non_Remb) VALUES "
                                        "('XQ', 0, -1, -1, 0, -1), ('XD', -1, -1, -1, -1, -1)"));
    }
    ServicesRegles services() { return {dico(), ihm(), {}}; }
    // Hands back the new line by reference so a test fills in just the fields its rule looks at.
    // Acts share one date by default, which the same-day checks of R11 and R17 depend on.
    LigneActe& acte(const char* lettre, const char* date = "01/12/2026") {
        return ligne(QString::fromLatin1(date), QString::fromLatin1(lettre));
    }
    bool valider() { return REGLES_VALID(services(), feuille); }
    // Queues an OK answer to the expected message. The text may be a fragment: the R3 message for
    // XN is given whole in the table of cases and cut short for the travel allowances. The icon is
    // not part of the queued expectation, so it is kept for verifierIcone().
    void refus(const QString& texte, const QString& titre, Icone icone = Icone::Information) {
        ihm().attendreMessage(Reponse::OK, texte, titre);
        m_icone = icone;
    }
    // Looks at the last message shown, so call it right after the validation concerned. The ASSERT
    // protects back() from an empty list; when it fails it leaves this helper, not the calling
    // test.
    void verifierIcone() {
        ASSERT_FALSE(ihm().vues().isEmpty());
        EXPECT_EQ(ihm().vues().back().icone, m_icone);
    }

private:
    Icone m_icone = Icone::Information;
};

const QString kR3 = QStringLiteral("Règle Tarification R3");

} // namespace

TEST(ReglesValidation, R3NatureAssurance) {
    struct Cas {
        const char* nom;
        const char* code;
        std::int16_t maternite, accidentTravail, droitCommun;
        const char* refus; // nullptr: passes
    };
    // The flags choose the column read: maternity reads Compatible_Maternite, work accident
    // Compatible_AT, no flag Compatible_Nature. XN without a flag meets N and is refused; with the
    // maternity flag it meets NULL and passes. The ordinary-law accident flag lifts the sickness
    // check. NULL, a lower-case n and a code absent from the table all pass.
    const Cas cas[] = {
        {"maladie", "XN", 0, 0, 0,
         "Cette prestation XN n'est pas autorisée pour la nature assurance maladie "},
        {"maladie, accident de droit commun", "XN", 0, 0, 1, nullptr},
        {"maternité, champ vide", "XN", 1, 0, 0, nullptr},
        {"maternité", "XM", 1, 0, 0,
         "Cette prestation XM n'est pas autorisée pour la nature assurance maternité."},
        {"accident du travail", "XA", 0, 1, 0,
         "Cette prestation XA n'est pas autorisée pour la nature assurance accident du travail."},
        {"minuscule n", "XL", 0, 0, 0, nullptr},
        {"absente de la table", "QQ", 0, 0, 0, nullptr},
    };
    // A new bench per case keeps the acts and queued messages of one case out of the next.
    for (const Cas& c : cas) {
        BancRegles t;
        t.acte(c.code);
        t.feuille.FlagMaternite = c.maternite;
        t.feuille.FlagAccidentTravail = c.accidentTravail;
        t.feuille.FlagAccidentDroitCommun = c.droitCommun;
        if (c.refus) t.refus(QString::fromUtf8(c.refus), kR3);
        EXPECT_EQ(t.valider(), c.refus == nullptr) << c.nom;
    }

    // The travel allowances' codes go through the same rule.
    BancRegles t;
    // Allowance lines are counted from 1: with NbLignesIK2 at 1 the line read is index 1, hence
    // two slots for one allowance. No act is entered, so the refusal can only come from the
    // allowance.
    t.feuille.LigneIK2.resize(2);
    t.feuille.LigneIK2[1].Code = QStringLiteral("XN");
    t.feuille.NbLignesIK2 = 1;
    t.refus(QStringLiteral("Cette prestation XN n'est pas autorisée"), kR3);
    EXPECT_FALSE(t.valider());
}

TEST(ReglesValidation, R4QualiteDuBeneficiaire) {
    struct Cas {
        std::int16_t maternite, accidentTravail, droitCommun, qualite;
        const char* refus;
    };
    // The nature is derived from the same flags as in R3. Quality 1 is refused for maternity, 2
    // for a work accident although it passes for maternity, and 7 for sickness unless the
    // ordinary-law accident flag is set.
    const Cas cas[] = {
        {1, 0, 0, 1,
         "Cette qualité de bénéficiaire (1) n'est pas autorisée pour la nature assurance maternité."},
        {1, 0, 0, 2, nullptr},
        {0, 1, 0, 2,
         "Cette qualité de bénéficiaire (2) n'est pas autorisée pour la nature assurance accident du "
         "travail."},
        {0, 1, 0, 0, nullptr},
        {0, 0, 0, 7,
         "Cette qualité de bénéficiaire (7) n'est pas autorisée pour la nature assurance maladie."},
        {0, 0, 1, 7, nullptr},
    };
    for (const Cas& c : cas) {
        BancRegles t;
        t.feuille.FlagMaternite = c.maternite;
        t.feuille.FlagAccidentTravail = c.accidentTravail;
        t.feuille.FlagAccidentDroitCommun = c.droitCommun;
        t.feuille.QualiteBeneficiaire = c.qualite;
        if (c.refus) t.refus(QString::fromUtf8(c.refus), QStringLiteral("Règle Tarification R4"));
        EXPECT_EQ(t.valider(), c.refus == nullptr) << c.qualite;
    }
}

TEST(ReglesValidation, R8EntentePrealableAuCoefficientExact) {
    BancRegles t;
    t.acte("XE").Coefficient = coef("12,5");
    // A decimal comma no longer turns 12,5 into 12.
    t.refus(QStringLiteral("La prestation XE12,5 nécessite une entente préalable "),
            QStringLiteral("Règle Tarification R8"));
    EXPECT_FALSE(t.valider());

    // Same code and coefficient as the refused sheet; the agreement indicator is the one
    // difference, so it is what satisfies R8.
    BancRegles u;
    LigneActe& l = u.acte("XE");
    l.Coefficient = coef("12,5");
    l.IndicateurEP = QStringLiteral("4");
    EXPECT_TRUE(u.valider());
}

TEST(ReglesValidation, R10AgrementRadio) {
    BancRegles t;
    // K has no approval number either and comes first, yet the message names Z: the rule passes
    // over acts that need no approval.
    t.acte("K");
    t.acte("Z");
    t.refus(QStringLiteral("Le numéro d'agrément est obligatoire pour cette prestation Z"),
            QStringLiteral("Règle Tarification R10"));
    EXPECT_FALSE(t.valider());

    BancRegles u;
    u.acte("Z").AgrementRadio = QStringLiteral("123");
    EXPECT_TRUE(u.valider());
}

TEST(ReglesValidation, R16ActeGratuitSansPrix) {
    BancRegles t;
    LigneActe& l = t.acte("XG");
    l.QualificatifDepense = QStringLiteral("G");
    // Parts left by an earlier attempt do not count: they are computed later.
    l.MontantAMO = euros("5");
    l.MontantAMC = euros("0,01");
    EXPECT_TRUE(t.valider());
    // One cent in the reimbursement base is enough to refuse an act marked G, whereas 5,00 and
    // 0,01 in the AMO and AMC parts let the same sheet pass just before.
    l.BaseRemboursement = euros("0,01");
    t.refus(QStringLiteral("Cette Prestation XG doit avoir un prix à 0, acte gratuit"),
            QStringLiteral("Règle Tarification R16"));
    EXPECT_FALSE(t.valider());
}

TEST(ReglesValidation, R17QualificatifsDeLaDepense) {
    {
        BancRegles t;
        t.acte("XQ").QualificatifDepense = QStringLiteral("G");
        t.refus(QStringLiteral(
                    "Cette prestation XQ n'est pas comptatible avec le qualificatif de la dépense (G)"),
                QStringLiteral("Règle Tarification R17"));
        EXPECT_FALSE(t.valider());
    }
    {
        // The two acts share a date, and XQ does not accept G, but the G sits on XD, which does. G
        // is judged against the row of its own act, unlike E below.
        BancRegles t;
        t.acte("XQ").QualificatifDepense = QStringLiteral("D");
        t.acte("XD").QualificatifDepense = QStringLiteral("G");
        EXPECT_TRUE(t.valider());
    }
    struct Cas {
        const char* nom;
        const char* dateY;
        const char* amc;
        bool attendu;
    };
    // An E on one act is checked against the other acts of its date: QQ carries the E, XQ has
    // Dep_Exig at 0, so the pair is refused. A different date or the AMC number 99999997 lifts the
    // refusal.
    const Cas cas[] = {
        {"même date", "01/12/2026", "", false},
        {"même date, CMU", "01/12/2026", "99999997", true},
        {"dates différentes", "02/12/2026", "", true},
    };
    for (const Cas& c : cas) {
        // The pair must be found whichever act was entered first, so the three cases run in both
        // orders, six sheets in all. The expected message puts QQ1 before XQ either way.
        for (const bool yDabord : {false, true}) {
            BancRegles t;
            t.feuille.NumeroAMC = QString::fromLatin1(c.amc);
            const auto y = [&] {
                LigneActe& l = t.acte("QQ", c.dateY);
                l.QualificatifDepense = QStringLiteral("E");
                l.Cotation = QStringLiteral("QQ1");
            };
            if (yDabord) y();
            t.acte("XQ");
            if (!yDabord) y();
            if (!c.attendu)
                t.refus(QStringLiteral("La  prestation QQ1 + XQ du 01/12/2026 n 'est pas comptatible avec le "
                                       "qualificatif de la dépense (E)"),
                        QStringLiteral("Rgle Tarification R17"));
            EXPECT_EQ(t.valider(), c.attendu) << c.nom << (yDabord ? " (Y d'abord)" : "");
        }
    }
}

TEST(ReglesValidation, R11ForfaitsKFAEtKFB) {
    const QString kfa = QStringLiteral("Le forfait KFA doit être associé à un acte KC ou KCC\r\n"
                                       "dont le coefficient est compris entre 50 et 120");
    const QString kfb = QStringLiteral("Le forfait KFB doit être associé à un acte KC ou KCC\r\n"
                                       "dont le coefficient est supérieur à 120");
    struct Cas {
        const char* nom;
        // An initializer_list is a view on an array that lives as long as cas. A copy of a Cas
        // shares that array and must not outlive it.
        std::initializer_list<std::tuple<const char*, const char*, const char*>> actes; // date, code, coef
        QString refus;
    };
    // Rounding comes before the range check: 49,5 becomes 50 and satisfies KFA, while 49 and 121
    // fall on either side of 50 to 120. For KFB a coefficient of 120 is enough and 119 is not. KFA
    // and KFB together are refused even with a KC at 120, and a KC of another date does not count.
    const Cas cas[] = {
        {"KFA et KC 50", {{"01/12/2026", "KFA", "1"}, {"01/12/2026", "KC", "50"}}, {}},
        {"KFA, KC 49 et KCC 121",
         {{"01/12/2026", "KFA", "1"}, {"01/12/2026", "KC", "49"}, {"01/12/2026", "KCC", "121"}},
         kfa},
        {"KFA et KC 49,5 arrondi à 50", {{"01/12/2026", "KFA", "1"}, {"01/12/2026", "KC", "49,5"}}, {}},
        {"KFB et KCC 120", {{"01/12/2026", "KFB", "1"}, {"01/12/2026", "KCC", "120"}}, {}},
        {"KFB et KCC 119", {{"01/12/2026", "KFB", "1"}, {"01/12/2026", "KCC", "119"}}, kfb},
        {"KFA et KFB",
         {{"01/12/2026", "KFA", "1"}, {"01/12/2026", "KFB", "1"}, {"01/12/2026", "KC", "120"}},
         QStringLiteral("Il ne peut y avoir qu'un seul Forfait KFA ou KFB")},
        {"KC à une autre date", {{"01/12/2026", "KFA", "1"}, {"02/12/2026", "KC", "60"}}, kfa},
        {"sans acte", {}, {}},
    };
    for (const Cas& c : cas) {
        BancRegles t;
        for (const auto& [date, code, coefficient] : c.actes)
            t.acte(code, date).Coefficient = coef(coefficient);
        if (!c.refus.isEmpty())
            t.refus(c.refus, QStringLiteral("Règle Tarification R11"), Icone::Exclamation);
        EXPECT_EQ(t.valider(), c.refus.isEmpty()) << c.nom;
        if (!c.refus.isEmpty()) t.verifierIcone();
    }
}

TEST(ReglesValidation, LePremierRefusArreteTout) {
    BancRegles t;
    t.acte("XE").Coefficient = coef("12,5"); // refused by R8
    t.acte("Z");                             // would be refused by R10
    t.feuille.QualiteBeneficiaire = 7;       // would be refused by R4
    t.refus(QStringLiteral("La prestation XE12,5"), QStringLiteral("Règle Tarification R8"));
    EXPECT_FALSE(t.valider());
    // A single view proves that validation stopped at R8 instead of going on to show the R10 and
    // R4 messages.
    EXPECT_EQ(t.ihm().vues().size(), 1);
}

TEST(ReglesValidation, TablesIllisibles) {
    BancRegles t;
    t.acte("XQ");
    // Table 7 is dropped first, while table 4 can still be read: R3 then passes and the validation
    // gets as far as the table 7 rule. In the reverse order it would stop at table 4 and this
    // message would not appear.
    ContexteTarif::executer(t.dico(), QStringLiteral("DROP TABLE Reglementation_Table_7"));
    t.refus(QStringLiteral("Problème de lecture de la table Reglementation_TABLE_7."),
            QStringLiteral("Erreur 3011"), Icone::Exclamation);
    EXPECT_FALSE(t.valider());
    t.verifierIcone();
    // Both tables are gone now and the message names table 4, which shows that it is read before
    // table 7.
    ContexteTarif::executer(t.dico(), QStringLiteral("DROP TABLE Reglementation_TABLE_4"));
    t.refus(QStringLiteral("Problème de lecture de la table Reglementation_TABLE_4."),
            QStringLiteral("Erreur 3011"), Icone::Exclamation);
    EXPECT_FALSE(t.valider());
}
