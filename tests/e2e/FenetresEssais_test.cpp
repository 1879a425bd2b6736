// The test console's frame "Fenêtres sans commande (essais)": each entry
// opens its window from the console only; a host sending its code gets the
// answer of any code the command table does not hold.
#include "ExecutionCarvonel.h"
#include "startup/TableCommandes.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(FenetresEssais, UnHoteNeLanceAucuneEntree) {
    ExecutionCarvonel run;
    for (const EntreeEssai& e : EntreesEssai()) {
        const QString code = QString::fromLatin1(e.ligne.code);
        SCOPED_TRACE(code.toStdString());
        const qsizetype avant = run.journal().size();
        ASSERT_EQ(run.executer(code + u'@' + run.echange()), 2) << run.sortieErreur().toStdString();
        EXPECT_EQ(run.journal().mid(avant), QStringList{QStringLiteral("Message\tCarvonel\tFonction «") +
                                                        code + QStringLiteral("» non supportée.\tOK")});
        EXPECT_TRUE(QDir(run.echange()).entryList({QStringLiteral("B_*")}).isEmpty());
    }
}

// BRM from the console: the remittance slip window, closed by its button.
TEST(FenetresEssais, LaConsoleOuvreLeBordereauDeRemise) {
    ExecutionCarvonel run;
    ASSERT_TRUE(run.installerBaseRecettes());
    ASSERT_EQ(run.executerEntree(QStringLiteral("BRM"), {QStringLiteral("btFermer")}), 0)
        << run.journal().join(u'\n').toStdString();
    const QStringList journal = run.journal();
    ASSERT_EQ(journal.size(), 2) << journal.join(u'\n').toStdString();
    EXPECT_TRUE(journal.at(0).contains(QStringLiteral("\tF_QUORIN\t"))) << journal.at(0).toStdString();
    EXPECT_TRUE(
        journal.at(1).startsWith(QStringLiteral("Fenetre\tBordereaux de remise en banque\tBordRemise\t")))
        << journal.at(1).toStdString();
}
