// The lower layers take the state they read, never the whole run context:
// a function of foundation, platform or common's logic that takes
// `ContexteExecution&` makes every caller build the context and rebuilds
// with it. Windows (ui/) are command handlers and keep it.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The functions of those layers that still take the whole context, each
// waiting to be narrowed to what it reads. This list only shrinks: a new
// function takes the state it reads (EtatRequete&, db::BasesOuvertes&,
// dialogues::Dialogues&, const Horloge&...).
const QStringList kPasEncoreEtroites = {
    "common/ConfigGalss.h: ModifierGalssIni",           "common/DialoguesCommuns.h: AfficherGroupeInfo",
    "common/DialoguesCommuns.h: AfficherMessageErreur", "common/DialoguesCommuns.h: MontrerAfficheInfos",
    "common/DialoguesCommuns.h: MontrerSaisieInfo",     "common/DialoguesCommuns.h: SaisirDate",
    "common/DialoguesCommuns.h: ValiderSaisieDate",
};

// What hands the context on by design: the registry gives it to the handler
// it calls, and opening a shared window is calling a handler.
const QStringList kPorteursDuContexte = {
    "common/DialoguesCommuns.h: CreerFenetre",
    "common/DialoguesCommuns.h: OuvrirFenetreCommune",
    "common/Gestionnaires.h: creerFenetre",
    "common/Gestionnaires.h: executer",
};

// "fichier: Fonction" for each function declared in a header below `racine`
// whose parameters take the whole context. A std::function or a function
// type (void(ContexteExecution&)) is a hook's type, not a function.
QStringList fonctionsAContexteEntier(const QString& racine, const QStringList& dossiers) {
    static const QRegularExpression commentaires(QStringLiteral(R"re(//[^\n]*|/\*.*?\*/)re"),
                                                 QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression declaration(
        QStringLiteral(R"re(\b([A-Za-z_]\w*)\s*\(([^()]*(?:\([^()]*\)[^()]*)*)\))re"));
    static const QRegularExpression contexte(QStringLiteral(R"re(\bContexteExecution\s*&)re"));
    static const QStringList types = {"void", "bool", "int", "QString", "auto"};
    QStringList trouvees;
    for (const QString& dossier : dossiers) {
        QDirIterator it(racine + u'/' + dossier, {QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString chemin = it.next();
            const QString relatif = chemin.mid(racine.size() + 1);
            if (relatif.contains(QStringLiteral("/ui/"))) continue;
            QFile f(chemin);
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString texte = QString::fromUtf8(f.readAll()).remove(commentaires);
            for (auto m = declaration.globalMatch(texte); m.hasNext();) {
                const QRegularExpressionMatch d = m.next();
                if (!d.captured(2).contains(contexte) || types.contains(d.captured(1))) continue;
                const QString nom = relatif + QStringLiteral(": ") + d.captured(1);
                if (!trouvees.contains(nom)) trouvees << nom;
            }
        }
    }
    trouvees.sort();
    return trouvees;
}

} // namespace

TEST(EtatEtroit, LesCouchesBassesNePrennentPasLeContexteEntier) {
    const QStringList trouvees = fonctionsAContexteEntier(
        QStringLiteral(CARVONEL_SOURCE_DIR "/src"),
        {QStringLiteral("foundation"), QStringLiteral("platform"), QStringLiteral("common")});
    QStringList nouvelles, etroites;
    for (const QString& f : trouvees)
        if (!kPasEncoreEtroites.contains(f) && !kPorteursDuContexte.contains(f)) nouvelles << f;
    for (const QString& f : kPasEncoreEtroites)
        if (!trouvees.contains(f)) etroites << f;
    EXPECT_TRUE(nouvelles.isEmpty()) << "take the state they read, not ContexteExecution&:\n"
                                     << nouvelles.join(u'\n').toStdString();
    EXPECT_TRUE(etroites.isEmpty()) << "narrowed: strike them from kPasEncoreEtroites:\n"
                                    << etroites.join(u'\n').toStdString();
}

// The checker's own case: a function taking the context is found, a hook's
// type and a narrow function are not, nor a window.
TEST(EtatEtroit, UneFonctionAContexteEntierEstTrouvee) {
    QTemporaryDir racine;
    ASSERT_TRUE(QDir(racine.path()).mkpath(QStringLiteral("common/ui")));
    const auto ecrire = [&](const QString& chemin, const QByteArray& texte) {
        QFile f(racine.filePath(chemin));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texte);
    };
    ecrire(QStringLiteral("common/A.h"),
           "#pragma once\n"
           "// Lire(ContexteExecution& ctx) in a comment\n"
           "bool Lire(ContexteExecution& ctx,\n          const QString& cle);\n"
           "QString Narrow(const EtatRequete& requete);\n"
           "struct Crochets { std::function<void(ContexteExecution&)> avant; };\n");
    ecrire(QStringLiteral("common/ui/F.h"), "#pragma once\nint F(ContexteExecution& ctx);\n");
    EXPECT_EQ(fonctionsAContexteEntier(racine.path(), {QStringLiteral("common")}),
              QStringList{QStringLiteral("common/A.h: Lire")});
}
