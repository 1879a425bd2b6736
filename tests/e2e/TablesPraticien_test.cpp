// Whole runs of the prescribers' (GPR), radiation apparatus (APP) and
// regimes (RGM) windows: create, a refusal with its message, modify, delete after a
// cancelled then an accepted question; no answer file; the rows read back
// from the group base.
#include "ExecutionCarvonel.h"
#include "support/BaseTemporaire.h"

#include <gtest/gtest.h>

namespace {

// Three scripted sessions run one after another on the same exchange folder. A script entry is one
// step: tab-separated field=value pairs followed by the button to press, or a button alone, which
// also answers message boxes. Steps depend on their order, because a list index counts the rows
// left by the steps before it.
TEST(TablesPraticienE2E, PrescripteursAppareillageEtRegimes) {
    ExecutionCarvonel run;
    // The regimes are written into the dictionary: a copy of its own.
    const QString dico = run.programmePrive() + QStringLiteral("v_dico3.mdb");
    const QString base = run.cheminEchange(QStringLiteral("v_data3.mdb"));
    // Bound to the group base; the regimes live in the dictionary, so their checks further down
    // call lireSql on dico directly.
    const auto sql = [&base](const char* requete) { return test::lireSql(base, QString::fromUtf8(requete)); };
    const auto journal = [&run] { return run.journal().join(u'\n').toStdString(); };

    // The refused 752012344 is retried by typing a new number only, in the window left open behind
    // the message. The list then holds 131012346 at index 0 and 751012345 at index 1, so index 1
    // is the row modified and index 0 the row deleted.
    run.executer(QStringLiteral("GPR@") + run.echange(),
                 {QStringLiteral("Bouton_Ajout"),
                  QStringLiteral("NoIdentif=751012345\tNomPrescripteur=DR MARTIN\tfpComboSpe=01\tBouton_oK"),
                  QStringLiteral("Bouton_Ajout"),
                  QStringLiteral("NoIdentif=752012344\tNomPrescripteur=DR ROUX\tfpComboSpe=03\tBouton_oK"),
                  QStringLiteral("OK"), QStringLiteral("NoIdentif=131012346\tBouton_oK"),
                  QStringLiteral("fpListe=1\tBouton_Modif"),
                  QStringLiteral("NoIdentif=751011115\tNomPrescripteur=DR MARTIN-LUC\tBouton_oK"),
                  QStringLiteral("fpListe=0\tBouton_Suppr"), QStringLiteral("Annuler"),
                  QStringLiteral("fpListe=0\tBouton_Suppr"), QStringLiteral("OK"),
                  QStringLiteral("Bouton_Quitter")});
    EXPECT_FALSE(run.existe(QStringLiteral("B_GPR.REP")));
    // Leftover rows would be joined with a slash, so equality with a single row also proves the
    // deletion. Specialty 01 was not retyped in the modification and must survive it.
    EXPECT_EQ(sql("SELECT group_concat(NoIdentif || '|' || NomMedecin || '|' || Specialite, '/') FROM "
                  "(SELECT * FROM PRESCRIPTEUR ORDER BY NoIdentif)"),
              QStringLiteral("751011115|DR MARTIN-LUC|01"))
        << journal();
    // The rows cannot show this refusal, since the retried entry is deleted later in the script.
    EXPECT_NE(run.journal().join(u'\n').indexOf(QStringLiteral("n'indique aucun droit à prescription.")), -1)
        << journal();

    // "PAN 01" must collide with the earlier "pan 01", so the duplicate check has to ignore case.
    // After the retry as RA 02, index 0 becomes PAN 03 and index 1, RA 02, is deleted.
    run.executer(QStringLiteral("APP@") + run.echange(),
                 {QStringLiteral("Bouton_Ajout"),
                  QStringLiteral("DescriptifApp=Panoramique\tNoAgrement=pan 01\tBouton_oK"),
                  QStringLiteral("Bouton_Ajout"),
                  QStringLiteral("DescriptifApp=Autre\tNoAgrement=PAN 01\tBouton_oK"), QStringLiteral("OK"),
                  QStringLiteral("NoAgrement=RA 02\tBouton_oK"), QStringLiteral("fpListe=0\tBouton_Modif"),
                  QStringLiteral("NoAgrement=PAN 03\tBouton_oK"), QStringLiteral("fpListe=1\tBouton_Suppr"),
                  QStringLiteral("Annuler"), QStringLiteral("fpListe=1\tBouton_Suppr"), QStringLiteral("OK"),
                  QStringLiteral("Bouton_Quitter")});
    EXPECT_FALSE(run.existe(QStringLiteral("B_APP.REP")));
    EXPECT_EQ(sql("SELECT group_concat(NoAgrement || '|' || NomAppareil, '/') FROM "
                  "(SELECT * FROM APPAREILLAGE ORDER BY NoAgrement)"),
              QStringLiteral("PAN 03|Panoramique"))
        << journal();
    EXPECT_NE(run.journal().join(u'\n').indexOf(QStringLiteral("Le No d'agrément indiqué existe déjà.")), -1)
        << journal();

    // Counted before the run, because the list index is zero-based: with 20 regimes at 0 to 19,
    // the added one is selected at 20.
    const int regimes = test::lireSql(dico, QStringLiteral("SELECT COUNT(*) FROM \"Code Régime\"")).toInt();
    run.executer(
        QStringLiteral("RGM@") + run.echange(),
        {QStringLiteral("Bouton_Ajout"), QStringLiteral("txtLibelleRegime=Sans code\tBouton_Valider"),
         QStringLiteral("OK"),
         QStringLiteral("TxtCodeRegime=Z1\ttxtLibelleRegime=Essai\tTxtTypeDestinataire=ct\tBouton_Valider"),
         QStringLiteral("Liste_REGIMES=%1\tBouton_Modif").arg(regimes),
         QStringLiteral("txtLibelleRegime=Essai modifié\tBouton_Valider"),
         QStringLiteral("Liste_REGIMES=0\tBouton_Supp"), QStringLiteral("Non"),
         QStringLiteral("Liste_REGIMES=0\tBouton_Supp"), QStringLiteral("Oui"),
         QStringLiteral("Bouton_Retour")});
    EXPECT_FALSE(run.existe(QStringLiteral("B_RGM.REP")));
    // The type was typed as "ct" and is expected in capitals, still there after a modification
    // that changed the label only.
    EXPECT_EQ(test::lireSql(
                  dico, QStringLiteral("SELECT Libellé || '|' || \"Type Destinataire\" FROM \"Code Régime\" "
                                       "WHERE Code = 'Z1'")),
              QStringLiteral("Essai modifié|CT"))
        << journal();
    // Index 0 of the list is expected to be code 01, the regime deleted once the question is
    // answered Oui.
    EXPECT_EQ(test::lireSql(dico, QStringLiteral("SELECT COUNT(*) FROM \"Code Régime\" WHERE Code = '01'")),
              QStringLiteral("0"));
    EXPECT_NE(run.journal().join(u'\n').indexOf(QStringLiteral("Veuillez saisir un Code pour le régime.")),
              -1)
        << journal();
}

} // namespace
