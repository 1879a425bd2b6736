/*
 * Checks that CCommonDialog turns its properties into a request to the dialogs and puts the answer
 * back into them. Each test queues the user's answers on DialoguesDeTest, sets the properties, and
 * calls a Show method. It then reads APIReturn, 1 for an accepted dialog and 0 otherwise, and the
 * properties that the answer changed or left alone.
 */
#include "common/CommonDialog.h"
#include "support/DialoguesDeTest.h"

#include <gtest/gtest.h>

using dialogues::Genre;

TEST(CommonDialog, EnregistrerDansUnFichier) {
    DialoguesDeTest ihm;
    CCommonDialog d(ihm);
    d.DefaultExt = QStringLiteral("prn");
    d.Filter = QStringLiteral("Tous fichiers (*.*)|*.*|Fichier d'imprimante (*.prn)|*.prn");
    d.FilterIndex = 2;
    d.DialogTitle = QStringLiteral("Enregistrer l'impression dans");
    d.fileName = QString(300, u'a');
    // Two answers in order: a path for the first ShowSave, then a cancellation for the second.
    ihm.attendre(Genre::FichierAEnregistrer, QStringLiteral("/tmp/sortie/etat.prn"), {},
                 QStringLiteral("Enregistrer l'impression dans"))
        .attendre(Genre::FichierAEnregistrer, std::nullopt);
    d.ShowSave();
    // The old 256-character buffer: the name reached the dialog cut to 255.
    EXPECT_EQ(ihm.vues()[0].texte.size(), 255);
    EXPECT_EQ(d.Action(), 2);
    EXPECT_EQ(d.APIReturn(), 1);
    EXPECT_EQ(d.fileName, QStringLiteral("/tmp/sortie/etat.prn"));
    EXPECT_EQ(d.FileTitle, QStringLiteral("etat.prn"));
    EXPECT_EQ(d.FilterIndex, 2);
    d.ShowSave();
    EXPECT_EQ(d.APIReturn(), 0);
    // Zero here marks a cancellation, not an error; the names from the earlier success are erased
    // all the same.
    EXPECT_EQ(d.ExtendedError(), 0);
    EXPECT_EQ(d.fileName, QString());
    EXPECT_EQ(d.FileTitle, QString());
}

TEST(CommonDialog, TailleDePoliceArrondieAuPairLePlusProche) {
    // Halves go to the even neighbour, 10.5 to 10 and 11.5 to 12; a whole odd size such as 9 is
    // kept.
    const std::pair<const char*, int> cas[] = {{"Arial,10.5", 10}, {"Arial,11.5", 12}, {"Arial,9", 9}};
    for (const auto& [texte, taille] : cas) {
        DialoguesDeTest ihm;
        CCommonDialog d(ihm);
        d.FontBold = true;
        d.FontSize = 8;
        ihm.attendre(Genre::Police, QString::fromLatin1(texte), QStringLiteral(",8,gras"));
        d.ShowFont();
        EXPECT_EQ(d.APIReturn(), 1);
        EXPECT_EQ(d.FontSize, taille) << texte;
        EXPECT_EQ(d.FontName, QStringLiteral("Arial"));
        EXPECT_FALSE(d.FontBold);
    }
}

TEST(CommonDialog, ImprimanteHorsBornesOuAnnulee) {
    DialoguesDeTest ihm;
    CCommonDialog d(ihm);
    d.FromPage = 1;
    // Too large for a signed 16-bit page number, whose limit is 32767, so an overflow box replaces
    // the printer dialog.
    d.ToPage = 40000;
    d.Min = 1;
    d.Max = -1;
    d.Copies = 1;
    d.Orientation = 2;
    ihm.attendreMessage(dialogues::Reponse::OK, QStringLiteral("Erreur 6\r\nDépassement de capacité"),
                        QStringLiteral("Impression"));
    d.ShowPrinter();
    EXPECT_EQ(d.APIReturn(), 0);

    // Back within bounds, so the printer dialog is now reached and its cancellation can be tested.
    d.ToPage = -1;
    ihm.attendre(Genre::Imprimante, std::nullopt);
    d.ShowPrinter();
    EXPECT_EQ(d.APIReturn(), 0);
    EXPECT_EQ(d.PaperSize(), 9999);
    EXPECT_EQ(d.Orientation, 2);
    EXPECT_EQ(d.PrinterName(), QString());

    ihm.attendre(Genre::Imprimante, QStringLiteral("Laser_Accueil"));
    d.ShowPrinter();
    EXPECT_EQ(d.APIReturn(), 1);
    EXPECT_EQ(d.Action(), 5);
    EXPECT_EQ(d.PrinterName(), QStringLiteral("Laser_Accueil"));
    EXPECT_EQ(d.Copies, 1);
    EXPECT_EQ(d.Orientation, 2);
}

TEST(CommonDialog, CouleurRougeDansLOctetBas) {
    DialoguesDeTest ihm;
    CCommonDialog d(ihm);
    d.Color = 0xC0FFFF; // pale yellow: blue C0, green FF, red FF
    ihm.attendre(Genre::Couleur, QStringLiteral("#102030"), QStringLiteral("#ffffc0"));
    d.ShowColor();
    EXPECT_EQ(d.APIReturn(), 1);
    // The answer #102030 puts red first, the property puts it in the low byte, so 10, 20, 30
    // become 0x302010.
    EXPECT_EQ(d.Color, 0x302010);
}

TEST(CommonDialog, AucuneAideNeSAffiche) {
    DialoguesDeTest ihm;
    CCommonDialog d(ihm);
    d.HelpFile = QStringLiteral("vorara.hlp");
    d.ShowHelp();
    EXPECT_EQ(d.Action(), 6);
    EXPECT_EQ(d.APIReturn(), 0);
}
