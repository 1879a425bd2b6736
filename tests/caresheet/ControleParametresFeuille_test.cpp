// The check of B_SFC.PAR made before the sheet is read: it cuts the file
// into lines as the reading does, whatever the line ends, so that the
// bounds and the cotation it checks are those the sheet is made of.
#include "caresheet/ParametresFeuille.h"
#include "support/TexteQt.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ControleParametresFeuille, LesLignesSontCellesDeLaLecture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString chemin = dir.filePath(QStringLiteral("B_SFC.PAR"));
    const QString zero = QStringLiteral("quantité nulle ou illisible QT0 dans la cotation pré-codée");
    const QStringList plafond(kLignesParametresFeuilleMax, QStringLiteral("ENT"));
    const QStringList auDela(kLignesParametresFeuilleMax + 1, QStringLiteral("ENT"));
    struct Cas {
        const char* nom;
        QStringList lignes;
        QString fin; // the line end written after each line
        std::optional<QString> refus;
    };
    const Cas cas[] = {
        {"CR LF", {"000000001", "QT0@C", "1"}, "\r\n", zero},
        {"LF seul", {"000000001", "QT0@C", "1"}, "\n", zero},
        // A CR alone ends a line for the reading: the cotation is line 2.
        {"CR seul", {"000000001", "QT0@C", "1"}, "\r", zero},
        {"CR seul, cotation facturable", {"000000001", "C@QT2@V", "1"}, "\r", std::nullopt},
        {"plafond, CR LF", plafond, "\r\n", std::nullopt},
        {"au-delà du plafond, CR seul", auDela, "\r",
         QStringLiteral("B_SFC.PAR de plus de %1 lignes").arg(kLignesParametresFeuilleMax)},
        {"ligne de 255 caractères, LF seul", {QString(kLongueurLigneMax, u'A')}, "\n", std::nullopt},
        {"ligne de 256 caractères, LF seul",
         {QString(kLongueurLigneMax + 1, u'A')},
         "\n",
         QStringLiteral("ligne 1 de B_SFC.PAR de plus de %1 caractères").arg(kLongueurLigneMax)},
        {"lignes courtes séparées par CR seul",
         {QString(200, u'A'), QStringLiteral("C"), QString(200, u'B')},
         "\r",
         std::nullopt},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((c.lignes.join(c.fin) + c.fin).toLatin1());
        f.close();
        EXPECT_EQ(ControlerParametresFeuille(chemin), c.refus);
    }
}

} // namespace
