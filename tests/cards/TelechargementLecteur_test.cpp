// Loading a software file into the simulated reader: the buffer, the
// refused-then-forced path, the answers of B_TEL.REP.
#include "ServicesLecteurTest.h"
#include "cards/GroupesInformation.h"
#include "cards/TelechargementLecteur.h"
#include "common/ConfigGalss.h"
#include "foundation/CodageGroupes.h"
#include "foundation/Cp1252.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The base RunLecteur is constructed first, so fenetre can be built over its member s. A test
// writes a software file into the exchange folder, puts its path in fenetre.etat.Version, calls
// ok(), then checks the answer file and the group the reader kept.
struct RunTelechargement : RunLecteur {
    TelechargementLecteur fenetre{s};
    RunTelechargement() : RunLecteur("TEL") {}

    // A software file in the exchange directory (any folder would do).
    QString logiciel(const QString& nom, const QByteArray& contenu) {
        const QString c = chemin(nom);
        test::ecrireOctets(c, contenu);
        return c;
    }
    QByteArray tel() const { return reponse(QStringLiteral("B_TEL.REP")); }
    // The version that the reader keeps as installed.
    QByteArray versionInstallee() const {
        // Reads back the group stored under telechargement.grp and returns the first field of its
        // first group. An empty result stands for nothing stored, or for bytes that do not decode
        // as groups, and the refusal tests rely on it to show that no load took place.
        const QByteArray g = lecteur.lire(QStringLiteral("telechargement.grp"));
        const auto d = groupes::DecouperStrict({g.constData(), static_cast<std::size_t>(g.size())});
        if (!d.valide || d.groupes.empty() || d.groupes[0].champs.empty()) return {};
        // Copies the bytes out, so the result does not depend on the locals g and d.
        return QByteArray(d.groupes[0].champs[0].data(),
                          static_cast<qsizetype>(d.groupes[0].champs[0].size()));
    }
};

} // namespace

TEST(TelechargementLecteur, TamponUnGroupe50AvecVersionEtFichier) {
    struct Cas {
        qsizetype taille;
        QByteArray longueurChamp2;
    };
    // The three sizes each take another form of the length: 5 fits in the single byte 05, 200 is
    // past 127 and becomes 81 C8, and 300 needs two bytes after the 82 marker, 01 2C (256 + 44).
    for (const Cas& c : {Cas{5, "\x05"}, Cas{200, "\x81\xC8"}, Cas{300, QByteArray("\x82\x01\x2C", 3)}}) {
        const QByteArray fichier(c.taille, 'x');
        // The literal is split after \x04 because a hex escape swallows every hex digit that
        // follows: written in one piece, the digits of 0107 would become part of the escape.
        const QByteArray champs = "\x04"
                                  "0107" +
                                  c.longueurChamp2 + fichier;
        // The outer length covers both fields with their own length bytes. For 5 bytes of content
        // it is 1 + 4 + 1 + 5 = 11, and for 300 it is 1 + 4 + 3 + 300 = 308.
        EXPECT_EQ(TamponTelechargement(QStringLiteral("0107"), fichier),
                  Entier2Octets(50) + CodageLongueur(champs.size()) + champs)
            << c.taille;
    }
    // The version comes from the file name alone, here the four digits just before the extension;
    // no such file has to exist.
    EXPECT_EQ(VersionDuFichier(QStringLiteral("/srv/log/ABCD0107.MNT")), QStringLiteral("0107"));
}

TEST(TelechargementLecteur, UneVersionPlusRecenteEstChargee) {
    RunTelechargement run;
    const QByteArray contenu(300, '\x7F');
    run.fenetre.etat.Version = run.logiciel(QStringLiteral("ABCD0107.MNT"), contenu);
    EXPECT_TRUE(run.fenetre.ok());
    // The expected answer goes through the cp1252 encoder because its "é" is a single byte there,
    // whereas a plain literal in a UTF-8 source would hold two.
    EXPECT_EQ(run.tel(), cp1252::encoder(QStringLiteral("ERR0000 Téléchargement Logiciel OK\r\n")));
    EXPECT_EQ(run.versionInstallee(), "0107");
    EXPECT_EQ(run.lecteur.lire(QStringLiteral("telechargement.grp")),
              TamponTelechargement(QStringLiteral("0107"), contenu));
    EXPECT_EQ(run.fenetre.etat.message, QStringLiteral("Téléchargement Logiciel Terminé\r\n"));
    EXPECT_FALSE(run.fenetre.etat.okActif);
    EXPECT_EQ(run.fenetre.etat.libelleAnnuler, QStringLiteral("Quitter"));
    // An accepted version is loaded without a single dialog.
    EXPECT_TRUE(run.ihm->vues().isEmpty());

    // "Quitter" after the attempt leaves the answer as it is.
    run.fenetre.annuler();
    EXPECT_EQ(run.tel(), cp1252::encoder(QStringLiteral("ERR0000 Téléchargement Logiciel OK\r\n")));
}

TEST(TelechargementLecteur, LeLibelleNommeLeLogicielEtSaVersion) {
    RunTelechargement run;
    run.s.visu = true;
    run.fenetre.etat.Version = run.logiciel(QStringLiteral("ABCD0107.MNT"), "abc");
    run.fenetre.ok();
    EXPECT_TRUE(run.fenetre.etat.messageVisible);
    // The viewer shows the buffer before it goes to the reader.
    ASSERT_EQ(run.s.groupesVus.size(), 1u);
    EXPECT_EQ(run.s.groupesVus[0], TamponTelechargement(QStringLiteral("0107"), "abc"));
}

TEST(TelechargementLecteur, VersionRefuseePuisForcee) {
    RunTelechargement run;
    const QByteArray contenu(10, 'z');
    run.fenetre.etat.Version = run.logiciel(QStringLiteral("ABCD0050.TEL"), contenu);
    // The reply is scripted before ok() because the question is asked during that call. The text
    // is left open here and compared in full below, once the file path is known.
    run.ihm->attendreMessage(dialogues::Reponse::OK, {},
                             QStringLiteral("Fonction SSV : Telechargement Lecteur"));
    EXPECT_TRUE(run.fenetre.ok());

    ASSERT_EQ(run.ihm->vues().size(), 1);
    const dialogues::BoiteVue& q = run.ihm->vues()[0];
    EXPECT_EQ(q.boutons, dialogues::Boutons::OKAnnuler);
    EXPECT_EQ(q.icone, dialogues::Icone::Question);
    // The error text, then the file that would be forced into the reader.
    EXPECT_EQ(q.texte, QStringLiteral("Erreur F033 du lecteur\r\nSeconde ligne\r\n\r\n\r\nFichier : ") +
                           run.fenetre.etat.Version +
                           QStringLiteral(" (10 octets)\r\nVoulez vous forcer le Téléchargement ?"));
    // The forced load does not carry the 0050 of the file name: the buffer is built again with
    // version "0000" around the same ten bytes, and the answer is that of an ordinary success.
    EXPECT_EQ(run.versionInstallee(), "0000");
    EXPECT_EQ(run.lecteur.lire(QStringLiteral("telechargement.grp")),
              TamponTelechargement(QStringLiteral("0000"), contenu));
    EXPECT_EQ(run.tel(), cp1252::encoder(QStringLiteral("ERR0000 Téléchargement Logiciel OK\r\n")));
}

TEST(TelechargementLecteur, VersionRefuseeNonForceeRepondLeRefus) {
    RunTelechargement run;
    run.fenetre.etat.Version = run.logiciel(QStringLiteral("ABCD0050.TEL"), "z");
    run.ihm->attendreMessage(dialogues::Reponse::Annuler, QStringLiteral("forcer le Téléchargement"));
    // A declined question still makes ok() return true: the attempt is over and has its answer,
    // unlike the missing file, where it returns false.
    EXPECT_TRUE(run.fenetre.ok());
    // Only the first line of the reader's error text goes into the answer; the "Seconde ligne"
    // shown in the dialog is left out.
    EXPECT_EQ(run.tel(), "ERRF033 Erreur F033 du lecteur\r\n");
    EXPECT_TRUE(run.versionInstallee().isEmpty());
    // The error dialog always shows, whatever the setting of card-services errors.
    ASSERT_EQ(run.s.erreurs.size(), 1u);
    EXPECT_EQ(run.s.erreurs[0].numero, 0xF033);
    EXPECT_EQ(run.s.erreurs[0].titre, QStringLiteral("Fonction SSV : Telechargement Lecteur"));
    EXPECT_EQ(run.fenetre.etat.message, QStringLiteral("Téléchargement Logiciel Abandonné"));
    EXPECT_EQ(run.fenetre.etat.libelleAnnuler, QStringLiteral("Quitter"));
}

TEST(TelechargementLecteur, FichierAbsentOuVideRefuseSansReponse) {
    // The first pass names a file that does not exist, the second one that exists with no content;
    // both must get the same message.
    for (const bool present : {false, true}) {
        RunTelechargement run;
        run.fenetre.etat.Version = present ? run.logiciel(QStringLiteral("ABCD0107.MNT"), {})
                                           : run.chemin(QStringLiteral("ABSENT01.MNT"));
        run.ihm->attendreMessage(dialogues::Reponse::OK, {}, QStringLiteral("Telechargement Logiciel"));
        // A false return goes with no answer file and an OK button still active, so the user can
        // choose another file.
        EXPECT_FALSE(run.fenetre.ok());
        ASSERT_EQ(run.ihm->vues().size(), 1);
        EXPECT_EQ(run.ihm->vues()[0].texte, QStringLiteral("Fichier de Téléchargement Inexistant !!! "));
        EXPECT_FALSE(QFile::exists(run.chemin(QStringLiteral("B_TEL.REP"))));
        EXPECT_TRUE(run.fenetre.etat.okActif);

        // Leaving then answers the abandon.
        run.fenetre.annuler();
        EXPECT_EQ(run.tel(), "ERR0999 Abandon Utilisateur\r\n");
    }
}

TEST(TelechargementLecteur, FichierTropGrandPourLeLecteurRepondUnEchec) {
    RunTelechargement run;
    const QString c = run.chemin(QStringLiteral("ABCD0107.MNT"));
    QFile f(c);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 0x1000000 is 16,777,216 bytes, the first size whose length no longer fits in three bytes.
    ASSERT_TRUE(f.resize(0x1000000)); // sparse: nothing is really written
    f.close();
    run.fenetre.etat.Version = c;
    run.ihm->attendreMessage(dialogues::Reponse::OK,
                             QStringLiteral("Le fichier ABCD0107.MNT est trop volumineux pour le lecteur."),
                             QStringLiteral("Telechargement Logiciel"));
    // Here the failure counts as a finished attempt: ok() returns true, an ERR0999 answer is
    // written and the button becomes "Quitter", though the reader has kept nothing.
    EXPECT_TRUE(run.fenetre.ok());
    EXPECT_TRUE(run.tel().startsWith("ERR0999 "));
    EXPECT_TRUE(run.versionInstallee().isEmpty());
    EXPECT_EQ(run.fenetre.etat.libelleAnnuler, QStringLiteral("Quitter"));
}
