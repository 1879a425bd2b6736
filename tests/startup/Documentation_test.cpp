// The reference in docs/ names every command, console entry, environment
// variable and PARAMETRES code the program has: a new one without its row
// there fails here, so that the documentation cannot fall behind.
#include "settings/Parametrage.h"
#include "startup/TableCommandes.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

const QString kSource = QStringLiteral(CARVONEL_SOURCE_DIR "/");

QString lire(const QString& chemin) {
    QFile f(kSource + chemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The first cell of each table row: "| `SFC`, `SFI` | …" gives "`SFC`, `SFI`".
QStringList premieresCellules(const QString& texte) {
    QStringList cellules;
    for (const QString& ligne : texte.split(u'\n'))
        if (ligne.startsWith(QStringLiteral("| ")) && ligne.count(u'|') >= 3)
            cellules << ligne.section(u'|', 1, 1).trimmed();
    return cellules;
}

bool nommeDansUneCellule(const QStringList& cellules, const QString& nom) {
    for (const QString& c : cellules)
        if (c.contains(u'`' + nom + u'`')) return true;
    return false;
}

TEST(Documentation, ToutesLesCommandesOntLeurLigne) {
    const QStringList cellules = premieresCellules(lire(QStringLiteral("docs/commandes.md")));
    ASSERT_FALSE(cellules.isEmpty());
    for (const LigneTable& ligne : TableCommandes()) {
        const QString code = QString::fromLatin1(ligne.code);
        // The about box (empty code) has its row in words.
        if (code.isEmpty()) continue;
        EXPECT_TRUE(nommeDansUneCellule(cellules, code)) << code.toStdString();
    }
    for (const EntreeEssai& e : EntreesEssai()) {
        const QString code = QString::fromLatin1(e.ligne.code);
        EXPECT_TRUE(nommeDansUneCellule(cellules, code)) << code.toStdString();
    }
}

TEST(Documentation, VariablesEtCodesParametres) {
    const QString doc = lire(QStringLiteral("docs/variables.md"));
    ASSERT_FALSE(doc.isEmpty());
    const QStringList cellules = premieresCellules(doc);

    // Every variable the program, its libraries or the scripts read.
    static const QRegularExpression kLue(QStringLiteral(
        R"re((?:qEnvironmentVariable\w*|getenv|qgetenv|OuvrirBibliothequeDuProgramme)\(\s*"(CARVONEL_[A-Z0-9_]+)")re"));
    static const QRegularExpression kScript(QStringLiteral(R"re(\$\{?(CARVONEL_[A-Z0-9_]+))re"));
    struct Dossier {
        QString nom;
        const QRegularExpression* motif;
    };
    QSet<QString> variables;
    for (const Dossier& d :
         {Dossier{QStringLiteral("src"), &kLue}, Dossier{QStringLiteral("bench"), &kLue},
          Dossier{QStringLiteral("tests"), &kLue}, Dossier{QStringLiteral("scripts"), &kScript}}) {
        QDirIterator it(kSource + d.nom, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString texte = QString::fromUtf8(f.readAll());
            for (const auto& m : d.motif->globalMatch(texte))
                variables << m.captured(1);
        }
    }
    EXPECT_TRUE(variables.contains(QStringLiteral("CARVONEL_WINDOWS_DIR")));
    for (const QString& v : variables)
        EXPECT_TRUE(nommeDansUneCellule(cellules, v)) << v.toStdString();

    // Every code of the PARAMETRES the program names.
    QSet<int> documentes;
    for (const QString& c : cellules)
        for (const QString& n : c.split(u',')) {
            bool ok = false;
            const int code = n.trimmed().toInt(&ok);
            if (ok) documentes << code;
        }
    static const QRegularExpression kCode(QStringLiteral(R"(^\s+\w+ = (\d+),)"),
                                          QRegularExpression::MultilineOption);
    int codes = 0;
    for (const auto& m : kCode.globalMatch(lire(QStringLiteral("src/common/CodesParametres.h")))) {
        ++codes;
        EXPECT_TRUE(documentes.contains(m.captured(1).toInt())) << m.captured(1).toStdString();
    }
    EXPECT_GT(codes, 50);
}

// The page of the windows a host meets names each window and control as the
// program does, and PAR's network list with its labels: a host's script
// written from it drives the program.
TEST(Documentation, FenetresDuJourNommees) {
    const QString doc = lire(QStringLiteral("docs/dialogues-scriptes.md"));
    const qsizetype debut = doc.indexOf(QStringLiteral("## The windows of a host's day"));
    ASSERT_GE(debut, 0);
    const QString section =
        doc.mid(debut, doc.indexOf(QStringLiteral("\nOther system services"), debut) - debut);

    // Every string the program's sources hold, as written there.
    QSet<QString> chaines;
    static const QRegularExpression kChaine(QStringLiteral(R"re("([A-Za-z_][A-Za-z0-9_]*)")re"));
    QDirIterator it(kSource + QStringLiteral("src"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const auto& m : kChaine.globalMatch(QString::fromUtf8(f.readAll())))
            chaines << m.captured(1);
    }
    static const QRegularExpression kNom(QStringLiteral(R"(`([A-Za-z_][A-Za-z0-9_]*)`)"));
    int noms = 0;
    for (const QString& ligne : section.split(u'\n')) {
        if (!ligne.startsWith(QStringLiteral("| `"))) continue;
        // The window and the names a script gives: the first two cells.
        const QString cellules = ligne.section(u'|', 1, 2);
        for (const auto& m : kNom.globalMatch(cellules)) {
            ++noms;
            EXPECT_TRUE(chaines.contains(m.captured(1))) << m.captured(1).toStdString();
        }
    }
    EXPECT_GT(noms, 25);
    for (const Reseau& r : kReseaux)
        EXPECT_TRUE(section.contains(u'`' + QString::fromUtf8(r.libelle) + u'`')) << r.libelle;
}

} // namespace
