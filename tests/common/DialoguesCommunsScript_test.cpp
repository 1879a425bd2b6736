// The shared dialogs driven by a whole-run script, as the executable runs
// them with CARVONEL_DIALOGUES: the windows' objectNames and captions are
// what a script names.
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/ui/Enregistrement.h"
#include "platform/dialogs/DialoguesFichier.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Writes the script to a file, plays the given calls against it and returns the journal's
// non-empty lines. The temporary directory lives until the return, so both files exist throughout.
QStringList executer(const QByteArray& script, const std::function<void(ContexteExecution&)>& jouer) {
    QTemporaryDir dir;
    const QString s = dir.filePath("script"), j = dir.filePath("journal");
    QFile f(s);
    f.open(QIODevice::WriteOnly);
    f.write(script);
    // Closed explicitly so that buffered bytes reach the disk before the script is read.
    f.close();
    ContexteExecution ctx;
    ctx.dialogues = std::make_shared<dialogues::DialoguesFichier>(s, j);
    EnregistrerCommuns(ctx);
    jouer(ctx);
    // The context is still alive here, so the journal must already have been written out.
    QFile journal(j);
    journal.open(QIODevice::ReadOnly);
    return QString::fromUtf8(journal.readAll()).split(u'\n', Qt::SkipEmptyParts);
}
} // namespace

TEST(DialoguesCommunsScript, SaisieRefuseePuisCorrigee) {
    QString saisi;
    const QStringList journal =
        executer("Text1=  \tOKButton\nOK\nText1=ABC 12\t&OK\n", [&](ContexteExecution& ctx) {
            ChargerSaisieInfo(ctx.communs);
            ctx.communs.saisieInfo.sTitreFen = QStringLiteral("Code prescripteur");
            saisi = MontrerSaisieInfo(ctx.communs);
        });
    EXPECT_EQ(saisi, QStringLiteral("ABC 12"));
    ASSERT_EQ(journal.size(), 3);
    EXPECT_EQ(journal[1],
              QStringLiteral("Message\tCode prescripteur\tVous n'avez saisi aucune information.\tOK"));
}

TEST(DialoguesCommunsScript, DateSaisieParLeScriptEtScriptEpuise) {
    QString date;
    bool ok = true;
    executer("Date_saisie=18/02/2002\tbouton_ok\n", [&](ContexteExecution& ctx) {
        // Stands in for the date reader: 0 accepts, any other value refuses.
        ctx.communs.analyseSaisieDate = [](dialogues::Dialogues&, QString& t, const QString&) {
            return QDate::fromString(t, QStringLiteral("dd/MM/yyyy")).isValid() ? 0 : 1;
        };
        ok = SaisirDate(ctx.communs, {}, date, {}, {}, {}, {});
        EXPECT_EQ(date, QStringLiteral("18/02/2002"));
        // Nothing left in the script: the next window closes as cancelled.
        QString autre = QStringLiteral("01/01/2000");
        EXPECT_FALSE(SaisirDate(ctx.communs, {}, autre, {}, {}, {}, {}));
        EXPECT_EQ(autre, QStringLiteral("01/01/2000"));
    });
    EXPECT_TRUE(ok);
}
