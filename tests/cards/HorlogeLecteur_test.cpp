// The reader clock: commands LDH and EDH and the configuration window's
// update, against the simulated reader.
#include "ServicesLecteurTest.h"
#include "cards/HorlogeLecteur.h"
#include "common/ConfigGalss.h"
#include "common/ContexteExecution.h"

#include <gtest/gtest.h>

namespace {

// The simulated reader keeps its clock as an offset from the workstation's,
// so a reading a few instants after a setting may have moved on a minute.
bool HeureVoisine(const QByteArray& lu, const QString& regle) {
    const QDateTime r = DateHeureDepuisTexte(regle);
    const QDateTime l = DateHeureDepuisTexte(QString::fromLatin1(lu));
    return l.isValid() && r.secsTo(l) >= 0 && r.secsTo(l) <= 60;
}

} // namespace

TEST(HorlogeLecteur, LDHRepondLaDateEtHeureDuLecteur) {
    RunLecteur run("LDH");
    // The clock is set first so that the reading has a known value to be compared with.
    ASSERT_TRUE(EcrireDateHeureLecteur(run.s, QStringLiteral("203001020304")).reussi());
    EcrireReponseLDH(run.s);
    const QList<QByteArray> lignes = run.reponse(QStringLiteral("B_LDH.REP")).split('\n');
    // Two lines ending in CR LF split on LF into three parts: each text keeps its CR and the last
    // part is empty.
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_EQ(lignes[0], "ERR0000 Lecture Date et Heure du Lecteur Vorara OK \r");
    EXPECT_TRUE(lignes[1].endsWith(" ; AAAAMMJJHHMN\r"));
    EXPECT_TRUE(HeureVoisine(lignes[1].left(12), QStringLiteral("203001020304"))) << lignes[1].toStdString();
    EXPECT_EQ(lignes[2], "");
}

// AfficherErreursSSV decides only whether the error is also shown; the answer file is the same
// either way.
TEST(HorlogeLecteur, LDHEnEchecRepondLeCodeEtLaPremiereLigneDeSonTexte) {
    for (const bool afficher : {false, true}) {
        RunLecteur run("LDH");
        run.ctx.requete.AfficherErreursSSV = afficher;
        run.lecteur.forcer("SSV_LireDateLecteur", "F001");
        EcrireReponseLDH(run.s);
        EXPECT_EQ(run.reponse(QStringLiteral("B_LDH.REP")), "ERRF001 Erreur F001 du lecteur\r\n");
        ASSERT_EQ(run.s.erreurs.size(), afficher ? 1u : 0u);
        if (afficher) {
            // The code forced as the text "F001" is recorded as a number, read in hexadecimal.
            EXPECT_EQ(run.s.erreurs[0].numero, 0xF001);
            EXPECT_EQ(run.s.erreurs[0].titre,
                      QStringLiteral("Fonction SSV : Lecture Date Heure du Lecteur Vorara"));
        }
    }
}

// A reader clock far beyond year 9999 reads as no date: never answered as
// a success.
TEST(HorlogeLecteur, LDHRefuseUneHeureQuiNEstPasUneDate) {
    RunLecteur run("LDH");
    run.lecteur.ecrire(QStringLiteral("horloge.txt"), "9000000000000\n");
    EcrireReponseLDH(run.s);
    EXPECT_EQ(run.reponse(QStringLiteral("B_LDH.REP")),
              "ERR0999 Date et Heure du Lecteur Vorara illisibles\r\n");
}

// The text is not checked before it is sent: a malformed date reaches the reader, whose own code
// F010 ends up in the answer. A text given with the command also goes through without asking for
// confirmation.
TEST(HorlogeLecteur, EDHEnvoieLeTexteTelQuel) {
    struct Cas {
        const char* texte;
        QByteArray reponse;
    };
    const Cas cas[] = {
        {"202612251030", "ERR0000 Mise a Jour Date et Heure du Lecteur Vorara OK \r\n"},
        // Not a date: the reader refuses it with its own code.
        {"25/12/2026", "ERRF010 Erreur F010 du lecteur\r\n"},
    };
    for (const Cas& c : cas) {
        RunLecteur run("EDH");
        MAJ_DateHeureLecteur(run.s, QString::fromLatin1(c.texte));
        EXPECT_EQ(run.reponse(QStringLiteral("B_EDH.REP")), c.reponse) << c.texte;
        EXPECT_TRUE(run.s.confirmationsDemandees.empty());
    }
    // The success line alone does not prove the setting, so a fresh run reads the clock back.
    RunLecteur run("EDH");
    MAJ_DateHeureLecteur(run.s, QStringLiteral("202612251030"));
    QString lu;
    ASSERT_TRUE(LireDateHeureLecteur(run.s, lu).reussi());
    EXPECT_TRUE(HeureVoisine(lu.toLatin1(), QStringLiteral("202612251030"))) << lu.toStdString();
}

TEST(HorlogeLecteur, EDHSansTexteRegleLeLecteurALHeureDuPoste) {
    RunLecteur run("EDH");
    // The seconds are set to 59 to show that they are dropped, not rounded: the reader gets 09:41.
    run.ctx.horloge.fixer(QDateTime(QDate(2031, 7, 14), QTime(9, 41, 59)));
    MAJ_DateHeureLecteur(run.s, QString());
    EXPECT_EQ(run.reponse(QStringLiteral("B_EDH.REP")),
              "ERR0000 Mise a Jour Date et Heure du Lecteur Vorara OK \r\n");
    QString lu;
    ASSERT_TRUE(LireDateHeureLecteur(run.s, lu).reussi());
    EXPECT_TRUE(HeureVoisine(lu.toLatin1(), QStringLiteral("203107140941"))) << lu.toStdString();
}

// Setting the clock follows the same rule as reading it: the failure goes to the answer file and,
// when the request asks for it, to the error display under its own title.
TEST(HorlogeLecteur, EDHEnEchecAfficheLErreurQuandDemande) {
    RunLecteur run("EDH");
    run.ctx.requete.AfficherErreursSSV = true;
    run.lecteur.forcer("SSV_MajDateLecteur", "F0F0");
    MAJ_DateHeureLecteur(run.s, QStringLiteral("202612251030"));
    EXPECT_EQ(run.reponse(QStringLiteral("B_EDH.REP")), "ERRF0F0 Erreur F0F0 du lecteur\r\n");
    ASSERT_EQ(run.s.erreurs.size(), 1u);
    EXPECT_EQ(run.s.erreurs[0].titre,
              QStringLiteral("Fonction SSV : Mise à Jour Date Heure du Lecteur Vorara"));
}

// The text "#1" asks for a confirmation instead of being sent as a date. The answer then goes to
// B_CFG.REP, since the running command is CFG and not EDH.
TEST(HorlogeLecteur, ConfirmationDepuisLaConfigurationRepondDansLeFichierDeLaCommande) {
    // Abandon: the abandon line, the reader untouched.
    {
        RunLecteur run("CFG");
        run.ctx.horloge.fixer(QDateTime(QDate(2026, 12, 14), QTime(6, 30)));
        // An empty confirmation stands for the user giving up.
        run.s.confirmation = QString();
        MAJ_DateHeureLecteur(run.s, QStringLiteral("#1"));
        ASSERT_EQ(run.s.confirmationsDemandees.size(), 1u);
        // The date offered to the user is the run's clock, to the minute.
        EXPECT_EQ(run.s.confirmationsDemandees[0], QStringLiteral("202612140630"));
        EXPECT_EQ(run.reponse(QStringLiteral("B_CFG.REP")), "ERR9999 Abandon Utilisateur \r\n");
        // The simulated reader's clock file is still empty, so the abandon came before any
        // setting.
        EXPECT_TRUE(run.lecteur.lire(QStringLiteral("horloge.txt")).isEmpty());
    }
    // OK: the chosen date goes to the reader; a second update leaves its own answer.
    {
        RunLecteur run("CFG");
        run.s.confirmation = QStringLiteral("202901010000");
        MAJ_DateHeureLecteur(run.s, QStringLiteral("#1"));
        // The failure is forced after the first update has succeeded. The answer file then holds
        // the failure line alone, so the second answer replaced the first and was not added to it.
        run.lecteur.forcer("SSV_MajDateLecteur", "F001");
        MAJ_DateHeureLecteur(run.s, QStringLiteral("#1"));
        EXPECT_EQ(run.reponse(QStringLiteral("B_CFG.REP")), "ERRF001 Erreur F001 du lecteur\r\n");
        run.lecteur.ecrire("retours.ini", {});
        QString lu;
        ASSERT_TRUE(LireDateHeureLecteur(run.s, lu).reussi());
        // The clock reads back as the confirmed date even though the last answer was a failure.
        EXPECT_TRUE(HeureVoisine(lu.toLatin1(), QStringLiteral("202901010000"))) << lu.toStdString();
    }
}

// The twelve-digit text must survive the trip to a date and back unchanged, and a text that is no
// date must give an invalid value, which callers can test.
TEST(HorlogeLecteur, FormesDeLaDateEtHeure) {
    EXPECT_EQ(DateHeureAffichee(QStringLiteral("202612251030")), QStringLiteral("25/12/2026 10:30"));
    EXPECT_EQ(TexteDepuisDateHeure(DateHeureDepuisTexte(QStringLiteral("202612251030"))),
              QStringLiteral("202612251030"));
    EXPECT_FALSE(DateHeureDepuisTexte(QStringLiteral("n'importe")).isValid());
}
