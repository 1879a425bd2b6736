// Whole runs of CBR: whether receipts management is on (never, in this
// system) and whether a card terminal is configured, answered in B_CBR.REP
// without a window and without opening the receipts base.
#include "ExecutionCarvonel.h"
#include "platform/db/VerrouUtilisation.h"
#include "support/BaseTemporaire.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QByteArray kSansTerminal = "ERR0000\r\nN\r\nN\r\n";
const QByteArray kAvecTerminal = "ERR0000\r\nN\r\nO\r\n";

void sansParametre55(const ExecutionCarvonel& run) {
    QString message;
    ASSERT_TRUE(test::creerBase(run.cheminEchange(QStringLiteral("v_data3.mdb")),
                                {QStringLiteral("DELETE FROM PARAMETRES WHERE Code = 55")}, &message))
        << message.toStdString();
}

void executerCBR(ExecutionCarvonel& run, const QByteArray& attendu, const char* cas) {
    // An older, longer answer is replaced, never appended to.
    ASSERT_TRUE(run.ecrireFichier(QStringLiteral("B_CBR.REP"), "ERR0999 ancienne reponse plus longue\r\n"));
    ASSERT_EQ(run.executer(QStringLiteral("CBR@") + run.echange()), 0)
        << cas << run.sortieErreur().toStdString();
    EXPECT_EQ(run.fichier(QStringLiteral("B_CBR.REP")), attendu) << cas;
    EXPECT_TRUE(run.journal().isEmpty()) << cas << run.journal().join(u'\n').toStdString();
}

TEST(ReponseCBR, TerminalSelonLeParametre55SansOuvrirLaBaseDesRecettes) {
    ExecutionCarvonel run;
    // A receipts base beside the group base (here the exchange directory),
    // which the command leaves alone.
    const QString recettes = run.cheminEchange(QStringLiteral("V_CTA3.MDB"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CARVONEL_PROGDIR "/V_CTA3.MDB"), recettes));
    const QByteArray avant = run.fichier(QStringLiteral("V_CTA3.MDB"));

    sansParametre55(run);
    executerCBR(run, kSansTerminal, "absent");
    const struct {
        const char* valeur;
        const QByteArray& reponse;
    } cas[] = {{"1", kAvecTerminal},
               {"2", kAvecTerminal},
               {"abc", kSansTerminal},
               {"", kSansTerminal},
               {"0", kSansTerminal}};
    for (const auto& c : cas) {
        run.ecrireParametre(55, QString::fromUtf8(c.valeur));
        executerCBR(run, c.reponse, c.valeur);
    }
    EXPECT_EQ(run.fichier(QStringLiteral("V_CTA3.MDB")), avant);
    // Every opening of a base leaves its lock file beside it: none here.
    EXPECT_FALSE(QFile::exists(db::VerrouUtilisation::cheminVerrou(recettes)));
    EXPECT_TRUE(
        QFile::exists(db::VerrouUtilisation::cheminVerrou(run.cheminEchange(QStringLiteral("v_data3.mdb")))));

    // Without any receipts base: the same answers.
    ASSERT_TRUE(QFile::remove(recettes));
    executerCBR(run, kSansTerminal, "sans base des recettes");
    run.ecrireParametre(55, QStringLiteral("1"));
    executerCBR(run, kAvecTerminal, "sans base des recettes, terminal");
    EXPECT_FALSE(QFile::exists(recettes));
}

} // namespace
