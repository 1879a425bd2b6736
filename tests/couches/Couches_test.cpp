#include "couches/VerificationCouches.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using couches::VerifierSources;

// The program itself: no include goes up a layer.
TEST(Couches, AucuneInclusionNeRemonteDansLesSources) {
    const QList<couches::Violation> v = couches::VerifierDossier(QStringLiteral(CARVONEL_SOURCE_DIR "/src"));
    EXPECT_TRUE(v.isEmpty()) << couches::Decrire(v).toStdString();
}

TEST(Couches, CoucheEtRangDUnChemin) {
    struct Cas {
        const char* chemin;
        const char* couche;
    };
    for (const Cas& c :
         {Cas{"cards/LectureCPS.cpp", "cards"}, Cas{"cards/ui/LECT_PS.h", "cards/ui"},
          Cas{"platform/db/Moteur.h", "platform/db"},
          Cas{"platform/dialogs/ui/DialoguesQt.h", "platform/dialogs/ui"}, Cas{"app/main.cpp", "app"}})
        EXPECT_EQ(couches::CoucheDe(QString::fromLatin1(c.chemin)), QString::fromLatin1(c.couche))
            << c.chemin;
    // Windows above every folder of logic, among themselves in the same order.
    EXPECT_LT(*couches::Rang(QStringLiteral("startup")), *couches::Rang(QStringLiteral("common/ui")));
    EXPECT_LT(*couches::Rang(QStringLiteral("common/ui")), *couches::Rang(QStringLiteral("cards/ui")));
    EXPECT_FALSE(couches::Rang(QStringLiteral("inconnu")).has_value());
}

// The checker's own cases: each include of the table is checked alone,
// from the first file to the second.
TEST(Couches, UneInclusionQuiRemonteEstRefusee) {
    struct Cas {
        const char* fichier;
        const char* inclus;
        bool refusee;
    };
    const Cas cas[] = {
        // Going up a layer.
        {"common/ContexteExecution.h", "cards/DonneesCartes.h", true},
        {"platform/sys/Processus.cpp", "common/ContexteExecution.h", true},
        {"foundation/Textes.cpp", "common/Parametres.h", true},
        {"cards/LectureCPS.cpp", "identification/SpecialitesPS.h", true},
        {"cards/LectureCPS.cpp", "startup/Demarrage.h", true},
        {"platform/db/Moteur.cpp", "platform/sys/FichierIni.h", true},
        // Logic never includes a window, nor a window one of a higher folder.
        {"cards/LectureCPS.cpp", "cards/ui/LECT_PS.h", true},
        {"common/ui/Listes.cpp", "cards/ui/LECT_PS.h", true},
        // Going down, or within a folder.
        {"identification/SituationsPS.cpp", "cards/NombresCarte.h", false},
        {"cards/LectureCPS.cpp", "common/Parametres.h", false},
        {"common/Bases.cpp", "platform/db/Moteur.h", false},
        {"platform/sys/InfosSysteme.cpp", "platform/dialogs/Dialogues.h", false},
        {"cards/LectureCPS.cpp", "cards/NombresCarte.h", false},
        {"cards/ui/LECT_PS.cpp", "startup/Demarrage.h", false},
        {"cards/ui/LECT_PS.cpp", "common/ui/Listes.h", false},
        {"app/main.cpp", "startup/ui/F_QUORIN.h", false},
    };
    for (const Cas& c : cas) {
        const QString fichier = QString::fromLatin1(c.fichier), inclus = QString::fromLatin1(c.inclus);
        const QMap<QString, QString> sources = {
            {fichier,
             QStringLiteral("#pragma once\n// comment\n#include \"%1\"\n#include <QString>\n").arg(inclus)},
            {inclus, QStringLiteral("#pragma once\n")},
        };
        const QList<couches::Violation> v = VerifierSources(sources);
        if (!c.refusee) {
            EXPECT_TRUE(v.isEmpty()) << c.fichier << " -> " << c.inclus << "\n"
                                     << couches::Decrire(v).toStdString();
            continue;
        }
        ASSERT_EQ(v.size(), 1) << c.fichier << " -> " << c.inclus;
        EXPECT_EQ(v[0].fichier, fichier);
        EXPECT_EQ(v[0].ligne, 3);
        EXPECT_EQ(v[0].inclus, inclus);
    }
}

TEST(Couches, UnDossierSansPlaceEstSignaleUneFois) {
    const QList<couches::Violation> v = VerifierSources({
        {QStringLiteral("nouveau/A.cpp"), QStringLiteral("#include \"nouveau/A.h\"\n")},
        {QStringLiteral("nouveau/A.h"), QString()},
        {QStringLiteral("cards/B.cpp"), QStringLiteral("#include \"nouveau/A.h\"\n")},
    });
    ASSERT_EQ(v.size(), 1) << couches::Decrire(v).toStdString();
    EXPECT_EQ(v[0].ligne, 0);
    EXPECT_TRUE(v[0].raison.contains(QStringLiteral("nouveau")));
}

TEST(Couches, UneInclusionVoisineOuGenereeEstAcceptee) {
    EXPECT_TRUE(VerifierSources({
                                    {QStringLiteral("platform/db/Moteur.cpp"),
                                     QStringLiteral("#include \"Interne.h\"\n#include \"moc_Moteur.cpp\"\n")},
                                    {QStringLiteral("platform/db/Interne.h"), QString()},
                                })
                    .isEmpty());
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
    const QList<couches::Violation> v = couches::VerifierDossier(racine.path());
    ASSERT_EQ(v.size(), 1) << couches::Decrire(v).toStdString();
    EXPECT_EQ(v[0].fichier, QStringLiteral("common/A.h"));
    EXPECT_EQ(v[0].ligne, 2);
}
