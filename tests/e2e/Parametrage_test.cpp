// Whole runs of the settings window: PAR stores what the script typed and
// answers nothing; a refused check stores nothing; MED with its option goes
// on to the same window and still answers in B_VIT.REP.
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

constexpr int kSucces = 0;
// These runs have no GALSS.INI: the window's first showing says so.
const QString kGalssAbsent = QStringLiteral("OK");

QString valeur(const ExecutionCarvonel& run, int code) {
    return run.parametre(code).value_or(QStringLiteral("(absent)"));
}

struct ParametrageE2E : ::testing::Test {
    ExecutionCarvonel run;
    ParametrageE2E() { EXPECT_TRUE(run.partirDe(DepartCartesLues())); }
    QString journal() const { return run.journal().join(u'\n'); }
};

TEST_F(ParametrageE2E, ParEnregistreCeQueLeScriptASaisi) {
    // VORARA.INI is the installation's: the window leaves it as it is.
    const QByteArray ini = "[DIVERS]\r\nModeTestFSE=OUI\r\n";
    ASSERT_TRUE(run.ecrireFichier(QStringLiteral("VORARA.INI"), ini));
    ASSERT_EQ(
        run.executer(QStringLiteral("PAR@") + run.echange(),
                     {kGalssAbsent,
                      QStringLiteral(
                          "fpComboReseau=Réseau R.S.S.\tTypeEm=si\tNoEmFichier=123\tTxad1=12 rue des Lilas\t"
                          "txtDelaiCHN=30\tChkAgreeSNCF=true\tBouton_Valider")}),
        kSucces)
        << run.sortieErreur().toStdString() << journal().toStdString();
    EXPECT_EQ(run.journal().size(), 2) << journal().toStdString(); // the reader warning, the window
    EXPECT_EQ(valeur(run, 2), QStringLiteral("0"));
    EXPECT_EQ(valeur(run, 30), QStringLiteral("SI"));
    EXPECT_EQ(valeur(run, 31), QStringLiteral("00000000000123"));
    EXPECT_EQ(valeur(run, 8), QStringLiteral("12 rue des Lilas"));
    EXPECT_EQ(valeur(run, 85), QStringLiteral("30"));
    EXPECT_EQ(valeur(run, 57), QStringLiteral("1"));
    EXPECT_EQ(valeur(run, 75), QStringLiteral("1")); // Euro complet from 2002 on
    EXPECT_FALSE(run.existe(QStringLiteral("B_PAR.REP")));
    EXPECT_EQ(run.fichier(QStringLiteral("VORARA.INI")), ini);
    EXPECT_TRUE(journal().contains(QStringLiteral("Paramètres de la Fonction SESAM/VORARA")))
        << journal().toStdString();
}

TEST_F(ParametrageE2E, UnControleRefuseNEnregistreRien) {
    ASSERT_EQ(run.executer(QStringLiteral("PAR@") + run.echange(),
                           {kGalssAbsent, QStringLiteral("Txad1=ailleurs\tTypeEm=XX\tBouton_Valider"),
                            QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("Bouton_Annuler")}),
              kSucces)
        << journal().toStdString();
    EXPECT_TRUE(journal().contains(QStringLiteral("Valeur du Paramètre Incorrecte")))
        << journal().toStdString();
    // The row the opening made when it was missing, nothing typed in it.
    EXPECT_EQ(valeur(run, 8), QString());
    EXPECT_NE(valeur(run, 30), QStringLiteral("XX"));
    EXPECT_FALSE(run.existe(QStringLiteral("B_PAR.REP")));
}

TEST_F(ParametrageE2E, MedAvecOptionPuisLesParametres) {
    QFile f(run.cheminEchange(QStringLiteral("B_VIT.PAR")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(cp1252::encoder(
        QStringLiteral("A1B2C3D4\r\n1\r\nDURAND\r\nPaul\r\nCabinet Durand\r\n1\r\n01\r\n10\r\n1\r\n"
                       "2\r\n/srv/fse/\r\n123456782\r\n")));
    f.close();
    ASSERT_EQ(run.executer(
                  QStringLiteral("MED#1@") + run.echange(),
                  {kGalssAbsent,
                   QStringLiteral("fpComboReseau=Réseau Santeffi\tTxad1=8 place du Marché\tBouton_Valider")}),
              kSucces)
        << journal().toStdString();
    EXPECT_TRUE(
        cp1252::decoder(run.fichier(QStringLiteral("B_VIT.REP"))).startsWith(QStringLiteral("ERR0000\r\n")));
    EXPECT_EQ(valeur(run, 8), QStringLiteral("8 place du Marché"));
    EXPECT_EQ(valeur(run, 2), QStringLiteral("6"));
    EXPECT_EQ(valeur(run, 7), QStringLiteral("Monsieur DURAND Paul"));
    EXPECT_FALSE(run.existe(QStringLiteral("B_PAR.REP")));
}

} // namespace
