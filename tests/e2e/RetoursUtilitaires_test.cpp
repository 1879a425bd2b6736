// Whole runs of UT2 and EBR: UT2 started in a folder holding RSS return
// files, as a host starts it, translates them and answers only its failure;
// EBR prints the slip of a chosen RSP file through the private print server.
#include "ExecutionCarvonel.h"
#include "returns/FichiersRetours.h"
#include "support/ServeurCups.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void ecrire(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

} // namespace

TEST(RetoursUtilitaires, UT2TraduitLesFichiersDuDossierOuLeProgrammeDemarre) {
    ExecutionCarvonel run;
    QTemporaryDir courant;
    run.repertoireCourant(courant.path());
    ecrire(courant.filePath(QStringLiteral("Arss0001.txt")), fichiers::FichierRSP());
    ecrire(courant.filePath(QStringLiteral("ARSS0002.txt")), fichiers::FichierRejets());
    // A failure answer left by an earlier run.
    ASSERT_TRUE(run.ecrireFichier(QStringLiteral("B_UT2.REP"), "ERRFFFFFFFE Fichier endommage\r\n"));
    ASSERT_EQ(run.executer(
                  QStringLiteral("UT2@") + run.echange(),
                  {QStringLiteral("Bouton_NOEMIE"), QStringLiteral("OK"), QStringLiteral("bouton_retour")}),
              0)
        << run.sortieErreur().toStdString();
    const QStringList journal = run.journal();
    EXPECT_TRUE(journal.join(u'\n').contains(QStringLiteral("Fin du Traitement Noemie")))
        << journal.join(u'\n').toStdString();
    EXPECT_FALSE(run.existe(QStringLiteral("B_UT2.REP")));
    // Both files backed up and gone; their rows and host lines written.
    EXPECT_TRUE(QDir(courant.path()).entryList({QStringLiteral("Arss*")}, QDir::Files).isEmpty());
    const QByteArray fac = run.fichier(QStringLiteral("B_XMD.FAC"));
    EXPECT_EQ(fac.count("\r\nP,") + (fac.startsWith("P,") ? 1 : 0), 2) << fac.toStdString();
    EXPECT_TRUE(fac.contains("R,")) << fac.toStdString();
}

TEST(RetoursUtilitaires, UT2RepondSonEchec) {
    ExecutionCarvonel run;
    QTemporaryDir courant;
    run.repertoireCourant(courant.path());
    // A NOEMIE file opened and never closed.
    ecrire(courant.filePath(QStringLiteral("Arss0001.txt")),
           fichiers::EnTete("531", "00000001751000", "75112345600000"));
    // The analysis's own box on the damaged file, then UT2's.
    EXPECT_EQ(run.executer(QStringLiteral("UT2@") + run.echange(),
                           {QStringLiteral("Bouton_NOEMIE"), QStringLiteral("OK"), QStringLiteral("OK"),
                            QStringLiteral("bouton_retour")}),
              1)
        << run.sortieErreur().toStdString();
    const QByteArray reponse = run.fichier(QStringLiteral("B_UT2.REP"));
    EXPECT_TRUE(reponse.startsWith("ERRFFFFFFFE ")) << reponse.toStdString();
    const QStringList journal = run.journal();
    ASSERT_FALSE(journal.isEmpty());
    EXPECT_TRUE(journal.join(u'\n').contains(QStringLiteral("Fonction SSV : Traduire ARL ")))
        << journal.join(u'\n').toStdString();
}

TEST(RetoursUtilitaires, EBRImprimeLeBordereauDuFichierChoisi) {
    test::ServeurCups serveur;
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    ExecutionCarvonel run;
    run.ecrireParametre(31, QStringLiteral("75112345600000"));
    run.ecrireParametre(7, QStringLiteral("Dr MARTIN Paul"));
    const QString rsp = run.cheminEchange(QStringLiteral("R0001.txt"));
    ecrire(rsp, fichiers::FichierRSP());
    serveur.viderSortie();
    ASSERT_EQ(run.executer(QStringLiteral("EBR@") + run.echange(),
                           {QStringLiteral("Bouton_Parcourir"), rsp, QStringLiteral("OKButton")}),
              0)
        << run.sortieErreur().toStdString();
    const auto pdf = serveur.attendreSortie();
    ASSERT_TRUE(pdf.has_value()) << run.journal().join(u'\n').toStdString();
    const QString t = test::textePdf(*pdf);
    for (const char* attendu : {"000001234", "000001235", "35,00", "Dr MARTIN Paul"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(attendu))) << attendu << "\n" << t.toStdString();
    EXPECT_TRUE(run.existe(QStringLiteral("v_BordereauRSP.xlsx")));
    EXPECT_FALSE(run.existe(QStringLiteral("B_EBR.REP")));
}

// PMT closed by the first line of its script, or by the script running
// out: the run ends at once, never waiting on a window already closed.
TEST(RetoursUtilitaires, PMTSeFermeDesLaPremiereLigne) {
    for (const QStringList& script : {QStringList{QStringLiteral("btQuit")}, QStringList{}}) {
        ExecutionCarvonel run;
        EXPECT_EQ(run.executer(QStringLiteral("PMT@") + run.echange(), script), 0)
            << run.sortieErreur().toStdString();
        EXPECT_TRUE(run.journal().join(u'\n').contains(QStringLiteral("M_VIT_TP")))
            << run.journal().join(u'\n').toStdString();
    }
}
