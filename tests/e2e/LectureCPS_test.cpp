// Whole runs of the CPS commands with the demo cards: the holder code and
// the situation choice come from the run's script, the answers and the
// local base are read back.
#include "ExecutionCarvonel.h"
#include "support/BaseTemporaire.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kMartin = QStringLiteral(CARVONEL_PROGDIR "/lib/cartesps/Medecins/MARTIN_PAUL_751012345.grp");
const QString kBernard =
    QStringLiteral(CARVONEL_PROGDIR "/lib/cartesps/Medecins/BERNARD_SOPHIE_692012347.grp");

struct LectureCPSE2E : ::testing::Test {
    ExecutionCarvonel run;
    void inserer(const QString& carte) {
        QDir().mkpath(run.cheminWindows(QStringLiteral("lecteur")));
        const QString cps = run.cheminWindows(QStringLiteral("lecteur/cps.grp"));
        QFile::remove(cps);
        if (!carte.isEmpty()) {
            ASSERT_TRUE(QFile::copy(carte, cps));
        }
    }
    QStringList reponse(const char* nom) {
        QStringList l =
            QString::fromLatin1(run.fichier(QString::fromLatin1(nom))).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
    QString sql(const QString& requete) {
        return test::lireSql(run.cheminEchange(QStringLiteral("v_data3.mdb")), requete);
    }
    QString journal() { return run.journal().join(u'\n'); }
};

TEST_F(LectureCPSE2E, LPSSansCodeEnregistreLaCarte) {
    inserer(kMartin);
    ASSERT_EQ(run.executer(QStringLiteral("LPS@") + run.echange()), 0) << run.sortieErreur().toStdString();
    const QStringList l = reponse("B_LPS.REP");
    ASSERT_EQ(l.size(), 27) << l.join(u'\n').toStdString();
    EXPECT_EQ(l[0], QStringLiteral("ERR0000"));
    EXPECT_EQ(l[1], QStringLiteral("75 1 01234 5"));
    EXPECT_EQ(l[5], QStringLiteral("MARTIN"));
    EXPECT_EQ(l[7], QStringLiteral("1 ; Situation D'exercice Selectionnée"));
    EXPECT_EQ(l[11], QStringLiteral("CABINET DU DR MARTIN ; Raison Sociale"));
    EXPECT_EQ(l.last(), QStringLiteral("*FINCPS"));
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM SITUATION_MEDECIN")), QStringLiteral("1"));
    EXPECT_EQ(sql(QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 6")), QStringLiteral("1"));
    EXPECT_EQ(sql(QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 1")),
              QStringLiteral("751012345"));
}

TEST_F(LectureCPSE2E, LPSAvecCodePorteurEtChoixDeSituation) {
    inserer(kBernard);
    ASSERT_EQ(run.executer(QStringLiteral("LPS#1@") + run.echange(),
                           {QStringLiteral("Mpasse=1234\tBouton_Validation"),
                            QStringLiteral("Onglet_PAR=1\tBouton_Valider")}),
              0)
        << run.sortieErreur().toStdString();
    const QStringList l = reponse("B_LPS.REP");
    ASSERT_EQ(l.size(), 8 + 36 + 1) << l.join(u'\n').toStdString();
    EXPECT_EQ(l[7], QStringLiteral("2 ; Situation D'exercice Selectionnée"));
    EXPECT_EQ(l[26], QStringLiteral("2 ; N° Logique Situation D'exercice "));
    EXPECT_EQ(l[40], QStringLiteral("NON ; Habilitation Signer LOT"));
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM SITUATION_MEDECIN")), QStringLiteral("2"));
    EXPECT_EQ(sql(QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 6")), QStringLiteral("2"));
    // The secret reaches neither the journal of the boxes nor the traces.
    EXPECT_FALSE(journal().contains(QStringLiteral("1234"))) << journal().toStdString();
    EXPECT_TRUE(journal().contains(QStringLiteral("Mpasse=****")));
}

TEST_F(LectureCPSE2E, LPSCodeFauxPuisAbandon) {
    inserer(kMartin);
    ASSERT_EQ(run.executer(QStringLiteral("LPS#1@") + run.echange(),
                           {QStringLiteral("Mpasse=9999\tBouton_Validation"), QStringLiteral("Non")}),
              1);
    const QStringList l = reponse("B_LPS.REP");
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("ERRF004 "))) << l[0].toStdString();
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM SITUATION_MEDECIN")), QStringLiteral("0"));
    EXPECT_FALSE(journal().contains(QStringLiteral("9999")));
}

TEST_F(LectureCPSE2E, LPSCodeAnnuleNeRepondRien) {
    inserer(kMartin);
    ASSERT_EQ(run.executer(QStringLiteral("LPS#1@") + run.echange(), {QStringLiteral("Annuler")}), 0);
    EXPECT_FALSE(run.existe(QStringLiteral("B_LPS.REP")));
}

TEST_F(LectureCPSE2E, LPSCarteAbsenteNouvelEssaiPuisAbandon) {
    inserer(QString());
    ASSERT_EQ(run.executer(QStringLiteral("LPS@") + run.echange(),
                           {QStringLiteral("Oui"), QStringLiteral("Non"), QStringLiteral("OK")}),
              1);
    const QStringList l = reponse("B_LPS.REP");
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("ERRF001 "))) << l[0].toStdString();
    // The question twice, then the error box the settings ask for.
    EXPECT_EQ(run.journal().size(), 3) << journal().toStdString();
}

TEST_F(LectureCPSE2E, LPNListeLaCarte) {
    inserer(kBernard);
    ASSERT_EQ(run.executer(QStringLiteral("LPN@") + run.echange()), 0) << run.sortieErreur().toStdString();
    const QStringList l = reponse("B_LPN.REP");
    ASSERT_EQ(l.size(), 8 + 36 + 1) << l.join(u'\n').toStdString();
    EXPECT_EQ(l[0], QStringLiteral("ERR0000"));
    EXPECT_EQ(l[7], QStringLiteral(" ; Aucune situation d'exercice sélectionnée"));
    EXPECT_EQ(l[8], QStringLiteral("1 ; N° Logique Situation D'exercice "));
    EXPECT_EQ(l[31], QStringLiteral("930123450  ; NoIdentification Facturation"));
    EXPECT_EQ(l.last(), QStringLiteral("*FINCPS"));
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM SITUATION_MEDECIN")), QStringLiteral("0"));
}

} // namespace
