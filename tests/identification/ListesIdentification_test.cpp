// The lists of the identification window: values of management codes,
// codes allowed by regime, offices of a regime, and a table that cannot be
// read.
#include "common/ContexteExecution.h"
#include "identification/GarantiesEffectives.h"
#include "identification/ListesIdentification.h"
#include "support/ContexteCartes.h"

#include <gtest/gtest.h>

namespace {

// The lists store integers, so a management code must convert both ways. Two digits give their
// number, 04 being 4. A letter gives its character code times 100 plus the digit: N is 78, so N6
// is 7806, and T is 84, so T2 is 8402.
TEST(ListesIdentification, ValeursDesCodesDeGestion) {
    const std::vector<std::pair<const char*, int>> cas = {{"04", 4},    {"10", 10},   {"A1", 6501},
                                                          {"N6", 7806}, {"T2", 8402}, {"", 0}};
    for (const auto& [code, valeur] : cas) {
        EXPECT_EQ(ValeurCodeGestion(QString::fromLatin1(code)), valeur) << code;
        // The empty code gives 0 but is not expected back from it, so it is checked in one
        // direction only.
        if (*code) {
            EXPECT_EQ(CodeGestionDeValeur(valeur), QString::fromLatin1(code)) << code;
        }
    }
}

TEST(ListesIdentification, ChaqueRegimeSesCodesDeGestion) {
    ContexteCartes c;
    const std::vector<std::pair<int, QStringList>> cas = {
        {2,
         {"Exploitants agricoles", "Salariés agricoles", "Retraités agricoles", "Invalides agricoles",
          "Autres ressortissants agricoles"}},
        {4, {"Agents SNCF"}},
        {7, {"Mineurs actifs", "Mineurs retraités"}},
    };
    // One list serves for all the regimes. Each load has to replace the rows, otherwise the labels
    // of the regime before would appear in the comparison.
    ListeCodes liste;
    for (const auto& [regime, libelles] : cas) {
        ASSERT_TRUE(ChargeCodesGestion(c.ctx.bases.BaseDico, c.ctx.ihm(), liste, regime));
        QStringList lus;
        for (const auto& l : liste.lignes)
            lus << l.libelle;
        EXPECT_EQ(lus, libelles) << regime;
    }
    ASSERT_TRUE(ChargeCodesGestion(c.ctx.bases.BaseDico, c.ctx.ihm(), liste, 1));
    EXPECT_EQ(liste.lignes.size(), 18);
    // Value 4 is code 04, which must not be offered for regime 1.
    EXPECT_EQ(liste.indexParValeur(4), -1);
}

TEST(ListesIdentification, OrganismesDuRegimeParNom) {
    ContexteCartes c;
    ListeCodes liste;
    ASSERT_TRUE(ChargeOrganismesAMO(c.ctx.bases.BaseDico, c.ctx.ihm(), liste, 3));
    ASSERT_EQ(liste.lignes.size(), 3);
    EXPECT_EQ(liste.lignes[0].libelle, QStringLiteral("Indépendants - Aveyron"));
    // Office 121 times 10000, plus centre 0120. The whole pair is needed to identify a row.
    EXPECT_EQ(liste.lignes[0].valeur, 1210120);
    EXPECT_EQ(liste.lignes[liste.indexParValeur(1310130)].libelle,
              QStringLiteral("Indépendants - Provence-Alpes"));
    ASSERT_TRUE(ChargeOrganismesAMO(c.ctx.bases.BaseDico, c.ctx.ihm(), liste, 1));
    EXPECT_EQ(liste.lignes[liste.indexParValeur(3410000)].libelle, QStringLiteral("CPAM de l'Hérault"));
}

// A failed load must tell the user, return false and not leave rows from an earlier load, which
// could be taken for the codes of the current regime.
TEST(ListesIdentification, TableIllisibleDitPourquoiEtLaListeResteVide) {
    ContexteCartes c;
    ASSERT_TRUE(c.ctx.bases.BaseDico.executer(QStringLiteral("DROP TABLE \"Code Gestion\"")).ok());
    ASSERT_TRUE(c.ctx.bases.BaseLocale.executer(QStringLiteral("DROP TABLE AMC_Liste_REGLES")).ok());
    ListeCodes liste;
    // An old row, so that the empty list below proves the load cleared it.
    liste.ajouter(QStringLiteral("ancienne"), 1);
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Erreur 3011"),
                           QStringLiteral("Lecture des codes de gestion"));
    EXPECT_FALSE(ChargeCodesGestion(c.ctx.bases.BaseDico, c.ctx.ihm(), liste, 1));
    EXPECT_TRUE(liste.lignes.isEmpty());
    // The dictionary's half of the rules still loads.
    c.ihm->attendreMessage(dialogues::Reponse::OK, {},
                           QStringLiteral("Lecture des règles de calcul AMC saisies par le PS"));
    // False does not mean an empty list here: the three dictionary rules remain usable when the
    // professional's own cannot be read.
    EXPECT_FALSE(ChargeReglesAMC(c.ctx.bases.BaseDico, c.ctx.bases.BaseLocale, c.ctx.ihm(), liste));
    EXPECT_EQ(liste.lignes.size(), 3);
    c.ihm->verifier();
}

// The text shown may differ from the label of the selected row. Showing the host's label keeps the
// selection, showing an empty text removes it, and an index past the last row selects nothing.
TEST(ListesIdentification, TexteAfficheEtChoix) {
    ListeCodes l;
    l.ajouter(QStringLiteral("Un"), 1);
    l.ajouter(QStringLiteral("Deux"), 2);
    l.choisir(1);
    EXPECT_EQ(l.texteAffiche, QStringLiteral("Deux"));
    l.afficherTexte(QStringLiteral("Libellé de l'hôte"));
    EXPECT_EQ(l.valeurChoisie(), 2);
    EXPECT_EQ(l.texteAffiche, QStringLiteral("Libellé de l'hôte"));
    l.afficherTexte(QString());
    EXPECT_EQ(l.valeurChoisie(), -1);
    l.choisir(5);
    EXPECT_EQ(l.selection, -1);
}

// Each letter sets the flag at its position, in either case, once leading spaces are skipped.
TEST(GarantiesEffectives, DrapeauxLus) {
    using G = std::array<bool, kNbGaranties>;
    // A short text leaves the remaining flags false, and letters after the eighth are ignored.
    const std::vector<std::pair<const char*, G>> cas = {
        {"ONON", {true, false, true, false, false, false, false, false}},
        {"  oN", {true, false, false, false, false, false, false, false}},
        {"OOOOOOOOOO", {true, true, true, true, true, true, true, true}},
        {"", {}},
        {"NNNNNNNO", {false, false, false, false, false, false, false, true}},
    };
    for (const auto& [texte, attendu] : cas)
        EXPECT_EQ(GarantiesCochees(QString::fromLatin1(texte)), attendu) << texte;
}

} // namespace
