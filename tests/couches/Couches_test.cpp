#include "couches/VerificationCouches.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using couches::VerifierSources;
using couches::Voisins;

namespace {

QString lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The program's own table.
Voisins tableDuProgramme(QList<couches::Violation>* erreurs = nullptr) {
    return couches::LireVoisins(
        lire(QStringLiteral(CARVONEL_SOURCE_DIR "/") + QLatin1String(couches::kFichierTable)), erreurs);
}

// A small table for the checker's own cases.
const Voisins& tableDEssai() {
    static const Voisins t =
        couches::LireVoisins(QStringLiteral("foundation:\n"
                                            "platform/db: foundation\n"
                                            "platform/sys: foundation\n"
                                            "common: foundation platform/db  # a comment\n"
                                            "cards: common foundation\n"
                                            "cards/ui: cards common\n"));
    return t;
}

// Each include checked alone, from the first file to the second, against a
// table: refused with the table named at the include's line, or accepted.
struct CasInclusion {
    const char* fichier;
    const char* inclus;
    bool refusee;
    const char* mot = ""; // a word of the refusal
};

void verifierInclusions(std::initializer_list<CasInclusion> cas, const Voisins& table) {
    for (const CasInclusion& c : cas) {
        const QString fichier = QString::fromLatin1(c.fichier), inclus = QString::fromLatin1(c.inclus);
        const QMap<QString, QString> sources = {
            {fichier,
             QStringLiteral("#pragma once\n// comment\n#include \"%1\"\n#include <QString>\n").arg(inclus)},
            {inclus, QStringLiteral("#pragma once\n")},
        };
        const QList<couches::Violation> v = VerifierSources(sources, table);
        if (!c.refusee) {
            EXPECT_TRUE(v.isEmpty()) << c.fichier << " -> " << c.inclus << "\n"
                                     << couches::Decrire(v).toStdString();
            continue;
        }
        ASSERT_EQ(v.size(), 1) << c.fichier << " -> " << c.inclus;
        EXPECT_EQ(v[0].fichier, fichier);
        EXPECT_EQ(v[0].ligne, 3);
        EXPECT_EQ(v[0].inclus, inclus);
        EXPECT_TRUE(v[0].raison.contains(QLatin1String(couches::kFichierTable))) << v[0].raison.toStdString();
        EXPECT_TRUE(v[0].raison.contains(QString::fromUtf8(c.mot))) << v[0].raison.toStdString();
    }
}

} // namespace

// The program itself: every include of src/ is declared, and the table is sound.
TEST(Couches, ToutesLesInclusionsDesSourcesSontDeclarees) {
    QList<couches::Violation> erreurs;
    const Voisins voisins = tableDuProgramme(&erreurs);
    ASSERT_TRUE(erreurs.isEmpty()) << couches::Decrire(erreurs).toStdString();
    ASSERT_TRUE(voisins.contains(QStringLiteral("common"))) << couches::kFichierTable;
    const QList<couches::Violation> fautes = couches::VerifierVoisins(voisins);
    EXPECT_TRUE(fautes.isEmpty()) << couches::Decrire(fautes).toStdString();
    const QList<couches::Violation> v =
        couches::VerifierDossier(QStringLiteral(CARVONEL_SOURCE_DIR "/src"), voisins);
    EXPECT_TRUE(v.isEmpty()) << couches::Decrire(v).toStdString();
    // A header a stand-in's line names is where the table says it is.
    for (const QSet<QString>& noms : voisins)
        for (const QString& n : noms) {
            if (!n.endsWith(QStringLiteral(".h"))) continue;
            EXPECT_TRUE(QFile::exists(QStringLiteral(CARVONEL_SOURCE_DIR "/src/") + n))
                << n.toStdString() << " (" << couches::kFichierTable << ")";
        }
}

TEST(Couches, CoucheDUnChemin) {
    struct Cas {
        const char* chemin;
        const char* couche;
    };
    for (const Cas& c :
         {Cas{"cards/LectureCPS.cpp", "cards"}, Cas{"cards/ui/LECT_PS.h", "cards/ui"},
          Cas{"platform/db/Moteur.h", "platform/db"}, Cas{"caresheet/ui/fsoins/Grille.h", "caresheet/ui"},
          Cas{"platform/dialogs/ui/DialoguesQt.h", "platform/dialogs/ui"}, Cas{"app/main.cpp", "app"},
          Cas{"standins/ssv/FormatB2S.h", "standins/ssv"}})
        EXPECT_EQ(couches::CoucheDe(QString::fromLatin1(c.chemin)), QString::fromLatin1(c.couche))
            << c.chemin;
}

// The deliberate violations, against the small table.
TEST(Couches, UneInclusionNonDeclareeEstRefusee) {
    verifierInclusions(
        {
            // Not declared: up, sideways, or down past what the line names.
            {"common/ContexteExecution.h", "cards/DonneesCartes.h", true},
            {"platform/sys/Processus.cpp", "common/ContexteExecution.h", true},
            {"platform/db/Moteur.cpp", "platform/sys/FichierIni.h", true},
            {"cards/LectureCPS.cpp", "platform/db/Moteur.h", true},
            {"cards/LectureCPS.cpp", "cards/ui/LECT_PS.h", true},
            {"cards/ui/LECT_PS.cpp", "foundation/Textes.h", true},
            // Declared, or within a folder.
            {"cards/LectureCPS.cpp", "common/Parametres.h", false},
            {"common/Bases.cpp", "platform/db/Moteur.h", false},
            {"cards/LectureCPS.cpp", "cards/NombresCarte.h", false},
            {"cards/ui/LECT_PS.cpp", "cards/LectureCPS.h", false},
            {"cards/ui/LECT_PS.cpp", "cards/ui/Autre.h", false},
        },
        tableDEssai());
}

// A stand-in takes foundation, platform and the one header of the program
// its line names; the program never includes a stand-in.
TEST(Couches, UnStandInResteALEcartDuProgramme) {
    const Voisins table = couches::LireVoisins(QStringLiteral("foundation:\n"
                                                              "platform/sys: foundation\n"
                                                              "platform/db: foundation platform/sys\n"
                                                              "cards: foundation\n"
                                                              "transmission: cards foundation\n"
                                                              "standins/ws: foundation platform/sys "
                                                              "transmission/FTUAECL.h\n"
                                                              "standins/ssv: foundation\n"));
    ASSERT_TRUE(couches::VerifierVoisins(table).isEmpty());
    verifierInclusions(
        {
            // The program includes a stand-in, however low the stand-in is.
            {"transmission/TransportWS.cpp", "standins/ws/Ftuaecl.h", true, "stand-in"},
            {"cards/Lexbrid.cpp", "standins/ssv/ServicesSSV.h", true, "stand-in"},
            // A stand-in goes past its line: another header of the program's
            // folder, a folder of the program, a platform folder not named,
            // another stand-in.
            {"standins/ws/Ftuaecl.cpp", "transmission/SessionTransmission.h", true, "transmission"},
            {"standins/ws/Ftuaecl.cpp", "cards/DonneesCartes.h", true, "cards"},
            {"standins/ws/Ftuaecl.cpp", "platform/db/Moteur.h", true, "platform/db"},
            {"standins/ws/Ftuaecl.cpp", "standins/ssv/FormatB2S.h", true, "standins/ssv"},
            // Declared: its interface header, its platform, its own folder.
            {"standins/ws/Ftuaecl.cpp", "transmission/FTUAECL.h", false},
            {"standins/ws/Ftuaecl.cpp", "platform/sys/FichierIni.h", false},
            {"standins/ws/Ftuaecl.cpp", "standins/ws/Ftuaecl.h", false},
        },
        table);
}

// A new folder fails once, with a message that names the file to edit.
TEST(Couches, UnDossierSansLigneEstSignaleUneFoisAvecLaTable) {
    const QList<couches::Violation> v = VerifierSources(
        {
            {QStringLiteral("transmission/A.cpp"), QStringLiteral("#include \"transmission/A.h\"\n")},
            {QStringLiteral("transmission/A.h"), QString()},
            {QStringLiteral("cards/B.cpp"), QStringLiteral("#include \"transmission/A.h\"\n")},
        },
        tableDEssai());
    ASSERT_EQ(v.size(), 2) << couches::Decrire(v).toStdString();
    const couches::Violation& sansLigne = v[1].ligne == 0 ? v[1] : v[0];
    EXPECT_EQ(sansLigne.ligne, 0);
    EXPECT_TRUE(sansLigne.raison.contains(QStringLiteral("transmission")));
    EXPECT_TRUE(sansLigne.raison.contains(QLatin1String(couches::kFichierTable)));
}

TEST(Couches, UneInclusionVoisineOuGenereeEstAcceptee) {
    EXPECT_TRUE(VerifierSources(
                    {
                        {QStringLiteral("platform/db/Moteur.cpp"),
                         QStringLiteral("#include \"Interne.h\"\n#include \"moc_Moteur.cpp\"\n")},
                        {QStringLiteral("platform/db/Interne.h"), QString()},
                    },
                    tableDEssai())
                    .isEmpty());
}

// The table's own faults: a malformed or repeated line, a cycle, a window
// named by logic, a neighbour without a line.
TEST(Couches, UneTableFausseEstRefusee) {
    QList<couches::Violation> erreurs;
    couches::LireVoisins(QStringLiteral("common: foundation\nsans deux points\ncommon: cards\n"), &erreurs);
    ASSERT_EQ(erreurs.size(), 2) << couches::Decrire(erreurs).toStdString();
    EXPECT_EQ(erreurs[0].ligne, 2);
    EXPECT_EQ(erreurs[1].ligne, 3);

    struct Cas {
        const char* table;
        const char* mot;
    };
    for (const Cas& c : {Cas{"foundation:\ncommon: cards\ncards: common\n", "cycle"},
                         Cas{"common: common/ui\ncommon/ui:\n", "fenêtres"}, Cas{"cards: common\n", "common"},
                         // The program names a stand-in, or a header as a stand-in does.
                         Cas{"cards: standins/ssv\nstandins/ssv:\n", "stand-in"},
                         Cas{"cards: common/A.h\ncommon:\n", "en-tête"},
                         // A stand-in names the program's folder, a stand-in's header, a
                         // header of a folder without a line.
                         Cas{"standins/ws: common\ncommon:\n", "stand-in"},
                         Cas{"standins/ws: standins/ssv/A.h\nstandins/ssv:\n", "en-tête"},
                         Cas{"standins/ws: transmission/FTUAECL.h\n", "en-tête"}}) {
        const QList<couches::Violation> v =
            couches::VerifierVoisins(couches::LireVoisins(QString::fromUtf8(c.table)));
        ASSERT_EQ(v.size(), 1) << c.table << couches::Decrire(v).toStdString();
        EXPECT_TRUE(v[0].raison.contains(QString::fromUtf8(c.mot))) << v[0].raison.toStdString();
    }
    EXPECT_TRUE(couches::VerifierVoisins(tableDEssai()).isEmpty());
}

// On disk, as the first test reads the program.
TEST(Couches, UnDossierSurDisqueEstVerifie) {
    QTemporaryDir racine;
    ASSERT_TRUE(QDir(racine.path()).mkpath(QStringLiteral("common")));
    ASSERT_TRUE(QDir(racine.path()).mkpath(QStringLiteral("cards")));
    const auto ecrire = [&](const QString& chemin, const QByteArray& texte) {
        QFile f(racine.filePath(chemin));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texte);
    };
    ecrire(QStringLiteral("common/A.h"), "#pragma once\n#include \"cards/B.h\"\n");
    ecrire(QStringLiteral("cards/B.h"), "#pragma once\n#include \"common/A.h\"\n");
    const QList<couches::Violation> v = couches::VerifierDossier(racine.path(), tableDEssai());
    ASSERT_EQ(v.size(), 1) << couches::Decrire(v).toStdString();
    EXPECT_EQ(v[0].fichier, QStringLiteral("common/A.h"));
    EXPECT_EQ(v[0].ligne, 2);
}
