// Whole runs of the act catalogue: ACT creates an act under a key letter of
// the practice's own (its rate written into the dictionary), modifies it,
// deletes another act and changes the night majoration; then a secured care
// sheet (SFC, after LPS and DVF with the demo cards) creates, modifies and
// deletes acts through its catalogue buttons, changes an overrun's default
// through the act line's button, and is priced from what was stored. The
// act lines are read back from B_SFC.FAC.
#include "ExecutionCarvonel.h"
#include "cards/LecteurTest.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"
#include "support/FeuilleDurand.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kDate = QStringLiteral("2026-03-15 10:00:00");

TEST(CatalogueActesE2E, FenetreDesCodesActesPuisFeuille) {
    const LecteurDemo lecteur;
    ExecutionCarvonel run;
    // The new key letter's rate goes into the dictionary: a copy of its own.
    const QString dico = run.programmePrive() + QStringLiteral("v_dico3.mdb");
    // The base after LPS and DVF with the demo cards.
    const DepartPartage& depart = DepartCartesLues();
    ASSERT_TRUE(depart.erreur.isEmpty()) << depart.erreur.toStdString();
    ASSERT_TRUE(run.partirDe(depart));
    const QString base = run.cheminEchange(QStringLiteral("v_data3.mdb"));
    const auto sql = [&base](const char* requete) { return test::lireSql(base, QString::fromUtf8(requete)); };
    qsizetype dejaNotees = run.journal().size();
    const auto journal = [&] { return run.journal().mid(dejaNotees).join(u'\n').toStdString(); };

    // ACT: ZB under the new key letter ZB at 60 %, then modified; the first
    // act of the list deleted after its question; the night majoration 40.
    run.executer(QStringLiteral("ACT@") + run.echange(),
                 {QStringLiteral("Nouveau"),
                  QStringLiteral("saisie_acte=zb\tLettre_Clef_Code=-----\tsaisie_libelle=Bilan maison\t"
                                 "saisie_base=40\tsaisie_montant=45\tbouton_validation"),
                  QStringLiteral("Text1=zb\tOKButton"), QStringLiteral("Text1=60\tOKButton"),
                  QStringLiteral("Modifier"), QStringLiteral("saisie_montant=50\tbouton_validation"),
                  QStringLiteral("fpListe_Actes=0\tSupprimer"), QStringLiteral("Oui"),
                  QStringLiteral("ModifNuit"),
                  QStringLiteral("saisie_montant=40\tsaisie_base=40\tbouton_validation"),
                  QStringLiteral("Bouton_Quitter")},
                 kDate);
    EXPECT_FALSE(run.existe(QStringLiteral("B_ACT.REP")));
    EXPECT_EQ(sql("SELECT \"Lettre Clef\" || '|' || \"Base Secu_1\" || '|' || Montant_1 || '|' || "
                  "\"ActeNonRépertorié\" "
                  "FROM \"CODES ACTES\" WHERE \"Code Acte\" = 'ZB'"),
              QStringLiteral("ZB|400000|500000|-1")) // amounts in ten-thousandths
        << journal();
    EXPECT_EQ(test::lireSql(dico, QStringLiteral("SELECT Taux_Remb_1 FROM Reglementation_Table_4 WHERE "
                                                 "\"Code Prestation\" = 'ZB'")),
              QStringLiteral("60"));
    EXPECT_EQ(sql("SELECT Montant_1 FROM \"CODES ACTES\" WHERE \"Code Acte\" = '*MN'"),
              QStringLiteral("400000"));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM \"CODES ACTES\" WHERE \"Code Acte\" = 'AIS'"), QStringLiteral("0"));
    EXPECT_NE(QString::fromStdString(journal()).indexOf(
                  QStringLiteral("Confirmez-vous la suppression du code acte")),
              -1)
        << journal();

    // The care sheet: ZD created then modified from its catalogue, an act
    // deleted; ZD added at night, the default overrun of E set to 7 through
    // the line's button; K2 with E takes 7; ZB priced at its own rate.
    dejaNotees = run.journal().size();
    QStringList lignes = ParametresDurand();
    lignes[1] = QStringLiteral("ZB"); // the host's pre-coded cotation
    QFile par(run.cheminEchange(QStringLiteral("B_SFC.PAR")));
    ASSERT_TRUE(par.open(QIODevice::WriteOnly | QIODevice::Truncate));
    par.write(cp1252::encoder(lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    par.close();
    run.executer(QStringLiteral("SFC@") + run.echange(),
                 {QStringLiteral("acte_nouveau"),
                  QStringLiteral("saisie_acte=zd\tLettre_Clef_Code=C\tsaisie_libelle=Consultation ZD\t"
                                 "saisie_base=33\tsaisie_montant=33\tbouton_validation"),
                  QStringLiteral("acte_modifier"),
                  QStringLiteral("saisie_montant=34\tsaisie_base=34\tbouton_validation"),
                  QStringLiteral("acte_ajout"),
                  QStringLiteral("fpCbMajoration=1\tfpCbQualifDep=E\tMAJ_MntDepass"),
                  QStringLiteral("saisie_montant=7\tBouton_Validation"), QStringLiteral("Bouton_Validation"),
                  QStringLiteral("fpListe_Actes=6\tacte_ajout"),
                  QStringLiteral("tarif_coef=2\tfpCbQualifDep=E\tBouton_Validation"),
                  QStringLiteral("fpListe_Actes=2\tacte_supprimer"), QStringLiteral("Oui"),
                  QStringLiteral("Accident_DC_NON"), QStringLiteral("Liste_reglt=3\tValidation"),
                  QStringLiteral("OK")}, // ZB's fee above its base
                 kDate);
    EXPECT_EQ(cp1252::decoder(run.fichier(QStringLiteral("B_SFC.REP"))),
              QStringLiteral("ERR0000 Facture 1 Ok Mode Securisé\r\n"))
        << journal();
    EXPECT_EQ(
        sql("SELECT \"Lettre Clef\" || '|' || Montant_1 || '|' || \"ActeNonRépertorié\" FROM \"CODES ACTES\" "
            "WHERE \"Code Acte\" = 'ZD'"),
        QStringLiteral("C|340000|0"));
    EXPECT_EQ(sql("SELECT Montant_1 FROM Depassements WHERE \"Code dépassement\" = 'E'"),
              QStringLiteral("70000"));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM \"CODES ACTES\" WHERE \"Code Acte\" = 'CS'"), QStringLiteral("0"));
    const QStringList fac =
        cp1252::decoder(run.fichier(QStringLiteral("B_SFC.FAC"))).split(QStringLiteral("\r\n"));
    ASSERT_GE(fac.size(), 14) << journal();
    // ZB at its modified tariff (fee 50, base 40; the rate is the coverage's
    // 70 %); ZD as C at night: 34 + the night majoration set by ACT, 40; K2
    // with the new default overrun of E: 2 x 1,92 + 7 = 10,84, base 3,84.
    EXPECT_EQ(fac.mid(13, fac.size() - 15).join(u'\n').toStdString(),
              "ZB,100,100,01,070,0005000,0005000,0004000,0002800,0000000,,,,15/03/2026,0,0,ZB,,,,\n"
              "C N,100,100,01,070,0003400,0007400,0007400,0005180,0000000,E,,,15/03/2026,0,0,ZD,,,,\n"
              "K,100,200,01,070,0000192,0001084,0000384,0000269,0000000,E,,,15/03/2026,0,0,K,,,,")
        << journal();
}

} // namespace
