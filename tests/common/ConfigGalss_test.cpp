/*
 * Checks that GALSS.INI settings are read into the reader record and written back by the Modif_INI
 * window. The fixture writes a two-channel file to a temporary directory and points the request at
 * it. LireConfigGALSS then fills ctx.lecteur, which the window shows and edits. The tests set the
 * channel and PAD and read the file before opening the window, and queue the window's scripted
 * handler before that too. Results are judged on the reader record and on the raw bytes of the
 * file.
 */
#include "common/ConfigGalss.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/ui/Enregistrement.h"
#include "support/DialoguesDeTest.h"

#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using dialogues::Reponse;

namespace {

// Channel 1 has one PAD with two LAD=1 slots and one LAD=5 slot, but no LAD=0. Channel 2 declares
// two PADs and describes a single LAD=0 slot on the second. The tests depend on these gaps and
// duplicates, and on the CRLF line ends, since they search for exact byte sequences.
const char* kGalss = "[CONFIG]\r\nNbCanaux=2\r\n\r\n"
                     "[CANAL1]\r\nNbPAD=1\r\nTcanal=1\r\nIndex=1\r\nCaracteristiques=9600,1,8,0,0\r\n\r\n"
                     "[CANAL1.PAD1.LAD1]\r\nLAD=1\r\nNomLAD=CPS_A\r\n\r\n"
                     "[CANAL1.PAD1.LAD2]\r\nLAD=1\r\nNomLAD=CPS_B\r\n\r\n"
                     "[CANAL1.PAD1.LAD3]\r\nLAD=5\r\nNomLAD=VORARA\r\n\r\n"
                     "[CANAL2]\r\nNbPAD=2\r\nTcanal=2\r\nIndex=1\r\nCaracteristiques=38400,1,8,0,0\r\n\r\n"
                     "[CANAL2.PAD2.LAD1]\r\nLAD=0\r\nNomLAD=LOGSV\r\n";

struct Galss : ::testing::Test {
    QTemporaryDir dir;
    ContexteExecution ctx;
    // Declared after ctx because members are initialised in declaration order and this one needs a
    // built context.
    std::shared_ptr<DialoguesDeTest> ihm = installerDialogues(ctx);
    QString fichier;
    Galss() {
        // The directory ends with a slash, the form to which a file name can be appended directly.
        ctx.requete.RepWindows = dir.path() + u'/';
        fichier = dir.filePath("GALSS.INI");
        // This QFile closes when the constructor ends, so the bytes are on disk before a test body
        // reads them.
        QFile f(fichier);
        f.open(QIODevice::WriteOnly);
        f.write(kGalss);
        EnregistrerCommuns(ctx);
    }
    // Opens the file afresh on each call, so it sees what the window has just written. Without the
    // Text flag, CRLF pairs stay as they are.
    QByteArray contenu() {
        QFile f(fichier);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

} // namespace

TEST(ConfigGalss, VitesseLueDansLesCaracteristiques) {
    // The speed is made of the digits before the first comma: "x19200y,1" loses its x and y and
    // gives 19200, and "115200", with no comma, is taken whole. An empty text gives an empty
    // speed.
    const std::pair<const char*, const char*> cas[] = {
        {"9600,1,8,0,0", "9600"},
        {"38400,1,8,0,0", "38400"},
        {"115200", "115200"},
        {"x19200y,1", "19200"},
        {"", ""},
    };
    for (const auto& [c, v] : cas)
        EXPECT_EQ(VitesseDepuisCaracteristiques(c), QString(v)) << c;
}

TEST_F(Galss, FichierAbsent) {
    QFile::remove(fichier);
    std::int16_t canal = 1, pad = 1;
    // A stale value is planted so that the test proves a failed read clears the port number
    // instead of leaving the previous one.
    ctx.lecteur.NumeroPortLecteur = QStringLiteral("ancien");
    EXPECT_FALSE(LireConfigGALSS(ctx.requete, ctx.lecteur, canal, pad));
    // -1 in the first entry marks a configuration that could not be read.
    EXPECT_EQ(ctx.lecteur.ConfigGALSS[0], -1);
    EXPECT_EQ(ctx.lecteur.NumeroPortLecteur, QString());
    EXPECT_FALSE(EcrireConfigGALSS(ctx.requete, ctx.lecteur));
}

TEST_F(Galss, CanalEtLecteurHorsBornesRamenesAUn) {
    // The file has NbCanaux=2, so channel 3 is out of range and becomes 1. PAD 2 is then too high
    // for channel 1, whose NbPAD is 1, and becomes 1 as well. Both arguments are corrected in
    // place, so the caller sees the values really used.
    std::int16_t canal = 3, pad = 2;
    ASSERT_TRUE(LireConfigGALSS(ctx.requete, ctx.lecteur, canal, pad));
    EXPECT_EQ(canal, 1);
    EXPECT_EQ(pad, 1);
    const auto& c = ctx.lecteur;
    EXPECT_EQ(c.ConfigGALSS[0], 2);
    EXPECT_EQ(c.ConfigGALSS[1], 1);
    // Tcanal=1 gives COM; the parallel port test below gets LPT from Tcanal=2.
    EXPECT_EQ(c.TypePortLecteur, QStringLiteral("COM"));
    EXPECT_EQ(c.NumeroPortLecteur, QStringLiteral("1"));
    EXPECT_EQ(c.VitessePortLecteur, QStringLiteral("9600"));
    // The names are indexed by kind of slot, not by position in the file. This PAD has no LAD=0
    // slot, so entry 0 is empty.
    EXPECT_EQ(c.RessourcesGALSS[0], QString());
    EXPECT_EQ(c.RessourcesGALSS[1], QStringLiteral("CPS_A"));  // the first slot with LAD=1
    EXPECT_EQ(c.RessourcesGALSS[2], QStringLiteral("VORARA")); // LAD=5 read as 2
}

TEST_F(Galss, LaFenetreEcritLesNomsSansBlancsEtRelitLeFichier) {
    ctx.lecteur.CanalLecteur = 1;
    ctx.lecteur.PADLecteur = 1;
    // The record's own channel and PAD are passed by reference, so a correction made while reading
    // would land where the window looks for them.
    LireConfigGALSS(ctx.requete, ctx.lecteur, ctx.lecteur.CanalLecteur, ctx.lecteur.PADLecteur);
    bool arrete = false;
    // Shows that saving calls the hook that stops the GALSS server.
    ctx.lecteur.arreterServeurGALSS = [&] { arrete = true; };
    // The handler is queued now and runs when the window named Modif_INI opens; the value it
    // returns becomes the outcome of that opening.
    ihm->surFenetre(QStringLiteral("Modif_INI"), [](QObject& f) {
        // For channel 1 the title names the channel alone, while the channel 2, PAD 2 case below
        // names the reader as well.
        EXPECT_EQ(f.findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(),
                  QStringLiteral(" Paramètres du fichier GALSS.INI  ( canal 1 )"));
        EXPECT_TRUE(f.findChild<QRadioButton*>(QStringLiteral("OptionVitesse0"))->isChecked());
        // Blanks are removed inside the name as well as around it: " CPS\t NEUF " is stored as
        // CPSNEUF. The port " 2" likewise becomes Index=2.
        f.findChild<QLineEdit*>(QStringLiteral("TextRessCPS"))->setText(QStringLiteral(" CPS\t NEUF "));
        f.findChild<QLineEdit*>(QStringLiteral("TextRessLogSV"))->setText(QStringLiteral("LOG SV"));
        f.findChild<QLineEdit*>(QStringLiteral("TextNumPort"))->setText(QStringLiteral(" 2"));
        // The first option stood for the 9600 read from the file; this second one is written as
        // 19200.
        f.findChild<QRadioButton*>(QStringLiteral("OptionVitesse1"))->setChecked(true);
        f.findChild<QPushButton*>(QStringLiteral("btModifINI"))->click();
        // click() runs the button's slot before returning, so the result is already set here.
        return static_cast<QDialog&>(f).result();
    });
    EXPECT_EQ(OuvrirFenetreCommune(ctx, QStringLiteral("Modif_INI")), QDialog::Accepted);
    EXPECT_TRUE(arrete);
    const QByteArray c = contenu();
    // Just the speed changes in Caracteristiques: 9600,1,8,0,0 becomes 19200,1,8,0,0 with the
    // other fields kept.
    EXPECT_TRUE(
        c.contains("[CANAL1]\r\nNbPAD=1\r\nTcanal=1\r\nIndex=2\r\nCaracteristiques=19200,1,8,0,0\r\n"));
    // Both slots of the CPS card get its name; LAD=5 is left alone.
    EXPECT_TRUE(c.contains("[CANAL1.PAD1.LAD1]\r\nLAD=1\r\nNomLAD=CPSNEUF\r\n"));
    EXPECT_TRUE(c.contains("[CANAL1.PAD1.LAD2]\r\nLAD=1\r\nNomLAD=CPSNEUF\r\n"));
    EXPECT_TRUE(c.contains("NomLAD=VORARA"));
    // The original LOGSV line closes the file, so no bracket follows it. An entry inserted before
    // another section would match this pattern.
    EXPECT_FALSE(c.contains("LOGSV\r\n[")); // no slot with LAD=0 on this PAD: nothing added
    // The record held CPS_A and 9600 before the window opened, so these values show that it was
    // refreshed after the save.
    EXPECT_EQ(ctx.lecteur.RessourcesGALSS[1], QStringLiteral("CPSNEUF"));
    EXPECT_EQ(ctx.lecteur.VitessePortLecteur, QStringLiteral("19200"));
}

TEST_F(Galss, LaFenetreRefuseUneSaisieFausseSansToucherAuFichier) {
    ctx.lecteur.CanalLecteur = 1;
    ctx.lecteur.PADLecteur = 1;
    LireConfigGALSS(ctx.requete, ctx.lecteur, ctx.lecteur.CanalLecteur, ctx.lecteur.PADLecteur);
    const QByteArray avant = contenu();
    struct Cas {
        const char* cps;
        const char* port;
        const char* message;
    };
    // Each row has a single wrong field, so the message can be traced to it: a name made of
    // blanks, a port with a letter, an empty port.
    const Cas cas[] = {
        {"  ", "1", "Le nom de ressource Carte CPS est Invalide."},
        {"CPS", "1a", "Le numéro de Port du Lecteur est Invalide."},
        {"CPS", "", "Le numéro de Port du Lecteur est Invalide."},
    };
    for (const auto& k : cas) {
        ihm->attendreMessage(Reponse::OK, QString::fromUtf8(k.message),
                             QStringLiteral("Paramétrage GALSS.INI"));
        ihm->surFenetre(QStringLiteral("Modif_INI"), [&](QObject& f) {
            f.findChild<QLineEdit*>(QStringLiteral("TextRessCPS"))->setText(QString::fromUtf8(k.cps));
            f.findChild<QLineEdit*>(QStringLiteral("TextNumPort"))->setText(QString::fromUtf8(k.port));
            // A valid name here keeps this field from being the cause of a refusal.
            f.findChild<QLineEdit*>(QStringLiteral("TextRessLogSV"))->setText(QStringLiteral("SV"));
            f.findChild<QPushButton*>(QStringLiteral("btModifINI"))->click();
            return static_cast<QDialog&>(f).result();
        });
        // The refused click leaves the dialog's result at 0, which is QDialog::Rejected.
        EXPECT_EQ(OuvrirFenetreCommune(ctx, QStringLiteral("Modif_INI")), QDialog::Rejected) << k.message;
    }
    // Compared after all three refusals, so a write by one of them would show.
    EXPECT_EQ(contenu(), avant);
}

TEST_F(Galss, PortParalleleSansVitesse) {
    ctx.lecteur.CanalLecteur = 2;
    ctx.lecteur.PADLecteur = 2;
    ASSERT_TRUE(LireConfigGALSS(ctx.requete, ctx.lecteur, ctx.lecteur.CanalLecteur, ctx.lecteur.PADLecteur));
    EXPECT_EQ(ctx.lecteur.TypePortLecteur, QStringLiteral("LPT"));
    EXPECT_EQ(ctx.lecteur.RessourcesGALSS[0], QStringLiteral("LOGSV"));
    ihm->surFenetre(QStringLiteral("Modif_INI"), [](QObject& f) {
        EXPECT_EQ(f.findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(),
                  QStringLiteral(" Paramètres du fichier GALSS.INI  ( canal 2, lecteur 2 )"));
        // isHidden() reports an explicit hide, so the check holds even if the window itself is not
        // on screen yet.
        EXPECT_TRUE(f.findChild<QRadioButton*>(QStringLiteral("OptionVitesse0"))->isHidden());
        EXPECT_TRUE(f.findChild<QLabel*>(QStringLiteral("Labelvitesse"))->isHidden());
        // This PAD has no LAD=1 slot to receive the name; it is typed because a blank one would be
        // refused.
        f.findChild<QLineEdit*>(QStringLiteral("TextRessCPS"))->setText(QStringLiteral("CPS"));
        f.findChild<QPushButton*>(QStringLiteral("btModifINI"))->click();
        return static_cast<QDialog&>(f).result();
    });
    EXPECT_EQ(OuvrirFenetreCommune(ctx, QStringLiteral("Modif_INI")), QDialog::Accepted);
    // Saving with the speed choices hidden must leave 38400 in place.
    EXPECT_TRUE(contenu().contains(
        "[CANAL2]\r\nNbPAD=2\r\nTcanal=2\r\nIndex=1\r\nCaracteristiques=38400,1,8,0,0\r\n"));
    EXPECT_TRUE(contenu().contains("[CANAL2.PAD2.LAD1]\r\nLAD=0\r\nNomLAD=LOGSV\r\n"));
}
