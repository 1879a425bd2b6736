// No amount or rate goes through a floating number: the value types have
// none, and numbers are read from texts through the readings of Nombres.h,
// never through a local floating conversion. The base engine keeps its
// floating-number fields (plain numbers of the old bases) and the dialog
// layer its font sizes.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The code of a source file without its comments and string literals.
QString codeSansCommentaires(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString t = QString::fromUtf8(f.readAll());
    static const QRegularExpression commentaires(QStringLiteral(R"(//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*")"),
                                                 QRegularExpression::DotMatchesEverythingOption);
    return t.replace(commentaires, QStringLiteral(" "));
}

QStringList sources(const QString& dossier) {
    QStringList l;
    QDirIterator it(QStringLiteral(CARVONEL_SOURCE_DIR "/src/") + dossier,
                    {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        l << it.next();
    l.sort();
    return l;
}

TEST(SansFlottant, LesTypesDeValeurNEnOntAucun) {
    static const QRegularExpression flottant(QStringLiteral(R"(\b(double|float|long double|qreal)\b)"));
    const QStringList fichiers = sources(QStringLiteral("foundation"));
    ASSERT_FALSE(fichiers.isEmpty());
    for (const QString& f : fichiers)
        EXPECT_FALSE(codeSansCommentaires(f).contains(flottant)) << f.toStdString();
}

TEST(SansFlottant, AucuneConversionFlottanteLocaleDesTextes) {
    static const QRegularExpression conversion(
        QStringLiteral(R"(\b(toDouble|toFloat|stod|stof|strtod|atof)\s*\()"));
    const QStringList fichiers = sources(QString());
    ASSERT_FALSE(fichiers.isEmpty());
    for (const QString& f : fichiers) {
        if (f.contains(QStringLiteral("/src/platform/"))) continue;
        EXPECT_FALSE(codeSansCommentaires(f).contains(conversion)) << f.toStdString();
    }
}

} // namespace
