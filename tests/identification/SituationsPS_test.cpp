// Practice situations and the conventional data of health-centre numbers.
#include "common/ContexteExecution.h"
#include "common/Parametres.h"
#include "identification/SituationsPS.h"
#include "support/ContexteCartes.h"

#include <gtest/gtest.h>

namespace {

// The fixture seeds the two tables that can supply a practitioner's codes, SITUATION_MEDECIN and
// INFOS_CONV, and the tests then call the readers and compare the status and the codes they fill
// in. Health-centre settings are written as numbered parameters, and their presence changes which
// table the codes come from. The grid tests take INFOS_CONV through a full round: load as
// tab-separated lines, save an edited grid, load again. A dialog must be announced with
// attendreMessage before the call that shows it, and verifier is called afterwards.
struct SituationsPSTest : ::testing::Test {
    ContexteCartes c;
    void situation(int numero, const QString& facturation, int specialite, int conv, int zone, int ik) {
        c.ctx.bases.BaseLocale.executer(
            QStringLiteral("INSERT INTO SITUATION_MEDECIN ([No Logique de Situation], [No Identification "
                           "Facturation], [Code Specialite], [Code Conventionnel], [Code Zone Tarifaire], "
                           "[Code Zone IK]) VALUES (?, ?, ?, ?, ?, ?)"),
            {numero, facturation, specialite, conv, zone, ik});
    }
    // No column list here, so the values follow the table's own column order: number, speciality,
    // convention, zone, IK.
    void infosConv(const QString& numero, int specialite, int conv, int zone, int ik) {
        c.ctx.bases.BaseLocale.executer(QStringLiteral("INSERT INTO INFOS_CONV VALUES (?, ?, ?, ?, ?)"),
                                        {numero, specialite, conv, zone, ik});
    }
};

// The two tables disagree on each code for the same number (12, 2, 20, 3 against 1, 1, 10, 0), so
// an expected value shows which one was read.
TEST_F(SituationsPSTest, CentreDeSanteSelonLeModeEtLesParametres) {
    situation(1, QStringLiteral("930123450"), 12, 2, 20, 3);
    infosConv(QStringLiteral("930123450"), 1, 1, 10, 0);
    SituationPS s;
    // Degraded mode, every code given: the situation's codes.
    EXPECT_EQ(LireSituationPS(c.ctx, 1, s, true, 0), statut_situation::Lue);
    // 12 can come only from the situation, since the INFOS_CONV row for this number holds 1.
    EXPECT_EQ(s.CodeSpecialite, 12);
    // Secured mode without health-centre settings.
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("absence des paramètres centre de santé"));
    EXPECT_EQ(LireSituationPS(c.ctx, 1, s, false, 3), statut_situation::CentreSanteIncorrect);
    c.ihm->verifier();
    // Writing parameter 90 is what turns the refusal above into a successful read; nothing else in
    // the database changes.
    parametres::EcrireParametre(c.ctx.bases, CodeParametre(90), QStringLiteral("1"));
    EXPECT_EQ(LireSituationPS(c.ctx, 1, s, true, 3), statut_situation::Lue);
    EXPECT_EQ(s.NoFacturation, QStringLiteral("930123450"));
    // All four codes now come from INFOS_CONV, although the situation row still holds 12, 2, 20
    // and 3.
    EXPECT_EQ((std::array{s.CodeSpecialite, s.CodeConventionnel, s.CodeZoneTarifaire, s.CodeZoneIK}),
              (std::array{1, 1, 10, 0}));
    EXPECT_EQ(LireSituationPS(c.ctx, 5, s, true, 3), statut_situation::Introuvable);
}

// Three ways a centre read can go: a row with speciality 99 is refused, a situation with its own
// speciality needs no row, and speciality 99 without a row is reported as missing.
TEST_F(SituationsPSTest, InfosConvIncorrectesOuAbsentes) {
    parametres::EcrireParametre(c.ctx.bases, CodeParametre(90), QStringLiteral("1"));
    situation(1, QStringLiteral("930000001"), 99, 1, 10, 1);
    situation(2, QStringLiteral("751234567"), 12, 9, 10, 1);
    situation(3, QStringLiteral("750000002"), 99, 1, 10, 1);
    infosConv(QStringLiteral("930000001"), 99, 1, 10, 1);
    SituationPS s;
    EXPECT_EQ(LireSituationPS(c.ctx, 1, s, true, 3), statut_situation::CentreSanteIncorrect);
    // Situation 2 has no INFOS_CONV row and is still read; the convention code 9 below is its own.
    EXPECT_EQ(LireSituationPS(c.ctx, 2, s, true, 3), statut_situation::Lue);
    EXPECT_EQ(s.CodeConventionnel, 9);
    // Apart from its number, situation 3 equals situation 1. The missing INFOS_CONV row alone
    // changes the status, so the caller can tell absent data from incorrect data.
    EXPECT_EQ(LireSituationPS(c.ctx, 3, s, true, 3), statut_situation::InfosConvAbsentes);
    InfosConventionnelles infos;
    // An empty number answers 0.
    EXPECT_EQ(LireInfosConv(c.ctx, QString(), infos, false), 0);
}

TEST_F(SituationsPSTest, SituationDuNumeroDeFacturation) {
    situation(4, QStringLiteral("012345678"), 1, 1, 10, 1);
    // The number is stored with a leading zero and searched without it: "12345678" must still find
    // "012345678".
    EXPECT_EQ(SituationDuNumFacturation(c.ctx, QStringLiteral("12345678")), 4);
    // -1 means that no situation carries the number.
    EXPECT_EQ(SituationDuNumFacturation(c.ctx, QStringLiteral("999")), -1);
    EXPECT_TRUE(EstNumeroCentreSante(QStringLiteral("930123450")));
    EXPECT_FALSE(EstNumeroCentreSante(QStringLiteral("75")));
}

TEST_F(SituationsPSTest, GroupeDesParametresDuCentre) {
    struct Cas {
        const char *p91, *p92, *p93;
        QByteArray attendu;
    };
    // After the two leading bytes comes the length of the rest, then each value behind its own
    // length byte. First case: (1+3) + (1+2) + (1+1) = 9, 12 bytes in all. Second case: "ABCD" is
    // cut to three characters and the empty value keeps a zero length, so 4 + 1 + 2 = 7. With
    // parameter 91 empty there is no group at all. The explicit sizes are needed because the data
    // begins with a NUL, and the literals are split so that a hex escape does not swallow the
    // digits after it.
    const std::vector<Cas> cas = {
        {"123", "45", "6",
         QByteArray("\x00\x0F\x09\x03"
                    "123\x02"
                    "45\x01"
                    "6",
                    12)},
        {"ABCD", "", "6",
         QByteArray("\x00\x0F\x07\x03"
                    "ABC\x00\x01"
                    "6",
                    10)},
        {"", "45", "6", QByteArray()},
    };
    // All three parameters are rewritten on each pass, empty ones included, so that no value is
    // left over from the case before.
    for (const Cas& k : cas) {
        parametres::EcrireParametre(c.ctx.bases, CodeParametre(91), QString::fromLatin1(k.p91));
        parametres::EcrireParametre(c.ctx.bases, CodeParametre(92), QString::fromLatin1(k.p92));
        parametres::EcrireParametre(c.ctx.bases, CodeParametre(93), QString::fromLatin1(k.p93));
        EXPECT_EQ(ConstruitGroupeParametres(c.ctx).toHex(), k.attendu.toHex()) << k.p91;
    }
}

TEST_F(SituationsPSTest, GrilleDesNumerosDuCentre) {
    // Loading from an empty table answers 0 and leaves the line already in the list alone.
    QStringList grille{QStringLiteral("déjà là")};
    EXPECT_EQ(ChargeGrilleInfosConv(c.ctx, grille), 0);
    EXPECT_EQ(grille.size(), 1);

    // Inserted out of order on purpose: the grid must come back sorted by number.
    infosConv(QStringLiteral("930000002"), 1, 1, 10, 0);
    infosConv(QStringLiteral("930000001"), 24, 9, 99, 3);
    infosConv(QStringLiteral("930000003"), 5, 2, 20, 1);
    grille.clear();
    EXPECT_EQ(ChargeGrilleInfosConv(c.ctx, grille), 3);
    // Speciality and IK are padded to two digits, convention and zone are not, and each cell ends
    // with a tab, the last one too.
    EXPECT_EQ(grille, (QStringList{QStringLiteral("930000001\t24\t9\t99\t03\t"),
                                   QStringLiteral("930000002\t01\t1\t10\t00\t"),
                                   QStringLiteral("930000003\t05\t2\t20\t01\t")}));

    // 930000003 is gone from the grid, 930000001 changed, 930000009 new; an
    // empty number is skipped and an empty or non-numeric code stored as 0.
    const QStringList saisie{
        QStringLiteral("930000001\t 12\t1\t10abc\t\t"), QStringLiteral("\t33\t1\t10\t01\t"),
        QStringLiteral("930000002\t01\t1\t10\t00\t"), QStringLiteral("930000009\tx\t-1\t30\t02")};
    EXPECT_TRUE(EnregistreGrilleInfosConv(c.ctx, saisie));
    QStringList relue;
    EXPECT_EQ(ChargeGrilleInfosConv(c.ctx, relue), 3);
    // Row 930000001 shows how cells are read: " 12" gives 12, "10abc" keeps its leading 10 and the
    // empty IK becomes 00. A negative code survives as -1, and the last row is accepted without
    // its closing tab.
    EXPECT_EQ(relue, (QStringList{QStringLiteral("930000001\t12\t1\t10\t00\t"),
                                  QStringLiteral("930000002\t01\t1\t10\t00\t"),
                                  QStringLiteral("930000009\t00\t-1\t30\t02\t")}));

    // An empty grid empties the table.
    EXPECT_TRUE(EnregistreGrilleInfosConv(c.ctx, {}));
    relue.clear();
    EXPECT_EQ(ChargeGrilleInfosConv(c.ctx, relue), 0);

    // A base of the old system may hold a code never given: an empty cell,
    // not a zone 00 that would be chosen.
    for (const char* requete :
         {"DROP TABLE INFOS_CONV",
          "CREATE TABLE INFOS_CONV (NumFacturation TEXT(10) NOT NULL, \"Code Specialite\" LONG, "
          "\"Code Conventionnel\" LONG, \"Code Zone Tarifaire\" LONG, \"Code zone IK\" LONG)",
          "CREATE UNIQUE INDEX \"INFOS_CONV.PrimaryKey\" ON INFOS_CONV (NumFacturation)",
          "INSERT INTO INFOS_CONV VALUES ('930000002', 1, NULL, 10, NULL)"})
        ASSERT_TRUE(c.ctx.bases.BaseLocale.executer(QString::fromLatin1(requete)).ok()) << requete;
    EXPECT_EQ(ChargeGrilleInfosConv(c.ctx, relue), 1);
    // Both NULL codes give an empty cell, while a stored 0 is shown as 00 in the IK column.
    EXPECT_EQ(relue, QStringList{QStringLiteral("930000002\t01\t\t10\t\t")});
}

TEST_F(SituationsPSTest, GrilleNonEnregistrable) {
    // This row is not in the grid saved below, so it must disappear even though that save answers
    // false.
    infosConv(QStringLiteral("930000001"), 1, 1, 10, 0);
    // A number too long for the table is refused; the other rows are still
    // written and the answer says the table is not in line with the grid.
    EXPECT_FALSE(EnregistreGrilleInfosConv(c.ctx, {QStringLiteral("93000000123\t01\t1\t10\t00\t"),
                                                   QStringLiteral("930000002\t01\t1\t10\t00\t")}));
    QStringList relue;
    // One row is left: the seeded number was removed, the eleven-character one refused, and
    // 930000002 written.
    EXPECT_EQ(ChargeGrilleInfosConv(c.ctx, relue), 1);
    EXPECT_EQ(relue, QStringList{QStringLiteral("930000002\t01\t1\t10\t00\t")});

    // Without the table, loading and saving must each show an error under their own title.
    c.ctx.bases.BaseLocale.executer(QStringLiteral("DROP TABLE INFOS_CONV"));
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Erreur "),
                           QStringLiteral("Lecture de la table INFOS_CONV"));
    // -1 sets a failed read apart from an empty table, which answers 0.
    EXPECT_EQ(ChargeGrilleInfosConv(c.ctx, relue), -1);
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Erreur "),
                           QStringLiteral("Mise à jour de la table INFOS_CONV"));
    EXPECT_FALSE(EnregistreGrilleInfosConv(c.ctx, relue));
    c.ihm->verifier();
}

} // namespace
