// The complementary insurer's share of an act line by its rule.
#include "ContexteTarif.h"
#include "tariff/PartAMC.h"

#include <gtest/gtest.h>

using dialogues::Reponse;

namespace {

// Computes the insurer's share from rules stored as ordered table rows, each giving a formula,
// limits and the acts it covers. A test inserts rows, appends act lines, then calculates one line,
// and the first row that covers the act decides the result. The share ends up in the act line
// while the row's limits are left on the sheet, so a later calculation replaces them. The last
// tests cover failed lookups, a beneficiary with a special share, and the choice between an
// insurer's two rules by date.
struct Element {
    int regle;
    int ordre;
    const char* op1;
    const char* oper;
    const char* op2;
    const char* multiplicateur;
    // Left empty, the row covers any act. "@V@" restricts it to the acts listed, and a leading "-"
    // turns the list into exclusions.
    const char* actes = "";
    const char* plafond = "0";
    const char* seuil = "0";
    const char* franchise = "0";
    const char* forfait = "0";
};

struct BancAMC : ContexteTarif {
    QString nir;

    void element(const db::Base& base, const Element& e) {
        // The multiplier is stored as a scaled amount like the limits, which is why it also goes
        // through euros().
        executer(base,
                 QStringLiteral("INSERT INTO AMC_REGLES (\"Code Regle\", \"No Ordre\", Operande1, Operateur, "
                                "Operande2, Multiplicateur, Plafond, Seuil, Franchise, Forfait, Actes) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {e.regle, e.ordre, e.op1, e.oper, e.op2, euros(e.multiplicateur), euros(e.plafond),
                  euros(e.seuil), euros(e.franchise), euros(e.forfait), e.actes});
    }

    // The worked example's line: fee 30,00, base 23,00, AMO part 16,10.
    LigneActe& ligneAMC(const char* lettre, const char* honoraires = "30", const char* base = "23",
                        const char* amo = "16,1") {
        LigneActe& l = ligne(QStringLiteral("14/12/2026"), QString::fromLatin1(lettre));
        l.MontantHonoraires = euros(honoraires);
        l.BaseRemboursement = euros(base);
        l.MontantAMO = euros(amo);
        return l;
    }

    Montant calculer(std::int16_t regle, std::int16_t i) {
        feuille.RegleAMC = regle;
        // The last argument is empty unless a test sets nir, which keeps the special beneficiary
        // out of the ordinary cases.
        CALCUL_AMC({dico(), groupe(), ihm(), {}, nir}, feuille, i);
        return feuille.LigneActe[static_cast<std::size_t>(i)].MontantAMC;
    }
};

} // namespace

// With the default line, DR is the fee 30, TR the base 23, AO the AMO part 16,10 and TM the
// difference 23 - 16,10 = 6,90. The share can't exceed what AMO leaves of the fee, 30 - 16,10 =
// 13,90.
TEST(PartAMC, FormuleDeLElementEtPlafondDuReste) {
    struct Cas {
        const char* nom;
        Element element;
        const char* honoraires;
        const char* base;
        const char* attendu;
    };
    // Worked values: 23 × 1,5 = 34,50 is cut to 13,90; 23 / 6,90 = 3,33; 6,90 × 6,90 × 0,1 =
    // 4,761, kept as 4,76; (6,90 + 16,10) × 0,5 = 11,50. An empty operand counts as 0, and
    // dividing by it returns operand 1 unchanged.
    const Cas cas[] = {
        {"ticket modérateur", {20001, 1, "TM", "", "", "1"}, "30", "23", "6,9"},
        {"frais réels moins AMO", {20001, 1, "DR", "-", "AO", "1"}, "30", "23", "13,9"},
        {"base × 1,5 plafonnée au reste", {20001, 1, "TR", "", "", "1,5"}, "30", "23", "13,9"},
        {"multiplicateur 0", {20001, 1, "TM", "*", "TR", "0"}, "30", "23", "0"},
        {"quotient par 0 laisse l'opérande 1", {20001, 1, "TM", "/", "", "1"}, "30", "23", "6,9"},
        {"quotient", {20001, 1, "TR", "/", "TM", "1"}, "30", "23", "3,33"},
        {"produit", {20001, 1, "TM", "*", "TM", "0,1"}, "30", "23", "4,76"},
        {"somme", {20001, 1, "TM", "+", "AO", "0,5"}, "30", "23", "11,5"},
        {"différence négative ramenée à 0", {20001, 1, "DR", "-", "TR", "1"}, "20", "23", "0"},
        {"opérande inconnu vaut 0", {20001, 1, "XX", "+", "TM", "1"}, "30", "23", "6,9"},
        // A centime above what is left is no longer kept.
        {"un centime au-dessus du reste", {20001, 1, "DR", "-", "AO", "1,0008"}, "30", "23", "13,9"},
        {"juste sous le reste", {20001, 1, "DR", "-", "AO", "0,9996"}, "30", "23", "13,89"},
    };
    // The last two cases frame the cap: 13,90 × 1,0008 rounds to 13,91 and is cut to 13,90, while
    // 13,90 × 0,9996 rounds to 13,89 and stays.
    for (const Cas& c : cas) {
        // A new bench per case, because every case inserts the same rule number and order.
        BancAMC t;
        t.element(t.groupe(), c.element);
        t.ligneAMC("C", c.honoraires, c.base);
        EXPECT_EQ(t.calculer(20001, 1), euros(c.attendu)) << c.nom;
    }
}

TEST(PartAMC, ElementSelonLActeEtLimitesDeLaRegle) {
    BancAMC t;
    // This row excludes C, so C falls through to row 2 and its limits, while V stops here.
    t.element(t.groupe(), {20002, 1, "TM", "", "", "1", "-@C@", "50", "10", "2", "0"});
    t.element(t.groupe(), {20002, 2, "DR", "-", "AO", "1", "", "80", "5", "1", "3"});
    t.element(t.groupe(), {20003, 1, "TM", "", "", "0", "@V@"});
    t.element(t.groupe(), {20003, 2, "TM", "", "", "1", ""});
    t.ligneAMC("C");
    t.ligneAMC("V");
    // Row 2 applies: 30 - 16,10 = 13,90.
    EXPECT_EQ(t.calculer(20002, 1), euros("13,9"));
    EXPECT_EQ(t.feuille.PlafondAMC, euros("80"));
    EXPECT_EQ(t.feuille.ForfaitAMC, euros("3"));
    EXPECT_EQ(t.calculer(20002, 2), euros("6,9"));
    EXPECT_EQ(t.feuille.PlafondAMC, euros("50"));
    EXPECT_EQ(t.feuille.SeuilAMC, euros("10"));
    EXPECT_EQ(t.feuille.FranchiseAMC, euros("2"));
    // The 3 left by the previous calculation must not survive: the row used for V has a forfait of
    // 0.
    EXPECT_EQ(t.feuille.ForfaitAMC, Montant());
    // An element of multiplier 0 that applies stops the walk.
    EXPECT_EQ(t.calculer(20003, 2), Montant());
    // C is not in "@V@", so the zero row is passed over and the next one gives the co-payment.
    EXPECT_EQ(t.calculer(20003, 1), euros("6,9"));
}

TEST(PartAMC, RegleDuDictionnairePuisDuGroupe) {
    BancAMC t;
    // If the group's row were used, the fee less AMO would give 13,90; the expected 6,90 can come
    // only from the dictionary's rule.
    t.element(t.groupe(), {2, 1, "DR", "-", "AO", "1"}); // hidden by the dictionary's rule 2
    t.element(t.groupe(), {10500, 1, "DR", "-", "AO", "1"});
    t.ligneAMC("C");
    EXPECT_EQ(t.calculer(2, 1), euros("6,9"));
    EXPECT_EQ(t.calculer(10500, 1), euros("13,9"));
}

TEST(PartAMC, RegleInconnueSignaleeUneFoisParFeuille) {
    BancAMC t;
    t.ligneAMC("C");
    t.ligneAMC("V");
    // One message is announced for two calculations: the second line with the same unknown rule
    // must stay silent.
    t.ihm().attendreMessage(Reponse::OK, QStringLiteral("Règle de calcul : 777  inconnue"),
                            QStringLiteral("Calcul part AMC"));
    EXPECT_EQ(t.calculer(777, 1), Montant());
    EXPECT_EQ(t.calculer(777, 2), Montant());
    EXPECT_EQ(t.feuille.PlafondAMC, Montant());
}

TEST(PartAMC, TableIllisible) {
    BancAMC t;
    t.ligneAMC("C");
    ContexteTarif::executer(t.dico(), QStringLiteral("DROP TABLE AMC_REGLES"));
    t.ihm().attendreMessage(
        Reponse::OK,
        QStringLiteral("Impossible d'accéder à la table AMC_REGLES de v_dico3.mdb (erreur No 3011)"),
        QStringLiteral("Calcul part AMC"));
    EXPECT_EQ(t.calculer(2, 1), Montant());
    // The sheet itself remembers that the error was shown, so this state lasts from one line to
    // the next.
    EXPECT_TRUE(t.feuille.ErreurAMCSignalee);
}

TEST(PartAMC, BeneficiaireParticulierDuReglage) {
    struct Cas {
        const char* nom;
        const char* reglage;
        const char* regime;
        std::int16_t qualite;
        std::int16_t specialite;
        const char* attendu;
    };
    const char* nir = "185057512345678";
    // The special share needs the number in the setting to match the sheet's and the regime to be
    // 94. Quality 0 with specialty 19 then gives 20 % of 30,35 = 6,07, and quality 6 with
    // specialty 18 gives 30,35 - 17,10 = 13,25. Any other mix here falls back to the rule.
    const Cas cas[] = {
        {"sans réglage: la règle", "", "94", 0, 19, "5,9"},
        {"assuré, spécialité 19: 20 % des honoraires", nir, "94", 0, 19, "6,07"},
        {"qualité 6, spécialité 18: honoraires moins AMO", nir, "94", 6, 18, "13,25"},
        {"qualité 6, spécialité 19: la règle", nir, "94", 6, 19, "5,9"},
        {"autre régime: la règle", nir, "01", 0, 19, "5,9"},
    };
    for (const Cas& c : cas) {
        BancAMC t;
        t.nir = QString::fromLatin1(c.reglage);
        t.feuille.NumeroImmatriculation = QString::fromLatin1(nir);
        t.feuille.CodeRegime = QString::fromLatin1(c.regime);
        t.feuille.QualiteBeneficiaire = c.qualite;
        t.feuille.SpecialitePSFeuille = c.specialite;
        // These amounts make the three possible results differ (5,90, 6,07 and 13,25), so a wrong
        // branch can't pass unnoticed.
        t.ligneAMC("C", "30,35", "23", "17,1");
        // Rule 2's share of this line is its co-payment, 5,90.
        EXPECT_EQ(t.calculer(2, 1), euros(c.attendu)) << c.nom;
    }
}

TEST(PartAMC, RegleDeLaMutuelleALaDateDeLaFeuille) {
    // The second rule applies from 01/12/2026: care given before keeps the
    // first, whatever the day the sheet is validated.
    struct Cas {
        const char* nom;
        const char* acte; // nullptr: no act yet
        const char* elaboration;
        std::int16_t regle;
    };
    // The date compared is the act's, failing that the sheet's, failing that the day passed to the
    // search. The day of application itself already belongs to the second rule.
    const Cas cas[] = {
        {"soins avant la date", "30/11/2026", "14/12/2026", 3},
        {"soins à la date", "01/12/2026", "14/12/2026", 10001},
        {"sans acte: la date de la feuille", nullptr, "30/11/2026", 3},
        {"sans date: aujourd'hui", nullptr, "", 10001},
    };
    for (const Cas& c : cas) {
        BancAMC t;
        ContexteTarif::executer(
            t.groupe(), QStringLiteral("INSERT INTO AMC_Organismes (\"No Mutuelle\", \"No Ordre\", Libelle, "
                                       "\"Type Contrat\", \"Code Regle\", \"Date application\", "
                                       "\"Type Contrat2\", \"Code Regle2\") VALUES "
                                       "('0000000123', 1, 'Mutuelle', '01', 3, '01/12/2026', '02', 10001)"));
        // Given short on purpose: the table holds the number padded with zeros to ten characters,
        // and the search must still find it.
        t.feuille.NumeroAMC = QStringLiteral("123");
        t.feuille.DateElaboration = QString::fromLatin1(c.elaboration);
        if (c.acte) t.ligneAMC("C").DateActe = QString::fromLatin1(c.acte);
        const auto lien =
            RechercheMutuelleFeuille(t.c.ctx.bases, t.ihm(), t.feuille, 1, jour("14/12/2026"), false);
        // ASSERT and not EXPECT, since the next line dereferences the link; a miss ends the test
        // without running the remaining cases.
        ASSERT_TRUE(lien) << c.nom;
        EXPECT_EQ(lien->CodeRegle, c.regle) << c.nom;
    }
}
