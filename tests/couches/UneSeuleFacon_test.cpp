// One way to read a date: through foundation/Dates (LireDateTexte,
// LireDateLibre, LireDateAuFormat...), never Qt's format parser called
// directly from the layers above, so that each writing is read one way.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Files still to move over; this list only shrinks.
const QStringList kPasEncore = {};

} // namespace

TEST(UneSeuleFacon, LesDatesSeLisentParFoundationDates) {
    static const QRegularExpression directe(QStringLiteral(R"re(\bQDate(Time)?::fromString\b)re"));
    const QString racine = QStringLiteral(CARVONEL_SOURCE_DIR "/src");
    QStringList fautes, encore;
    QDirIterator it(racine, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        const QString relatif = chemin.mid(racine.size() + 1);
        if (relatif.startsWith(QStringLiteral("foundation/"))) continue;
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly)) continue;
        if (!QString::fromUtf8(f.readAll()).contains(directe)) continue;
        (kPasEncore.contains(relatif) ? encore : fautes) << relatif;
    }
    EXPECT_TRUE(fautes.isEmpty()) << "read dates through foundation/Dates.h:\n"
                                  << fautes.join(u'\n').toStdString();
    for (const QString& f : kPasEncore)
        EXPECT_TRUE(encore.contains(f))
            << f.toStdString() << " reads no date directly now: strike it from kPasEncore";
}
