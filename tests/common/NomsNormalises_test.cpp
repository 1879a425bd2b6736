/*
 * Checks that two name conversions follow settings read from the PARAMETRES table, first without
 * any row and then with both settings present.
 */
#include "common/ContexteExecution.h"
#include "common/NomsNormalises.h"

#include "support/BaseTemporaire.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
std::string s(const QString& t) {
    return t.toStdString();
}
QString u(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

TEST(MajusculesSansAccents, ParametresDuTiretEtDeLaNormalisation) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath("v_data3.mdb");
    ASSERT_TRUE(test::creerBase(
        chemin, {"CREATE TABLE \"PARAMETRES\" (\"Code\" SMALLINT NOT NULL, \"Libelle\" TEXT(255), "
                 "\"Commentaires\" TEXT(80))",
                 "CREATE UNIQUE INDEX \"PARAMETRES.PrimaryKey\" ON \"PARAMETRES\" (\"Code\")"}));
    ContexteExecution ctx;
    ASSERT_TRUE(ctx.bases.espace.ouvrir(chemin, "main", ctx.bases.BaseLocale).ok());
    // No rows: the dash becomes a blank and names stay as typed.
    EXPECT_EQ(s(MajusculesSansAccentsTiret(ctx.bases, u("Île-de-France"))), "ILE DE FRANCE");
    EXPECT_EQ(s(NormaliserSelonParametre(ctx.bases, u("Léa"))), "Léa");
    // The rows are added after the first calls, within the same context. The changed results below
    // therefore also show that the earlier answers are not held: the dash is now kept, and the
    // name goes to capitals without its accent.
    ASSERT_TRUE(
        ctx.bases.BaseLocale.executer("INSERT INTO PARAMETRES (Code, Libelle) VALUES (102, '1'), (59, '-1')")
            .ok());
    EXPECT_EQ(s(MajusculesSansAccentsTiret(ctx.bases, u("Île-de-France"))), "ILE-DE-FRANCE");
    EXPECT_EQ(s(NormaliserSelonParametre(ctx.bases, u("Léa"))), "LEA");
}
