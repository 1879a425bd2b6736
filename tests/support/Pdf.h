#pragma once
// What a printed page holds as pdftotext and pdffonts read it: its words
// with their boxes, and its fonts.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace test {

// A word and its box in points, from the page's top left corner.
struct MotPdf {
    QString texte;
    double gauche = 0, haut = 0, droite = 0, bas = 0;
};

// The words of the first page, top to bottom then left to right.
QList<MotPdf> motsPdf(const QByteArray& pdf);
// The names of the fonts the document embeds, one per line of pdffonts.
QString policesPdf(const QByteArray& pdf);

} // namespace test
