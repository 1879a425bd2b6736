// Whole runs of MUT: a rule created after its refused entries, another
// created then deleted, an edit cancelled, a link of the card's insurer
// number to the rule; the next care sheet (SFC, third party for both
// insurers) takes its AMC share from that rule; the rule modified in a
// second MUT run changes the share of the sheet after it. Amounts worked out
// by hand: a consultation C at 30,00 EUR, 21,00 from the compulsory insurer.
#include "ExecutionCarvonel.h"
#include "cards/LecteurTest.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"
#include "support/FeuilleDurand.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kDate = QStringLiteral("2026-03-15 10:00:00");

// Pierre Durand's consultation, third party for both insurers, his
// complementary insurer 12345678 with every guarantee.
QByteArray ParametresFeuille() {
    QStringList l = ParametresDurand();
    l[1] = QStringLiteral("C");
    l[2] = QStringLiteral("N,3");
    l[18] = QStringLiteral("O@OOOOOOOO");
    l[19] = QStringLiteral("12345678");
    return cp1252::encoder(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace

TEST(ReglesAMCE2E, RegleSaisieDansMUTPuisPartAMCDeLaFeuille) {
    const LecteurDemo lecteur;
    ExecutionCarvonel run;
    ASSERT_EQ(run.executer(QStringLiteral("LPS@") + run.echange(), {}, kDate), 0)
        << run.sortieErreur().toStdString();
    const QString base = run.cheminEchange(QStringLiteral("v_data3.mdb"));
    const auto sql = [&base](const char* requete) { return test::lireSql(base, QString::fromUtf8(requete)); };
    qsizetype dejaNotees = run.journal().size();
    const auto journal = [&] { return run.journal().mid(dejaNotees).join(u'\n'); };

    run.executer(QStringLiteral("MUT@") + run.echange(),
                 {QStringLiteral("btNouvelleRegle"), QStringLiteral("OKButton"), QStringLiteral("OK"),
                  QStringLiteral("NomRegleAMC=Maison\tOKButton"), QStringLiteral("OK"),
                  QStringLiteral("btNouveau"), QStringLiteral("txtMultiplicateur=0,5\tOKButton"),
                  QStringLiteral("OK"), QStringLiteral("cbOpe1=TM - Ticket modérateur\tOKButton"),
                  QStringLiteral("optRegimes2=true\tOKButton"), QStringLiteral("OK"),
                  QStringLiteral("optRegimes0=true\tOKButton"),
                  // A second rule, a flat amount alone, then deleted.
                  QStringLiteral("btNouvelleRegle"),
                  QStringLiteral("NomRegleAMC=Jetable\ttxtForfait=5\tOKButton"),
                  QStringLiteral("btSupprimerRegle"), QStringLiteral("Oui"),
                  // An edit cancelled changes nothing.
                  QStringLiteral("CbRegles=Maison\tbtEditerRegle"),
                  QStringLiteral("NomRegleAMC=Autre nom\tCancelButton"),
                  // The card's insurer number linked to the rule.
                  QStringLiteral("txtNumOrgComp=12345678\tbtNouveauLien"),
                  QStringLiteral("NomOrgCmpl=Mutuelle du quartier\tCbRegles=(*) Maison\tOKButton"),
                  QStringLiteral("OKButton")},
                 kDate);
    EXPECT_FALSE(run.existe(QStringLiteral("B_MUT.REP")));
    const QString vus = journal();
    for (const char* message : {"Le libellé de la règle de calcul n'a pas été indiqué.",
                                "Aucun élément de tarification n'a été indiqué.", "Opérande 1 non spécifiée.",
                                "Aucun régime à inclure / exclure n'a été indiqué.",
                                "Supprimer définitivement la règle sélectionnée ?"})
        EXPECT_TRUE(vus.contains(QString::fromUtf8(message))) << message << "\n" << vus.toStdString();
    EXPECT_EQ(sql("SELECT group_concat(\"Code Regle\" || '|' || \"Libelle Regle\" || '|' || "
                  "coalesce(Regimes, ''), ';') FROM AMC_Liste_REGLES"),
              QStringLiteral("10000|Maison|"))
        << vus.toStdString();
    EXPECT_EQ(sql("SELECT group_concat(\"Code Regle\" || '|' || \"No Ordre\" || '|' || Operande1 || '|' || "
                  "Operateur || '|' || Operande2 || '|' || Multiplicateur, ';') FROM AMC_REGLES"),
              QStringLiteral("10000|1|TM| |  |5000")); // ten-thousandths
    EXPECT_EQ(
        sql("SELECT \"No Mutuelle\" || '|' || \"No Ordre\" || '|' || Libelle || '|' || \"Code Regle\" || "
            "'|' || \"Code Regle2\" FROM AMC_Organismes"),
        QStringLiteral("0012345678|1|Mutuelle du quartier|10000|-1"));

    // The sheet: TM = 30,00 - 21,00 = 9,00, times 0,5: 4,50.
    // Each sheet after a reading of the patient's card.
    const auto feuille = [&](const QStringList& attendus) {
        ASSERT_EQ(run.executer(QStringLiteral("DVF#1@") + run.echange(), {}, kDate), 0)
            << run.sortieErreur().toStdString();
        QFile par(run.cheminEchange(QStringLiteral("B_SFC.PAR")));
        ASSERT_TRUE(par.open(QIODevice::WriteOnly | QIODevice::Truncate));
        par.write(ParametresFeuille());
        par.close();
        dejaNotees = run.journal().size();
        run.executer(QStringLiteral("SFC@") + run.echange(),
                     {QStringLiteral("Accident_DC_NON"), QStringLiteral("Liste_reglt=3\tValidation")}, kDate);
        const QStringList fac =
            cp1252::decoder(run.fichier(QStringLiteral("B_SFC.FAC"))).split(QStringLiteral("\r\n"));
        EXPECT_EQ(fac.mid(9, 3), attendus) << journal().toStdString();
    };
    feuille({QStringLiteral("0000003000"), QStringLiteral("0000002100"), QStringLiteral("0000000450")});

    // The multiplier raised to 1 with a ceiling of 6,00: 9,00 capped at 6,00.
    dejaNotees = run.journal().size();
    run.executer(QStringLiteral("MUT@") + run.echange(),
                 {QStringLiteral("btEditerRegle"),
                  QStringLiteral("txtPlafond=6\tListSousRegles=0\tbtModifier"),
                  QStringLiteral("txtMultiplicateur=1\tOKButton"), QStringLiteral("OKButton"),
                  QStringLiteral("OKButton")},
                 kDate);
    EXPECT_EQ(sql("SELECT group_concat(\"No Ordre\" || '|' || Multiplicateur || '|' || Plafond, ';') FROM "
                  "AMC_REGLES"),
              QStringLiteral("1|10000|60000"))
        << journal().toStdString();
    feuille({QStringLiteral("0000003000"), QStringLiteral("0000002100"), QStringLiteral("0000000600")});
}
