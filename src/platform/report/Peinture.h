#pragma once
// Drawing a laid-out report: one routine paints a page on any device (PDF
// file, printer of the preview, picture), so every output shows the same.
#include "platform/report/Document.h"

#include <QImage>

#include <QPageLayout>

class QPainter;

namespace etats {

// The page of the document, margins none: the layout places everything.
QPageLayout miseEnPage(const Document& d);

// Paints the page; `pxParMm` is the device's resolution in pixels per
// millimetre (fonts follow the device's own resolution).
void peindrePage(QPainter& p, const Page& page, double pxParMm);

// The whole document as a PDF file; false with the reason when the file
// cannot be written.
bool ecrirePdf(const Document& d, const QString& chemin, const QString& titre, QString* erreur);

// One page as a picture at that resolution (white background).
QImage imagePage(const Document& d, int index, int dpi = 150);

} // namespace etats
