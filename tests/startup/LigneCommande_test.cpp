/*
 * Splits command lines of the form code#option@directory@OPTIONS and checks the request state and
 * the returned pieces. Each row of a table holds one line with the values expected from it; a
 * parameterised test parses it into a fresh EtatRequete, then checks that the base paths follow
 * from the directories. Two further tests cover the local and group bases falling on one file, and
 * the decoding of raw argument bytes into text.
 */
#include "startup/LigneCommande.h"
#include "support/NomsDeCas.h"

#include <gtest/gtest.h>

namespace {

struct CasLigne {
    const char* ligne;
    // First three characters of the line in upper case: "dvf15022004#3" gives "DVF", and a shorter
    // line gives what there is.
    const char* code;
    // Number after "#"; 0 when there is none or when it is not a number, as in "TAB#x".
    int option;
    // Text before the option and the first "@", in the letter case typed.
    const char* partieCommande;
    const char* echange;
    const char* lecteur;
    const char* groupe; // RepBaseGroupe after parsing
    // Group directory as typed, without the slash that groupe gains; empty when none was given,
    // and groupe then equals echange.
    const char* groupeDonne;
};

const QString kProgramme = QStringLiteral("/opt/carvonel");

class LigneCommandeTest : public ::testing::TestWithParam<CasLigne> {};

TEST_P(LigneCommandeTest, RemplitLEtatDeLaRequete) {
    const CasLigne& c = GetParam();
    EtatRequete r;
    r.LigneCommande = QString::fromUtf8(c.ligne);
    const CommandeAnalysee a = AnalyserLigneCommande(r, kProgramme);
    EXPECT_EQ(r.CodeCommande, QString::fromUtf8(c.code));
    EXPECT_EQ(r.OptionCommande, c.option);
    EXPECT_EQ(a.partieCommande, QString::fromUtf8(c.partieCommande));
    EXPECT_EQ(r.RepApplication, QStringLiteral("/opt/carvonel/"));
    EXPECT_EQ(r.RepEchange, QString::fromUtf8(c.echange));
    EXPECT_EQ(r.ParamLecteur, QString::fromUtf8(c.lecteur));
    EXPECT_EQ(r.RepBaseGroupe, QString::fromUtf8(c.groupe));
    EXPECT_EQ(a.repBaseGroupeDonne, QString::fromUtf8(c.groupeDonne));
    // Directory and file name are joined with no separator, so these paths depend on the parser
    // ending each directory with a slash.
    EXPECT_EQ(r.CheminBaseLocale, r.RepEchange + QStringLiteral("v_data3.mdb"));
    EXPECT_EQ(r.CheminBaseGroupe, r.RepBaseGroupe + QStringLiteral("v_data3.mdb"));
    EXPECT_EQ(r.CheminBaseDico, QStringLiteral("/opt/carvonel/v_dico3.mdb"));
}

INSTANTIATE_TEST_SUITE_P(
    Lignes, LigneCommandeTest,
    ::testing::Values(
        // Without "@" the exchange directory is the program's.
        CasLigne{"SFC", "SFC", 0, "SFC", "/opt/carvonel/", "", "/opt/carvonel/", ""},
        // An empty part 1 still replaces it.
        CasLigne{"SFC@", "SFC", 0, "SFC", "/", "", "/", ""},
        CasLigne{"dvf15022004#3@/srv/ech", "DVF", 3, "dvf15022004", "/srv/ech/", "", "/srv/ech/", ""},
        CasLigne{"TAB#@/srv/ech", "TAB", 0, "TAB", "/srv/ech/", "", "/srv/ech/", ""},
        CasLigne{"TAB#x@/srv/ech", "TAB", 0, "TAB", "/srv/ech/", "", "/srv/ech/", ""},
        // The three letters are taken before the option is cut off.
        CasLigne{"TA#1@/srv/ech", "TA#", 1, "TA", "/srv/ech/", "", "/srv/ech/", ""},
        CasLigne{"DVB#2@/srv/ech/@LECTEUR=1,2@BASEREGROUP=/srv/groupe", "DVB", 2, "DVB", "/srv/ech/", "1,2",
                 "/srv/groupe/", "/srv/groupe"},
        // Options in part 1 are the exchange directory; a lower-case prefix is ignored.
        CasLigne{"VER@LECTEUR=3@lecteur=4@baseregroup=/x", "VER", 0, "VER", "LECTEUR=3/", "", "LECTEUR=3/",
                 ""},
        CasLigne{"VER@BASEREGROUP=/g", "VER", 0, "VER", "BASEREGROUP=/g/", "", "BASEREGROUP=/g/", ""},
        // An empty group directory is no group directory.
        CasLigne{"VER@/e/@BASEREGROUP=", "VER", 0, "VER", "/e/", "", "/e/", ""},
        // The last repeated option wins.
        CasLigne{"LPS@/e@LECTEUR=1@LECTEUR=2,3@BASEREGROUP=/a@BASEREGROUP=/b/", "LPS", 0, "LPS", "/e/", "2,3",
                 "/b/", "/b/"},
        CasLigne{"", "", 0, "", "/opt/carvonel/", "", "/opt/carvonel/", ""},
        CasLigne{"@/e", "", 0, "", "/e/", "", "/e/", ""},
        CasLigne{"s", "S", 0, "s", "/opt/carvonel/", "", "/opt/carvonel/", ""},
        CasLigne{"EDH010320041230@/e", "EDH", 0, "EDH010320041230", "/e/", "", "/e/", ""},
        // Letter case of the paths is kept: Linux names are case-sensitive.
        CasLigne{"SFC@/Srv/Ech@BASEREGROUP=/srv/ech/", "SFC", 0, "SFC", "/Srv/Ech/", "", "/srv/ech/",
                 "/srv/ech/"}),
    [](const auto& i) { return test::NomDeCas(i.index, {i.param.ligne}); });

TEST(LigneCommande, SansGroupeLesDeuxBasesSontLeMemeFichier) {
    EtatRequete r;
    r.LigneCommande = QStringLiteral("SFC@/srv/ech/");
    AnalyserLigneCommande(r, QStringLiteral("/opt/carvonel/"));
    EXPECT_EQ(r.CheminBaseLocale, QStringLiteral("/srv/ech/v_data3.mdb"));
    EXPECT_EQ(r.CheminBaseGroupe, r.CheminBaseLocale);
}

} // namespace

// The host's code page for a folder name sent in single-byte accents; UTF-8
// as it is.
TEST(ArgumentsLigneCommande, Utf8SinonPageDeCodeDeLHote) {
    struct Cas {
        QByteArray octets;
        QString texte;
    };
    // The literals with "change" are cut after the escape because c is a hexadecimal digit and
    // would be read as part of it. A lone E9 before c is not valid UTF-8, so the bytes are read as
    // Windows-1252 and give é; 80 is the euro sign there, where Latin-1 would give a control
    // character.
    for (const Cas& c : {Cas{"SFC@/srv/\xc3\xa9"
                             "change/",
                             QStringLiteral("SFC@/srv/\u00e9change/")},
                         Cas{"SFC@/srv/\xe9"
                             "change/",
                             QStringLiteral("SFC@/srv/\u00e9change/")},
                         Cas{"SFC@/srv/r\x80", QStringLiteral("SFC@/srv/r\u20ac")}, Cas{"", QString()}})
        EXPECT_EQ(TexteUtf8OuCp1252(c.octets), c.texte) << c.octets.toHex().toStdString();
}
