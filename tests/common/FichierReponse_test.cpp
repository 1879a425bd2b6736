#include "common/ContexteExecution.h"
#include "common/FichierReponse.h"
#include "support/OctetsFichier.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using test::ecrireOctets;
using test::lireOctets;

struct Reponse : ::testing::Test {
    Reponse() {
        ctx.requete.RepEchange = dossier.path() + u'/';
        ctx.requete.CodeCommande = QStringLiteral("LPS");
    }
    QString chemin(const char* nom) const { return dossier.filePath(QString::fromLatin1(nom)); }
    QTemporaryDir dossier;
    ContexteExecution ctx;
};

TEST_F(Reponse, LeFichierPorteLeNomDeLaCommandeSaufSiLeGestionnaireEnNommeUnAutre) {
    EXPECT_EQ(CheminReponse(ctx.requete), ctx.requete.RepEchange + QStringLiteral("B_LPS.REP"));
    EXPECT_EQ(CheminReponse(ctx.requete, QStringLiteral("B_VIT.REP")),
              ctx.requete.RepEchange + QStringLiteral("B_VIT.REP"));
}

// The failure answer first, then the final one over it: the host finds the
// last answer whole, every line ended by CR LF, and the first line, the
// status, is what the request state keeps.
TEST_F(Reponse, LaReponseFinaleRemplaceToutLEchecEcritDAbord) {
    ecrireOctets(chemin("B_LPS.REP"), "ERR0000\r\nune réponse d'hier bien plus longue\r\n");
    ASSERT_TRUE(EcrireReponse(ctx.requete, ctx.horloge, {QStringLiteral("ERR0999 Lecture CPS interrompue")}));
    EXPECT_EQ(lireOctets(chemin("B_LPS.REP")), "ERR0999 Lecture CPS interrompue\r\n");
    ASSERT_TRUE(EcrireReponse(ctx.requete, ctx.horloge,
                              {QStringLiteral("ERR0000"), QStringLiteral("75 1 01234 5"),
                               QStringLiteral("Médecin"), QStringLiteral("*FINCPS")}));
    EXPECT_EQ(lireOctets(chemin("B_LPS.REP")), "ERR0000\r\n75 1 01234 5\r\nM\xe9"
                                               "decin\r\n*FINCPS\r\n");
    EXPECT_EQ(ctx.requete.LigneReponse, QStringLiteral("ERR0000"));
    EXPECT_EQ(ctx.requete.StatutReponse, QStringLiteral("ERR0000"));
    EXPECT_TRUE(ctx.requete.ReponseEcrite);
}

TEST_F(Reponse, UneReponseImpossibleAEcrireLaissePasserLAncienneEtLeDit) {
    ecrireOctets(chemin("B_LPS.REP"), "ERR0999 ancienne\r\n");
    QFile::setPermissions(chemin("B_LPS.REP"), QFileDevice::ReadOwner);
    EXPECT_FALSE(EcrireReponse(ctx.requete, ctx.horloge, {QStringLiteral("ERR0000")}));
    EXPECT_EQ(lireOctets(chemin("B_LPS.REP")), "ERR0999 ancienne\r\n");
    EXPECT_EQ(ctx.requete.StatutReponse, QStringLiteral("ERR0000"));
    EXPECT_FALSE(ctx.requete.ReponseEcrite);

    ctx.requete.RepEchange = dossier.filePath(QStringLiteral("manque/"));
    EXPECT_FALSE(EcrireReponse(ctx.requete, ctx.horloge, {QStringLiteral("ERR0000")}));
    EXPECT_FALSE(ctx.requete.ReponseEcrite);
}

// A list that the table left empty (INI with no readable parameter) is an
// empty file, not a missing one.
TEST_F(Reponse, UneListeVideDonneUnFichierVide) {
    ASSERT_TRUE(EcrireReponse(ctx.requete, ctx.horloge, {}, QStringLiteral("B_INI.REP")));
    EXPECT_TRUE(QFile::exists(chemin("B_INI.REP")));
    EXPECT_EQ(lireOctets(chemin("B_INI.REP")), QByteArray());
    EXPECT_EQ(ctx.requete.StatutReponse, QString());
}

// The refused set-up of a professional without card answers one line with
// no line end, as the old program did.
TEST_F(Reponse, UneReponseSansFinDeDerniereLigne) {
    ASSERT_TRUE(EcrireReponse(ctx.requete, {QStringLiteral("ERR0999  Erreur de paramètres")},
                              QStringLiteral("B_VIT.REP"), FinDerniereLigne::Sans));
    EXPECT_EQ(lireOctets(chemin("B_VIT.REP")), "ERR0999  Erreur de param\xe8tres");
    ASSERT_TRUE(EcrireReponse(ctx.requete, {QStringLiteral("ERR0000"), QStringLiteral("1")},
                              QStringLiteral("B_VIT.REP"), FinDerniereLigne::Sans));
    EXPECT_EQ(lireOctets(chemin("B_VIT.REP")), "ERR0000\r\n1");
}

} // namespace

// Once the dispatcher asks for it, a success answer waits for the end
// step's commit: the failure written first stays until then, a later
// answer to the same file replaces the one held, and the held ones are
// written by the end step.
TEST_F(Reponse, LeSuccesAttendLaDerniereValidation) {
    ctx.requete.CodeCommande = QStringLiteral("NOE");
    ASSERT_TRUE(EcrireReponse(ctx.requete, ctx.horloge, {QStringLiteral("ERR0999 interrompu")}));
    // Without the dispatcher's request: written at once.
    ASSERT_TRUE(EcrireReponseApresValidation(ctx.requete, ctx.horloge, {QStringLiteral("ERR0000 Fin")}, {}));
    EXPECT_EQ(lireOctets(chemin("B_NOE.REP")), "ERR0000 Fin\r\n");

    ctx.requete.SuccesApresDerniereValidation = true;
    ASSERT_TRUE(EcrireReponse(ctx.requete, ctx.horloge, {QStringLiteral("ERR0999 interrompu")}));
    ASSERT_TRUE(EcrireReponseApresValidation(ctx.requete, ctx.horloge, {QStringLiteral("ERR0000 Fin")}, {}));
    EXPECT_EQ(lireOctets(chemin("B_NOE.REP")), "ERR0999 interrompu\r\n");
    EXPECT_EQ(ctx.requete.StatutReponse, QStringLiteral("ERR0000 Fin"));
    ASSERT_TRUE(EcrireReponseApresValidation(ctx.requete, ctx.horloge, {QStringLiteral("ERR0000 Rapport")},
                                             QStringLiteral("B_XMD.REP")));
    EXPECT_FALSE(QFile::exists(chemin("B_XMD.REP")));
    EXPECT_TRUE(PublierReponsesDifferees(ctx.requete, ctx.horloge));
    EXPECT_EQ(lireOctets(chemin("B_NOE.REP")), "ERR0000 Fin\r\n");
    EXPECT_EQ(lireOctets(chemin("B_XMD.REP")), "ERR0000 Rapport\r\n");
    EXPECT_TRUE(ctx.requete.ReponsesDifferees.isEmpty());

    // A failure told after the success held: the failure is the answer.
    ASSERT_TRUE(EcrireReponseApresValidation(ctx.requete, ctx.horloge, {QStringLiteral("ERR0000 Fin")}, {}));
    ASSERT_TRUE(EcrireReponse(ctx.requete, ctx.horloge, {QStringLiteral("ERR0999 refus")}));
    EXPECT_TRUE(PublierReponsesDifferees(ctx.requete, ctx.horloge));
    EXPECT_EQ(lireOctets(chemin("B_NOE.REP")), "ERR0999 refus\r\n");
}
