#pragma once
// Drawing a laid-out report: one routine paints a page on any device (PDF
// file, printer of the preview, picture), so every output shows the same.
#include "platform/report/Document.h"

#include <QImage>

#include <QPageLayout>
#include <memory>

class QPainter;

namespace etats {

// The page of the document, margins none: the layout places everything.
QPageLayout miseEnPage(const Document& d);

// Paints the page; `pxParMm` is the device's resolution in pixels per
// millimetre (fonts follow the device's own resolution).
void peindrePage(QPainter& p, const Page& page, double pxParMm);

// A PDF file painted a page at a time, so that no more than one page is
// held: ouvrir, then each page, then fermer (false with the reason when the
// file cannot be written).
class PdfParPages {
public:
    PdfParPages();
    ~PdfParPages();
    PdfParPages(const PdfParPages&) = delete;
    PdfParPages& operator=(const PdfParPages&) = delete;
    bool ouvrir(const QString& chemin, const QString& titre, const QPageLayout& page, QString* erreur);
    void ajouter(const Page& page);
    bool fermer(QString* erreur);

private:
    struct Etat;
    std::unique_ptr<Etat> m_e;
};

// The whole document as a PDF file; false with the reason when the file
// cannot be written.
bool ecrirePdf(const Document& d, const QString& chemin, const QString& titre, QString* erreur);

// One page as a picture at that resolution (white background).
QImage imagePage(const Document& d, int index, int dpi = 150);

} // namespace etats
