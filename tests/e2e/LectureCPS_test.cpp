// Whole runs of the CPS commands with the demo cards: the holder code and
// the situation choice come from the run's script, the answers and the
// local base are read back.
#include "ExecutionCarvonel.h"
#include "support/BaseTemporaire.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The path is joined to CARVONEL_PROGDIR by literal concatenation, so that macro must expand to a
// string literal. This card has one situation, so LPS selects it without opening the choice
// window.
const QString kMartin = QStringLiteral(CARVONEL_PROGDIR "/lib/cartesps/Medecins/MARTIN_PAUL_751012345.grp");
// Two situations on this card: LPS asks which one to use, and an answer holds a second block of 18
// lines.
const QString kBernard =
    QStringLiteral(CARVONEL_PROGDIR "/lib/cartesps/Medecins/BERNARD_SOPHIE_692012347.grp");

// GoogleTest builds a new fixture for each test, so a card, a base or a journal does not pass from
// one test to the next. A test puts the card in first, runs the command, then reads the answer,
// the base and the journal.
struct LectureCPSE2E : ::testing::Test {
    ExecutionCarvonel run;
    // An empty name leaves the reader's folder in place with no card in it. An ASSERT that fails
    // here leaves this helper but not the calling test.
    void inserer(const QString& carte) {
        QDir().mkpath(run.cheminWindows(QStringLiteral("lecteur")));
        const QString cps = run.cheminWindows(QStringLiteral("lecteur/cps.grp"));
        // QFile::copy refuses to overwrite, so a card already in the reader has to go first.
        QFile::remove(cps);
        if (!carte.isEmpty()) {
            ASSERT_TRUE(QFile::copy(carte, cps));
        }
    }
    QStringList reponse(const char* nom) {
        QStringList l =
            QString::fromLatin1(run.fichier(QString::fromLatin1(nom))).split(QStringLiteral("\r\n"));
        // The CRLF that ends the last line makes split give one more, empty element. Dropping it
        // lets the tests compare size() with the number of lines written.
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
    // The result comes back as text, which is why counts are compared with strings such as "1".
    QString sql(const QString& requete) {
        return test::lireSql(run.cheminEchange(QStringLiteral("v_data3.mdb")), requete);
    }
    QString journal() { return run.journal().join(u'\n'); }
};

TEST_F(LectureCPSE2E, LPSSansCodeEnregistreLaCarte) {
    inserer(kMartin);
    ASSERT_EQ(run.executer(QStringLiteral("LPS@") + run.echange()), 0) << run.sortieErreur().toStdString();
    const QStringList l = reponse("B_LPS.REP");
    // 8 heading lines, 18 for the one situation and the end marker: 8 + 18 + 1 = 27.
    ASSERT_EQ(l.size(), 27) << l.join(u'\n').toStdString();
    EXPECT_EQ(l[0], QStringLiteral("ERR0000"));
    // The same nine digits are stored without spaces under Code 1, read back below as 751012345.
    EXPECT_EQ(l[1], QStringLiteral("75 1 01234 5"));
    EXPECT_EQ(l[2], QStringLiteral("00 ; Carte de Professionnel de Santé (CPS)"));
    EXPECT_EQ(l[4], QStringLiteral("22 ; Docteur"));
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
    // The scripted answers are taken in order: the holder code that #1 asks for, then the
    // situation window. Within an answer, a tab separates the field's value from the button
    // pressed.
    ASSERT_EQ(run.executer(QStringLiteral("LPS#1@") + run.echange(),
                           {QStringLiteral("Mpasse=1234\tBouton_Validation"),
                            QStringLiteral("Onglet_PAR=1\tBouton_Valider")}),
              0)
        << run.sortieErreur().toStdString();
    const QStringList l = reponse("B_LPS.REP");
    // Two situations of 18 lines between the 8 heading lines and the end marker: 45 lines.
    ASSERT_EQ(l.size(), 8 + 36 + 1) << l.join(u'\n').toStdString();
    EXPECT_EQ(l[7], QStringLiteral("2 ; Situation D'exercice Selectionnée"));
    EXPECT_EQ(l[26], QStringLiteral("2 ; N° Logique Situation D'exercice "));
    EXPECT_EQ(l[40], QStringLiteral("NON ; Habilitation Signer LOT"));
    // Both situations are stored, whichever was chosen; the choice itself is under Code 6.
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM SITUATION_MEDECIN")), QStringLiteral("2"));
    EXPECT_EQ(sql(QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 6")), QStringLiteral("2"));
    // The secret reaches neither the journal of the boxes nor the traces.
    EXPECT_FALSE(journal().contains(QStringLiteral("1234"))) << journal().toStdString();
    // The masked entry proves that the code box was journaled, so the absence checked above means
    // something. That check is a plain substring search: a box showing 692012347 would fail it
    // too, since those digits contain 1234.
    EXPECT_TRUE(journal().contains(QStringLiteral("Mpasse=****")));
}

TEST_F(LectureCPSE2E, LPSCodeFauxPuisAbandon) {
    inserer(kMartin);
    // "Non" declines the retry offered after the wrong code. The refusal is then the whole answer,
    // with no end marker, and the exit code is 1.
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
    // Cancelling the code box ends with exit code 0 and no answer file, unlike giving up after an
    // error, which writes an error line and exits with 1.
    ASSERT_EQ(run.executer(QStringLiteral("LPS#1@") + run.echange(), {QStringLiteral("Annuler")}), 0);
    EXPECT_FALSE(run.existe(QStringLiteral("B_LPS.REP")));
}

TEST_F(LectureCPSE2E, LPSCarteAbsenteNouvelEssaiPuisAbandon) {
    inserer(QString());
    // "Oui" tries again with the reader still empty, "Non" gives up, and "OK" closes the error
    // dialog.
    ASSERT_EQ(run.executer(QStringLiteral("LPS@") + run.echange(),
                           {QStringLiteral("Oui"), QStringLiteral("Non"), QStringLiteral("OK")}),
              1);
    const QStringList l = reponse("B_LPS.REP");
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("ERRF001 "))) << l[0].toStdString();
    // The question twice, then the error dialog the settings ask for.
    const QStringList vues = run.journal();
    ASSERT_EQ(vues.size(), 3) << journal().toStdString();
    EXPECT_TRUE(vues[2].contains(QStringLiteral("\tInfoMess\t"))) << vues[2].toStdString();
}

// After a wrong holder code, the retry asks for the code again: presenting
// the refused one would use up the card's tries.
TEST_F(LectureCPSE2E, LPSCodeFauxPuisLeBonCode) {
    inserer(kMartin);
    ASSERT_EQ(run.executer(QStringLiteral("LPS#1@") + run.echange(),
                           {QStringLiteral("Mpasse=9999\tBouton_Validation"), QStringLiteral("Oui"),
                            QStringLiteral("Mpasse=1234\tBouton_Validation")}),
              0)
        << journal().toStdString();
    // value(0) gives an empty string when there is no answer, so the check fails without an
    // out-of-range access.
    EXPECT_EQ(reponse("B_LPS.REP").value(0), QStringLiteral("ERR0000"));
    const QStringList vues = run.journal();
    ASSERT_EQ(vues.size(), 3) << journal().toStdString();
    EXPECT_TRUE(vues[1].contains(QStringLiteral("F004 - Code porteur de la carte CPS erroné.")))
        << vues[1].toStdString();
    EXPECT_TRUE(vues[2].contains(QStringLiteral("\tF_VIT_MPASSE\tMpasse=****")));
}

// The situation choice closed without a choice: the selection of an
// earlier reading is not taken for one.
TEST_F(LectureCPSE2E, LPSChoixDeSituationFermeSansChoixAbandonne) {
    inserer(kBernard);
    ASSERT_EQ(run.executer(QStringLiteral("LPS@") + run.echange(),
                           {QStringLiteral("Onglet_PAR=1\tBouton_Valider")}),
              0);
    // The rest of the test depends on this: without an earlier selection of 2 in the base, the
    // second run would have nothing to mistake for a choice.
    ASSERT_EQ(sql(QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 6")), QStringLiteral("2"));
    const QString avant = sql(QStringLiteral("SELECT group_concat(\"Raison Sociale Structure\") FROM "
                                             "SITUATION_MEDECIN"));
    // Same run object, hence same base and same card, but no scripted answer for the situation
    // window.
    ASSERT_EQ(run.executer(QStringLiteral("LPS@") + run.echange()), 1);
    // Comparing the whole list also proves that no card line follows the error.
    EXPECT_EQ(reponse("B_LPS.REP"),
              QStringList{QStringLiteral("ERR0999 Abandon du traitement par l'utilisateur")});
    EXPECT_EQ(sql(QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 6")), QStringLiteral("2"));
    EXPECT_EQ(sql(QStringLiteral("SELECT group_concat(\"Raison Sociale Structure\") FROM SITUATION_MEDECIN")),
              avant);
}

// A CPE outside a health centre that lets it update the billing context:
// the host gets the whole answer, the base keeps what it had.
TEST_F(LectureCPSE2E, LPSCarteCPEHorsCentreDeSanteRepondSansEnregistrer) {
    QFile f(kMartin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray carte = f.readAll();
    // Group 1, short length, its first field of one byte: the card type.
    ASSERT_EQ(carte.mid(3, 2), QByteArray("\x01"
                                          "0"));
    // One byte replaces another, so the lengths in the card stay right. Type '0' is answered as
    // "00 ;" (CPS) and '2' as "02 ;" (CPE).
    carte[4] = '2';
    QDir().mkpath(run.cheminWindows(QStringLiteral("lecteur")));
    QFile cps(run.cheminWindows(QStringLiteral("lecteur/cps.grp")));
    ASSERT_TRUE(cps.open(QIODevice::WriteOnly));
    cps.write(carte);
    // Closing flushes the bytes to disk before the program, another process, reads the card.
    cps.close();
    ASSERT_EQ(run.executer(QStringLiteral("LPS@") + run.echange()), 0) << run.sortieErreur().toStdString();
    const QStringList l = reponse("B_LPS.REP");
    ASSERT_EQ(l.size(), 27) << l.join(u'\n').toStdString();
    EXPECT_EQ(l[0], QStringLiteral("ERR0000"));
    EXPECT_EQ(l[2], QStringLiteral("02 ; Carte de Personnel d'Établissement (CPE)"));
    EXPECT_EQ(l.last(), QStringLiteral("*FINCPS"));
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM SITUATION_MEDECIN")), QStringLiteral("0"));
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM PARAMETRES WHERE Code IN (1, 6, 78)")),
              QStringLiteral("0"));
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
