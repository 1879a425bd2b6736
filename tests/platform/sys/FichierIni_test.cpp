/*
 * Exercises the ini functions that read, write and remove one key of an INI file, at the level of
 * exact bytes. Tests put a known byte sequence on disk with ecrireOctets, call one function, then
 * compare either the value read or the whole file through lireOctets, so a changed line end or a
 * lost comment shows up. Reading is lenient about case, blanks and line ends, while writing
 * refuses what would not read back as given. The last test reads the demonstration GALSS.INI from
 * the source tree instead.
 */
#include "platform/sys/FichierIni.h"

#include "support/OctetsFichier.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using test::ecrireOctets;
using test::lireOctets;

namespace {

// googletest builds a new fixture for each test, so each one starts with an empty directory of its
// own, deleted with its files when the fixture goes.
class FichierIni : public ::testing::Test {
protected:
    QTemporaryDir dossier;
    QString chemin(const QString& nom = QStringLiteral("essai.ini")) const { return dossier.filePath(nom); }
};

// The section DIVERS appears twice under different case and the last line has no line end; cases
// below rest on both. A \x escape takes in every hex digit that follows it: "\xE9t" works because
// t is not one, but a letter from a to f there would need a split literal.
const QByteArray kExemple = "; reglages de l'installation\r\n"
                            "Orpheline=0\r\n"
                            "[DIVERS]\r\n"
                            "  DBG = 1  \r\n"
                            "ModeTestFSE=\"oui\"\r\n"
                            "Simple='x y'\r\n"
                            "Seul=\"\r\n"
                            "Mixte=\"abc'\r\n"
                            "Vide=\r\n"
                            "SansEgal\r\n"
                            ";Cache=1\r\n"
                            "\tTab\t=\tt\t\r\n"
                            "Egal=a=b\r\n"
                            "Accent=\xE9t\xE9\r\n"
                            "\r\n"
                            "[divers]\r\n"
                            "DBG=2\r\n"
                            "Ailleurs=3\r\n"
                            "[ CNDA ]\r\n"
                            "Adr_CNDA=OUI ; pas un commentaire\r\n"
                            "[Autre]\r\n"
                            "DBG=9";

TEST_F(FichierIni, LectureCommeLesAnciennesFonctions) {
    ecrireOctets(chemin(), kExemple);
    struct Cas {
        const char* section;
        const char* cle;
        // nullopt means the key was not found; an empty string means it was found with nothing
        // after the "=".
        std::optional<QString> attendu;
    };
    const Cas cas[] = {
        {"DIVERS", "DBG", QStringLiteral("1")},           // blanks around name and value
        {"divers", "dbg", QStringLiteral("1")},           // names without regard to case
        {"DIVERS", "ModeTestFSE", QStringLiteral("oui")}, // double quotes dropped
        {"DIVERS", "Simple", QStringLiteral("x y")},      // single quotes dropped
        {"DIVERS", "Seul", QStringLiteral("\"")},         // one quote is no pair
        {"DIVERS", "Mixte", QStringLiteral("\"abc'")},    // two different quotes stay
        {"DIVERS", "Vide", QString()},                    // empty value
        {"DIVERS", "SansEgal", std::nullopt},             // a name alone has no value
        {"DIVERS", "Cache", std::nullopt},                // comment line
        {"DIVERS", ";Cache", std::nullopt},               // comment line, even asked by its text
        {"DIVERS", "Tab", QStringLiteral("t")},           // tabs are blanks
        {"DIVERS", "Egal", QStringLiteral("a=b")},        // the first "=" cuts
        {"DIVERS", "Accent", QStringLiteral("été")},      // Windows-1252 on disk
        {"DIVERS", "Ailleurs", std::nullopt},             // only the first section of a name counts
        {"CNDA", "Adr_CNDA", QStringLiteral("OUI ; pas un commentaire")}, // no comment after a value
        {"Autre", "DBG", QStringLiteral("9")},                            // last line without line end
        {"Absente", "DBG", std::nullopt},
        {"", "Orpheline", std::nullopt}, // lines before any section are not read
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.cle);
        EXPECT_EQ(ini::valeur(chemin(), c.section, c.cle), c.attendu);
        // lireValeur folds the two cases together: both Vide (empty) and SansEgal (no value) come
        // back as an empty string, and only valeur tells them apart.
        EXPECT_EQ(ini::lireValeur(chemin(), c.section, c.cle), c.attendu.value_or(QString()));
    }
}

TEST_F(FichierIni, LesFinsDeLigneUnixEtMacSontLues) {
    ecrireOctets(chemin(QStringLiteral("lf.ini")), "[A]\nX=1\nY=2\n");
    ecrireOctets(chemin(QStringLiteral("cr.ini")), "[A]\rX=1\rY=2\r");
    for (const char* nom : {"lf.ini", "cr.ini"}) {
        EXPECT_EQ(ini::lireValeur(chemin(nom), "a", "x"), "1") << nom;
        EXPECT_EQ(ini::lireValeur(chemin(nom), "a", "y"), "2") << nom;
    }
}

TEST_F(FichierIni, UneValeurLongueEstCoupeeA254Caracteres) {
    const QByteArray longue(300, 'v');
    ecrireOctets(chemin(), "[S]\r\nK=\"" + longue + "\"\r\n");
    // The limit counts characters after the quotes are dropped: cutting the 302 quoted characters
    // first would leave the opening quote and 253 v. The optional last argument raises the limit,
    // and 511 lets all 300 through.
    EXPECT_EQ(ini::lireValeur(chemin(), "S", "K"), QString(254, u'v'));
    EXPECT_EQ(ini::lireValeur(chemin(), "S", "K", 511), QString(300, u'v'));
}

TEST_F(FichierIni, FichierAbsentBinaireOuTropGrosSeLitVide) {
    EXPECT_EQ(ini::valeur(chemin(QStringLiteral("absent.ini")), "S", "K"), std::nullopt);
    // The path exists but cannot be read as a file, which must give the same answer as a missing
    // one.
    EXPECT_EQ(ini::valeur(dossier.path(), "S", "K"), std::nullopt); // a directory

    QByteArray binaire;
    // 7919 is odd, so the bytes run through all 256 values, NUL and line ends included. Neighbours
    // differ by 239 modulo 256, so "[S" cannot occur in the noise and the only section S is the
    // one appended below.
    for (int i = 0; i < 70000; ++i)
        binaire.append(static_cast<char>((i * 7919) % 256));
    // The length is given because the text holds a NUL, at which the constructor would otherwise
    // stop. The 11 bytes are 5 for the line end and "[S]" line, then 6 for the key line.
    binaire += QByteArray("\n[S]\nK=v\0w\n", 11);
    ecrireOctets(chemin(QStringLiteral("binaire.ini")), binaire);
    EXPECT_EQ(ini::valeur(chemin(QStringLiteral("binaire.ini")), "S", "K"), QString::fromLatin1("v\0w", 3));
    EXPECT_TRUE(ini::ecrireValeur(chemin(QStringLiteral("binaire.ini")), "S", "K", "z"));
    // Only the noise is compared, as the lines after it hold the key just rewritten.
    EXPECT_EQ(lireOctets(chemin(QStringLiteral("binaire.ini"))).left(70000), binaire.left(70000));

    QByteArray gros("[S]\r\nK=v\r\n");
    // The file ends up 10 bytes over the limit, with the key in its first lines: finding nothing
    // shows that an oversized file is refused whole, not read up to the limit.
    gros.append(QByteArray(ini::kTailleMaxFichier, ';'));
    ecrireOctets(chemin(QStringLiteral("gros.ini")), gros);
    EXPECT_EQ(ini::valeur(chemin(QStringLiteral("gros.ini")), "S", "K"), std::nullopt);
    EXPECT_FALSE(ini::ecrireValeur(chemin(QStringLiteral("gros.ini")), "S", "K", "w"));
    EXPECT_EQ(lireOctets(chemin(QStringLiteral("gros.ini"))).size(), gros.size());
}

TEST_F(FichierIni, EcritureGardeChaqueAutreOctet) {
    // A LF-only line, a comment, a byte that is a hole of the code page:
    // all kept as they are.
    const QByteArray avant = "; garde\r\n[CB]\nPOSTE = 3 \r\nPolice=Arial\x81\r\n\r\n[Autre]\r\nX=1\r\n";
    ecrireOctets(chemin(), avant);
    // Asked in lower case, the key is matched to the existing line, which keeps its own spelling
    // POSTE and its line end but loses the blanks around name and value.
    ASSERT_TRUE(ini::ecrireValeur(chemin(), "cb", "poste", "12"));
    EXPECT_EQ(lireOctets(chemin()),
              "; garde\r\n[CB]\nPOSTE=12\r\nPolice=Arial\x81\r\n\r\n[Autre]\r\nX=1\r\n");
    EXPECT_EQ(ini::lireValeur(chemin(), "CB", "POSTE"), "12");
}

// What the writer accepts reads back as given: a value between like quotes
// would lose them at reading, so it is written inside one more pair.
TEST_F(FichierIni, ValeurEcriteSeRelitTelleQuelle) {
    struct Cas {
        const char* valeur;
        const char* ligne; // as written in the file
    };
    // A pair is added only when the value has at least two characters and begins and ends with the
    // same quote. So 'a' is stored as "'a'" and loses only the outer pair when read, while a lone
    // quote, or a"b" which begins with a letter, is stored bare.
    const Cas cas[] = {
        {"''", "K=\"''\""}, {"\"UI\"", "K=\"\"UI\"\""}, {"'a'", "K=\"'a'\""}, {"\"a'", "K=\"a'"},
        {"\"", "K=\""},     {"a\"b\"", "K=a\"b\""},
    };
    for (const Cas& c : cas) {
        ecrireOctets(chemin(), "[S]\r\nK=0\r\n");
        ASSERT_TRUE(ini::ecrireValeur(chemin(), "S", "K", c.valeur)) << c.valeur;
        EXPECT_EQ(ini::lireValeur(chemin(), "S", "K"), QString::fromUtf8(c.valeur));
        EXPECT_EQ(lireOctets(chemin()), QByteArray("[S]\r\n") + c.ligne + "\r\n") << c.valeur;
    }
}

TEST_F(FichierIni, CleOuSectionManquanteAjouteeDansLeFichier) {
    // Two edges in one file: the new key must go right after the last key of its section, ahead of
    // the comment and blank line, and X=1 has no line end, so one must be added before a new
    // section can follow.
    ecrireOctets(chemin(), "[CB]\r\nPOSTE=1\r\n; fin de section\r\n\r\n[Autre]\r\nX=1");
    ASSERT_TRUE(ini::ecrireValeur(chemin(), "CB", "Police", "Times New Roman"));
    ASSERT_TRUE(ini::ecrireValeur(chemin(), "Nouvelle", "Cle", "é"));
    EXPECT_EQ(lireOctets(chemin()), "[CB]\r\nPOSTE=1\r\nPolice=Times New Roman\r\n; fin de section\r\n\r\n"
                                    "[Autre]\r\nX=1\r\n[Nouvelle]\r\nCle=\xE9\r\n");

    ecrireOctets(chemin(QStringLiteral("vide.ini")), "");
    ASSERT_TRUE(ini::ecrireValeur(chemin(QStringLiteral("vide.ini")), "S", "K", "v"));
    EXPECT_EQ(lireOctets(chemin(QStringLiteral("vide.ini"))), "[S]\r\nK=v\r\n");
}

// Writing no value at all removes the key's line and keeps every other byte;
// a key already absent leaves the file untouched.
TEST_F(FichierIni, SuppressionDUneCle) {
    // The line to remove ends in LF alone, and the same key also stands in another section, where
    // it must stay.
    const QByteArray avant = "[CB]\r\nPOSTE=1\r\nImprimante=PDF\nPolice=Arial\r\n[Autre]\r\nImprimante=X\r\n";
    ecrireOctets(chemin(), avant);
    ASSERT_TRUE(ini::supprimerCle(chemin(), "cb", "IMPRIMANTE"));
    EXPECT_EQ(lireOctets(chemin()), "[CB]\r\nPOSTE=1\r\nPolice=Arial\r\n[Autre]\r\nImprimante=X\r\n");
    EXPECT_EQ(ini::valeur(chemin(), "CB", "Imprimante"), std::nullopt);
    const QByteArray apres = lireOctets(chemin());
    // Removing what is not there counts as success, for a missing key or section alike; a missing
    // file, below, is a failure.
    EXPECT_TRUE(ini::supprimerCle(chemin(), "CB", "Imprimante"));
    EXPECT_TRUE(ini::supprimerCle(chemin(), "Absente", "Imprimante"));
    EXPECT_EQ(lireOctets(chemin()), apres);

    EXPECT_FALSE(ini::supprimerCle(chemin(QStringLiteral("manque.ini")), "CB", "POSTE"));
    EXPECT_FALSE(QFile::exists(chemin(QStringLiteral("manque.ini"))));
    QFile::setPermissions(chemin(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_FALSE(ini::supprimerCle(chemin(), "CB", "POSTE"));
    EXPECT_EQ(lireOctets(chemin()), apres);
}

TEST_F(FichierIni, NEcritQueDansUnFichierQuiExiste) {
    EXPECT_FALSE(ini::ecrireValeur(chemin(QStringLiteral("VORARA.INI")), "CB", "POSTE", "1"));
    EXPECT_FALSE(QFile::exists(chemin(QStringLiteral("VORARA.INI"))));
    EXPECT_FALSE(ini::ecrireValeur(dossier.filePath("manque/VORARA.INI"), "CB", "POSTE", "1"));
}

TEST_F(FichierIni, EcritureRefuseeLaisseLeFichierIntact) {
    const QByteArray avant = "[CB]\r\nPOSTE=1\r\n";
    ecrireOctets(chemin(), avant);
    struct Cas {
        const char* section;
        const char* cle;
        const char* valeur;
    };
    // Each row spoils one argument. The names would change meaning once in the file: "A=B" with
    // value 1 gives the line A=B=1, which reads as key A with value "B=1", and ";POSTE" becomes a
    // comment.
    const Cas refus[] = {
        {"CB", "POSTE", "1\r\n[DIVERS]\r\nDBG=1"}, // a value may not add lines
        {"CB", "POSTE", "1\nDBG=1"},
        {"CB\n", "POSTE", "1"},
        {"CB", "PO\rSTE", "1"},
        {"", "POSTE", "1"},
        {"CB", " ", "1"},
        {"C]B", "POSTE", "1"},
        {"CB", "A=B", "1"},
        {"CB", ";POSTE", "1"},
        // Characters the code page cannot hold would come back as '?'.
        {"CB", "POSTE", "\u03A9"},
        {"CB", "POSTE", "a\u0099"},
        {"C\u0416", "POSTE", "1"},
        {"CB", "PO\u4E2DSTE", "1"},
    };
    for (const Cas& c : refus) {
        EXPECT_FALSE(ini::ecrireValeur(chemin(), c.section, c.cle, c.valeur))
            << c.section << c.cle << c.valeur;
        // Compared after each refusal, so a partial write is pinned to the row that caused it.
        EXPECT_EQ(lireOctets(chemin()), avant);
    }

    QFile::setPermissions(chemin(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_FALSE(ini::ecrireValeur(chemin(), "CB", "POSTE", "2"));
    EXPECT_EQ(lireOctets(chemin()), avant);
}

TEST_F(FichierIni, EcritureGardeLesDroitsDuFichier) {
    ecrireOctets(chemin(), "[S]\r\nK=1\r\n");
    const auto droits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QFile::setPermissions(chemin(), droits);
    ASSERT_TRUE(ini::ecrireValeur(chemin(), "S", "K", "2"));
    // Qt also reports the current user's access through the ReadUser and WriteUser flags, which
    // were not part of what was set, so they are masked out before comparing.
    EXPECT_EQ(QFile::permissions(chemin()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), droits);
}

// Uses TEST under another suite name because googletest does not allow TEST and TEST_F in one
// suite. CARVONEL_SOURCE_DIR must be defined as a string literal, since it is joined to the path
// at compile time.
TEST(FichierIniDemo, LeGalssIniDeDemonstrationSeLit) {
    const QString galss = QStringLiteral(CARVONEL_SOURCE_DIR "/data/windows/GALSS.INI");
    EXPECT_EQ(ini::lireValeur(galss, "CONFIG", "NbCanaux"), "1");
    EXPECT_EQ(ini::lireValeur(galss, "CANAL1", "Tcanal"), "1");
    EXPECT_EQ(ini::lireValeur(galss, "CANAL1", "Caracteristiques"), "9600,1,8,0,0");
    // Dots in a section name have no special meaning: the whole text between the brackets is
    // matched, again without regard to case.
    EXPECT_EQ(ini::lireValeur(galss, "canal1.pad1.lad2", "LAD"), "1");
    EXPECT_FALSE(ini::lireValeur(galss, "CANAL1.PAD1.LAD2", "NomLAD").isEmpty());
}

} // namespace
