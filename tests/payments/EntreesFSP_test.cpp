// B_FSP.PAR, the console's file for FSP: each input by its name, reset
// values for the lines missing, texts and amounts bounded, and a file that
// is no regular file left unread.
#include "payments/EntreesFSP.h"
#include "payments/ValidationPaiements.h"
#include "receipts/EtatRecettes.h"
#include "support/OctetsFichier.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(EntreesFSP, ChaqueEntreeParSonNom) {
    QTemporaryDir d;
    const QString chemin = d.filePath(kFichierParamsFSP);
    // Mixes line ends and decimal signs on purpose, then adds an unknown name, a line without an
    // equals sign, and values past their bounds; none of these makes the read fail.
    test::ecrireOctets(chemin, "NoDossierPatient=-12\r\nDateFSPmt=15/03/2001\nMontantARegler=6,90\r\n"
                               "MontantTPAMO=16.10\r\nModePmtPropose=3\r\nPayeurParDefaut=A|B\r\n"
                               "Inconnu=1\r\nsans egal\r\nNom=" +
                                   QByteArray(300, 'N') + "\r\nMontantTPAMC=1e30\r\nRangGem=99999999\r\n");
    EntreesPaiementFS in;
    FeuilleSoinsPaiement f;
    // An old value is put in first, so that its absence from the file shows the structure is reset
    // and not merely filled in.
    f.Cotation = QStringLiteral("ancienne");
    ASSERT_TRUE(LireEntreesFSP(chemin, in, f));
    EXPECT_EQ(in.NoDossierPatient, -12);
    EXPECT_EQ(in.DateFSPmt, QDate(2001, 3, 15));
    EXPECT_EQ(in.MontantARegler, Montant::depuisCentimes(690));
    EXPECT_EQ(in.MontantTPAMO, Montant::depuisCentimes(1610));
    EXPECT_EQ(in.ModePmtPropose, 3);
    EXPECT_EQ(in.PayeurParDefaut, QStringLiteral("A|B"));
    EXPECT_EQ(in.MonnaieRecettes, 0);
    EXPECT_EQ(f.Nom.size(), kLongueurMaxValeurFSP);
    // An oversized amount is held to the bound, while the oversized rank below becomes 0.
    EXPECT_LE(in.MontantTPAMC, kMontantMaxFSP);
    EXPECT_EQ(f.RangGem, 0);
    EXPECT_TRUE(f.Cotation.isEmpty());
}

TEST(EntreesFSP, PasUnFichierRegulier) {
    QTemporaryDir d;
    const QString chemin = d.filePath(kFichierParamsFSP);
    EntreesPaiementFS in;
    FeuilleSoinsPaiement f;
    // Nothing exists at the path yet, so this first call covers a missing file.
    EXPECT_FALSE(LireEntreesFSP(chemin, in, f));
    // Opening a pipe for reading normally blocks until a writer comes, so a reader that did not
    // check the file's kind could hang here.
    ASSERT_EQ(mkfifo(chemin.toLocal8Bit().constData(), 0600), 0);
    EXPECT_FALSE(LireEntreesFSP(chemin, in, f));
    EXPECT_EQ(in.NoDossierPatient, 0);
}

} // namespace
