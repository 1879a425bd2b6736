/*
 * Checks how the host's identity is read from a text of five lines, and how the dictionary's
 * version is worded and judged. LireIdentiteHote gives a variant holding either the identity or an
 * error, so each test asks which one it got before reading it. The dictionary tests set the
 * version row in the fake services, or leave it out, then compare the label or the verdict and the
 * message shown.
 */
#include "ServicesFactices.h"
#include "common/ContexteExecution.h"
#include "startup/CompatibiliteDictionnaire.h"
#include "startup/IdentiteHote.h"
#include "support/NomsDeCas.h"

#include <gtest/gtest.h>

namespace {

// The lines carry no keys, so their order alone decides the field. The carriage returns must not
// stay in the values, and the final line break adds nothing to the fifth.
TEST(IdentiteHote, LitLesCinqValeursParPosition) {
    const auto lu = LireIdentiteHote(QStringLiteral("7.2\r\nMEDILOG\r\nCabinet\r\nTrue\r\nTESTCNDA0000\r\n"));
    ASSERT_TRUE(std::holds_alternative<IdentiteHote>(lu));
    const auto& i = std::get<IdentiteHote>(lu);
    EXPECT_EQ(i.Version, QStringLiteral("7.2"));
    EXPECT_EQ(i.Nom, QStringLiteral("MEDILOG"));
    EXPECT_EQ(i.Info, QStringLiteral("Cabinet"));
    EXPECT_TRUE(i.ModeCentreSante);
    EXPECT_EQ(i.NoAgrement, QStringLiteral("TESTCNDA0000"));
}

struct CasCentre {
    const char* valeur;
    std::optional<bool> attendu; // nullopt: refused
};

class ModeCentreSanteTest : public ::testing::TestWithParam<CasCentre> {};

TEST_P(ModeCentreSanteTest, SeLitCommeUnBooleen) {
    // The tested value goes on the fourth line, among one-letter fillers. Lines end here with a
    // plain line feed, which is accepted as well as the pair used above.
    const auto lu =
        LireIdentiteHote(QStringLiteral("v\nn\ni\n%1\na").arg(QString::fromUtf8(GetParam().valeur)));
    if (!GetParam().attendu) {
        ASSERT_TRUE(std::holds_alternative<ErreurIdentite>(lu));
        // A value that cannot be read as a boolean refuses the whole identity, with error 75,
        // instead of counting as false.
        EXPECT_EQ(std::get<ErreurIdentite>(lu).numero, 75);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<IdentiteHote>(lu));
    EXPECT_EQ(std::get<IdentiteHote>(lu).ModeCentreSante, *GetParam().attendu);
}

// Numbers count as true unless zero, so -1 and " 2 " are true, spaces ignored. Vrai is accepted
// but Oui is not. An empty value, nan and the infinities are refused, though the last ones can
// pass for numbers in a floating-point conversion.
INSTANTIATE_TEST_SUITE_P(Valeurs, ModeCentreSanteTest,
                         ::testing::Values(CasCentre{"True", true}, CasCentre{"false", false},
                                           CasCentre{"-1", true}, CasCentre{"0", false},
                                           CasCentre{" 2 ", true}, CasCentre{"Vrai", true},
                                           CasCentre{"", std::nullopt}, CasCentre{"Oui", std::nullopt},
                                           CasCentre{"nan", std::nullopt}, CasCentre{"inf", std::nullopt},
                                           CasCentre{"-inf", std::nullopt}),
                         [](const auto& i) { return test::NomDeCas(i.index, {i.param.valeur}); });

// Four values with no line break after the last are refused. The same text with a closing break
// has a fifth line, empty, and is accepted.
TEST(IdentiteHote, UnFichierIncompletEstRefuse) {
    EXPECT_TRUE(std::holds_alternative<ErreurIdentite>(LireIdentiteHote(QStringLiteral("v\nn\ni\nFalse"))));
    // An empty approval number on the last line is a value.
    const auto lu = LireIdentiteHote(QStringLiteral("v\nn\ni\nFalse\n"));
    ASSERT_TRUE(std::holds_alternative<IdentiteHote>(lu));
    EXPECT_EQ(std::get<IdentiteHote>(lu).NoAgrement, QString());
}

class DictionnaireTest : public ::testing::Test {
protected:
    void SetUp() override { ihm = installerDialogues(contexte); }
    ContexteExecution contexte;
    std::shared_ptr<DialoguesDeTest> ihm;
    ServicesFactices services{contexte};
};

// The boolean asks for two lines: the date, a line break, then the sentence. Without a version row
// the first line is empty but its break remains, and num stays empty. With a row, V3 goes in
// brackets and 3 comes back through num.
TEST_F(DictionnaireTest, LibelleEnUneEtDeuxLignes) {
    QString num;
    EXPECT_EQ(LibelleVersionDictionnaire(services, false, num),
              QStringLiteral("Version de la base dictionnaire introuvable"));
    EXPECT_EQ(LibelleVersionDictionnaire(services, true, num),
              QStringLiteral("\r\nVersion de la base dictionnaire introuvable"));
    EXPECT_EQ(num, QString());
    services.dictionnaire = VersionDictionnaire{QDate(2005, 6, 1), QStringLiteral("V3"), QStringLiteral("3")};
    EXPECT_EQ(LibelleVersionDictionnaire(services, true, num),
              QStringLiteral("01/06/2005\r\nBase dictionnaire du 01/06/2005 (V3)"));
    EXPECT_EQ(num, QStringLiteral("3"));
}

// numVersion has three states: no row at all, a row whose number is null, and a row with text.
struct CasGate {
    std::int16_t specialite;
    std::optional<std::optional<const char*>> numVersion; // outer nullopt: no row
    bool accepte;
};

class GateTest : public DictionnaireTest, public ::testing::WithParamInterface<CasGate> {};

TEST_P(GateTest, RefuseLesSpecialitesDentairesSurUnDictionnaireAncien) {
    contexte.requete.SpecialitePS = GetParam().specialite;
    if (GetParam().numVersion) {
        // The row starts with a null number and gets its text only if the case has one; the first
        // star opens the outer optional, the second the inner one.
        VersionDictionnaire v{QDate(2004, 1, 1), std::nullopt, std::nullopt};
        if (*GetParam().numVersion) v.NumVersion = QString::fromUtf8(**GetParam().numVersion);
        services.dictionnaire = v;
    }
    if (!GetParam().accepte)
        ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("La base dictionnaire (v_dico3.mdb)"));
    EXPECT_EQ(VerifCompatibiliteDictionnaire(contexte.requete, contexte.ihm(), services), GetParam().accepte);
    // A refusal shows exactly one message, an acceptance none.
    EXPECT_EQ(ihm->vues().size(), GetParam().accepte ? 0u : 1u);
    if (!GetParam().accepte) {
        EXPECT_EQ(ihm->vues().front().texte,
                  QStringLiteral("La base dictionnaire (v_dico3.mdb) utilisée est incompatible\n"
                                 "avec cette version de librairie de fonctions SESAM/VORARA\n"
                                 "pour votre spécialité.\n\nVeuillez mettre à jour le fichier v_dico3.mdb."));
    }
}

// For specialty 36, version 1 is refused and 2 accepted. A null number, the text abc, a missing
// row and 99999, too large for 16 bits, are refused as well for the specialties they are tried
// with. Specialties 1 and 30 pass even with no row or version 1. The inner optional is spelled out
// because a bare nullopt would mean no row.
INSTANTIATE_TEST_SUITE_P(Cas, GateTest,
                         ::testing::Values(CasGate{36, std::optional<const char*>("1"), false},
                                           CasGate{36, std::optional<const char*>("2"), true},
                                           CasGate{44, std::optional<const char*>(std::nullopt), false},
                                           CasGate{45, std::optional<const char*>("abc"), false},
                                           CasGate{18, std::nullopt, false}, CasGate{1, std::nullopt, true},
                                           CasGate{19, std::optional<const char*>("99999"), false},
                                           CasGate{30, std::optional<const char*>("1"), true}),
                         [](const auto& i) {
                             // The case name tells a missing row from a null number, which would
                             // otherwise look alike.
                             return test::NomDeCas(
                                 i.index, {QString::number(i.param.specialite),
                                           !i.param.numVersion   ? QStringLiteral("sans ligne")
                                           : *i.param.numVersion ? QString::fromUtf8(**i.param.numVersion)
                                                                 : QStringLiteral("Null")});
                         });

} // namespace
