/*
 * Passes the PDF bytes to pdftotext or pdffonts through a temporary file and reads the answer from
 * standard output. Failing to write the file, start the tool or finish within 30 seconds gives an
 * empty result, so an empty list does not by itself prove a blank page.
 */
#include "support/Pdf.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>

namespace test {

namespace {

QString lancer(const QString& programme, QStringList arguments, const QByteArray& pdf) {
    QTemporaryFile f;
    if (!f.open() || f.write(pdf) != pdf.size()) return {};
    // Closing flushes the bytes before the tool opens the file by name; the file itself lasts
    // until f is destroyed.
    f.close();
    arguments << f.fileName() << QStringLiteral("-");
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QList<MotPdf> motsPdf(const QByteArray& pdf) {
    const QString html = lancer(QStringLiteral("pdftotext"),
                                {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                 QStringLiteral("-l"), QStringLiteral("1")},
                                pdf);
    // The box comes first in the captures and the text last, hence captured(5) leading the MotPdf
    // below.
    static const QRegularExpression mot(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<MotPdf> mots;
    for (auto it = mot.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        mots.append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                     m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    std::stable_sort(mots.begin(), mots.end(), [](const MotPdf& a, const MotPdf& b) {
        // Tops within half a point count as one line: 100.0 and 100.3 are ordered by left edge,
        // 100.0 and 100.6 by top.
        return a.haut + 0.5 < b.haut || (std::abs(a.haut - b.haut) <= 0.5 && a.gauche < b.gauche);
    });
    return mots;
}

QString policesPdf(const QByteArray& pdf) {
    QTemporaryFile f;
    if (!f.open() || f.write(pdf) != pdf.size()) return {};
    f.close();
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {f.fileName()});
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace test
