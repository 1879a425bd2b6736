/*
 * Checks which VORARA.INI is in force and how its values are read, converted and written. A file
 * in the exchange directory replaces the Windows one as a whole; without it, the Windows copy
 * serves. The tests lay out raw files first and then call the readers, so a change of files
 * between two calls must show in the next result. The fixture's scripted dialogs catch the message
 * raised when no file is found.
 */
#include "common/ConfigVorara.h"

#include "common/ContexteExecution.h"
#include "foundation/Nombres.h"
#include "support/DialoguesDeTest.h"
#include "support/OctetsFichier.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using test::ecrireOctets;

namespace {

// An exchange directory and a Windows directory, each with or without its
// VORARA.INI.
class ConfigVorara : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    ContexteExecution ctx;
    std::shared_ptr<DialoguesDeTest> ihm = installerDialogues(ctx);

    // Both directories start empty, so each test decides which files exist. The paths end with a
    // slash because file names are appended to them directly.
    void SetUp() override {
        QDir(tmp.path()).mkdir("echange");
        QDir(tmp.path()).mkdir("windows");
        ctx.requete.RepEchange = tmp.path() + "/echange/";
        ctx.requete.RepWindows = tmp.path() + "/windows/";
    }
    // Names the place in the exchange directory whether or not a file is there; passing it to
    // LireINI can still yield a value from the Windows copy.
    QString echange() const { return ctx.requete.RepEchange + "VORARA.INI"; }
    QString windows() const { return ctx.requete.RepWindows + "VORARA.INI"; }
};

TEST(ValeursVorara, NombreEtDrapeaux) {
    // One text goes through three readings: as a number in millionths, as a strict yes, and as a
    // looser yes that also accepts a non-zero number.
    struct Cas {
        QString texte;
        std::int64_t millioniemes;
        bool oui, oOuNombre;
    };
    // The number must start the text: "12abc" gives 12, "abc1" gives 0. Blanks are skipped, so "1
    // 2" gives 12. DrapeauOui takes "OUI" and "oui" but not "1", while DrapeauOOuNombre is content
    // with "o" or with any of the non-zero numbers here, even -3.
    const Cas cas[] = {
        {"", 0, false, false},
        {"1", 1'000'000, false, true},
        {"0", 0, false, false},
        {"OUI", 0, true, true},
        {"oui", 0, true, true},
        {"Oui ", 0, false, true},
        {"NON", 0, false, false},
        {"12abc", 12'000'000, false, true},
        {"  -3", -3'000'000, false, true},
        {"0.5", 500'000, false, true},
        {"1 2", 12'000'000, false, true},
        {"abc1", 0, false, false},
        {"o", 0, false, true},
        {"2", 2'000'000, false, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte.toStdString());
        EXPECT_EQ(NombreEnTete(c.texte).taux()->millioniemes(), c.millioniemes);
        EXPECT_EQ(DrapeauOui(c.texte), c.oui);
        EXPECT_EQ(DrapeauOOuNombre(c.texte), c.oOuNombre);
    }
}

TEST_F(ConfigVorara, LeFichierDuRepertoireDEchangeEstToute_LaConfiguration) {
    ecrireOctets(windows(), "[DIVERS]\r\nDBG=1\r\nModeTestFSE=oui\r\n[CNDA]\r\nAdr_CNDA=OUI\r\n");
    EXPECT_EQ(CheminVoraraIni(ctx.requete), windows());
    EXPECT_EQ(LireINI(ctx.requete, echange(), "DIVERS", "DBG"), "1"); // Windows directory's copy serves
    EXPECT_TRUE(EstModeTestFSE(ctx.requete));

    // The new file lacks the DIVERS section on purpose: its absence must read as empty, not be
    // filled in from the Windows copy.
    ecrireOctets(echange(), "[CNDA]\r\nAdr_CNDA=1\r\n");
    EXPECT_EQ(CheminVoraraIni(ctx.requete), echange());
    EXPECT_EQ(LireINI(ctx.requete, echange(), "DIVERS", "DBG"), ""); // never merged
    EXPECT_FALSE(EstModeTestFSE(ctx.requete));
    // The exchange file says 1, which is no strict yes. The Windows file says OUI, so a true
    // result would mean the wrong file was read.
    EXPECT_FALSE(DrapeauOui(LireINI(ctx.requete, echange(), "CNDA", "Adr_CNDA")));
}

TEST_F(ConfigVorara, NomSansCasseEtPasDeRepliPourLesAutresFichiers) {
    ecrireOctets(ctx.requete.RepEchange + "vorara.ini", "[DIVERS]\r\nModeTestFSE=2\r\n");
    EXPECT_TRUE(EstModeTestFSE(ctx.requete));
    // The path comes back with the spelling found on disk, not the upper-case name that was looked
    // for.
    EXPECT_EQ(CheminVoraraIni(ctx.requete), ctx.requete.RepEchange + "vorara.ini");

    ecrireOctets(ctx.requete.RepWindows + "GALSS.INI", "[CONFIG]\r\nNbCanaux=2\r\n");
    // GALSS.INI exists in the Windows directory, yet asking for it in the exchange directory gives
    // nothing: the fallback belongs to VORARA.INI.
    EXPECT_EQ(LireINI(ctx.requete, ctx.requete.RepEchange + "GALSS.INI", "CONFIG", "NbCanaux"), "");
    // Section and key names are matched without regard to case.
    EXPECT_EQ(LireINI(ctx.requete, ctx.requete.RepWindows + "GALSS.INI", "config", "nbcanaux"), "2");
}

TEST_F(ConfigVorara, ModeTestFSE) {
    const std::pair<QByteArray, bool> cas[] = {
        {"ModeTestFSE=2", true},    {"ModeTestFSE=OUI", true}, {"ModeTestFSE=oui", true},
        {"ModeTestFSE=NON", false}, {"ModeTestFSE=", false},   {"DBG=1", false},
    };
    for (const auto& [ligne, attendu] : cas) {
        // The file is rewritten at each turn, so a value remembered from the previous turn would
        // fail the next one.
        ecrireOctets(echange(), "[DIVERS]\r\n" + ligne + "\r\n");
        EXPECT_EQ(EstModeTestFSE(ctx.requete), attendu) << ligne.constData();
    }
    // No Windows copy was written in this test, so after this no configuration is left and the
    // mode must be off.
    QFile::remove(echange());
    EXPECT_FALSE(EstModeTestFSE(ctx.requete));
}

TEST_F(ConfigVorara, ValeurDe300CaracteresCoupeeA254) {
    // 300 characters are written and the first 254 come back; the rest is dropped without an
    // error.
    ecrireOctets(echange(), "[OCT]\r\nTypeApplication=" + QByteArray(300, 'a') + "\r\n");
    EXPECT_EQ(LireINI(ctx.requete, echange(), "OCT", "TypeApplication"), QString(254, u'a'));
}

TEST_F(ConfigVorara, LireParamTransfert) {
    // With neither file present, the message names the Windows path, the last place searched.
    ihm->attendreMessage(dialogues::Reponse::OK, "Le fichier " + windows() + " est absent ou endommagé...",
                         "Anomalie");
    EXPECT_EQ(LireParamTransfert(ctx.requete, ctx.ihm(), "EMIS_RO"), "");
    ASSERT_EQ(ihm->vues().size(), 1);
    EXPECT_EQ(ihm->vues()[0].texte, "Le fichier " + windows() + " est absent ou endommagé...");
    EXPECT_EQ(ihm->vues()[0].icone, dialogues::Icone::Critique);

    ecrireOctets(windows(), "[TRANSFERT]\r\nEMIS_RO=/srv/atos/emis\r\n");
    EXPECT_EQ(LireParamTransfert(ctx.requete, ctx.ihm(), "emis_ro"), "/srv/atos/emis");
    // A missing key in a file that exists gives an empty text and no message, so the count of
    // views stays at 1.
    EXPECT_EQ(LireParamTransfert(ctx.requete, ctx.ihm(), "RECEP_ME"), "");
    EXPECT_EQ(ihm->vues().size(), 1);
}

TEST_F(ConfigVorara, EcritureSeulementDansLeFichierEnVigueur) {
    // Writing updates an existing file and does not create one: with none in force it returns
    // false and both directories stay empty.
    EXPECT_FALSE(EcrireVoraraIni(ctx.requete, "CB", "POSTE", "3"));
    EXPECT_FALSE(QFile::exists(echange()));
    EXPECT_FALSE(QFile::exists(windows()));

    ecrireOctets(windows(), "[CB]\r\nPOSTE=1\r\n");
    EXPECT_TRUE(EcrireVoraraIni(ctx.requete, "CB", "POSTE", "3"));
    // The whole content is compared, so the value must be replaced in place with no added line.
    EXPECT_EQ(test::lireOctets(windows()), "[CB]\r\nPOSTE=3\r\n");
    // A new file here would take precedence over the Windows copy and hide its other settings.
    EXPECT_FALSE(QFile::exists(echange()));
}

} // namespace
