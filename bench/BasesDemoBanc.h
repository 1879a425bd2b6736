#pragma once
// What the benchmarks of a window over the demonstration bases share: the
// bases copied into a folder of their own and made writable, the local base
// opened (it serves as the group base too), the exchange and group folders
// set to that folder, the clock fixed at 31/03/2026 10:00 and the dialogs
// scripted; and the offscreen application the window needs. Each benchmark
// then fills the bases with its own rows.
#include "common/ContexteExecution.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/DialoguesScriptes.h"
#include "receipts/BaseRecettes.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace banc {

// The bases copied beside the local one.
enum Copie : unsigned { AvecDictionnaire = 1, AvecRecettes = 2 };

struct BasesDemo {
    QTemporaryDir dir;
    ContexteExecution ctx;
    // False when a copy or an opening failed: the benchmark skips.
    bool pretes = false;

    explicit BasesDemo(unsigned copies = 0) {
        QStringList fichiers = {QStringLiteral("v_data3.mdb")};
        if (copies & AvecDictionnaire) fichiers << QStringLiteral("v_dico3.mdb");
        if (copies & AvecRecettes) fichiers << kFichierBaseRecettes;
        for (const QString& f : fichiers) {
            if (!QFile::copy(QStringLiteral(CARVONEL_PROGDIR "/") + f, chemin(f))) return;
            QFile::setPermissions(chemin(f), QFile::ReadOwner | QFile::WriteOwner);
        }
        db::BasesOuvertes& b = ctx.bases;
        if (b.espace.ouvrir(chemin(fichiers.at(0)), QStringLiteral("main"), b.BaseLocale).echec()) return;
        if ((copies & AvecDictionnaire) &&
            b.espace.ouvrir(chemin(QStringLiteral("v_dico3.mdb")), QStringLiteral("dico"), b.BaseDico)
                .echec())
            return;
        b.BaseGroupe = b.BaseLocale;
        ctx.requete.RepEchange = dir.path() + u'/';
        ctx.requete.RepBaseGroupe = ctx.requete.RepEchange;
        ctx.horloge.fixer(QDateTime(QDate(2026, 3, 31), QTime(10, 0)));
        ctx.dialogues = std::make_shared<dialogues::DialoguesScriptes>();
        pretes = true;
    }

    QString chemin(const QString& nom) const { return dir.filePath(nom); }
    dialogues::DialoguesScriptes& scripts() {
        return static_cast<dialogues::DialoguesScriptes&>(*ctx.dialogues);
    }
};

inline QApplication& ApplicationHorsEcran() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nom[] = "bench";
    static char* argv[] = {nom, nullptr};
    static QApplication app(argc, argv);
    return app;
}

} // namespace banc
