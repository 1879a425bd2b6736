// The print-support module: what the program asks of Qt's printing, behind
// the table of platform/impression/Module.h.
#include "platform/impression/Module.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <algorithm>

namespace {

using dialogues::ChoixImprimante;

// Ties a printer to the preview widget that paints through it: the widget asks for pages, the
// caller's Peintre draws them, and changement hears of each new preview.
class VueQt final : public impression::VueApercu {
public:
    VueQt(QWidget* parent, const QPageLayout* miseEnPage, impression::Peintre peindre,
          std::function<void()> changement)
        : m_imprimante(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
        // The pages are painted for the screen only: this printer never prints.
        m_imprimante->setOutputFormat(QPrinter::PdfFormat);
        m_imprimante->setFullPage(true);
        if (miseEnPage) m_imprimante->setPageLayout(*miseEnPage);
        m_vue = new QPrintPreviewWidget(m_imprimante.get(), parent);
        m_vue->setObjectName(QStringLiteral("vue"));
        // The Peintre is kept in the connection because each refresh of the preview asks for the
        // pages again; m_vue as context ends the connection with the widget.
        QObject::connect(m_vue, &QPrintPreviewWidget::paintRequested, m_vue,
                         [peindre = std::move(peindre)](QPrinter* imprimante) {
                             if (peindre) peindre(*imprimante, imprimante->resolution());
                         });
        if (changement)
            QObject::connect(m_vue, &QPrintPreviewWidget::previewChanged, m_vue, std::move(changement));
    }
    // The widget goes first: it paints through the printer.
    ~VueQt() override { delete m_vue; }

    QWidget* widget() override { return m_vue; }
    int pageCourante() const override { return m_vue->currentPage(); }
    int nombrePages() const override { return m_vue->pageCount(); }
    void allerPage(int page) override { m_vue->setCurrentPage(page); }
    void pageEntiere() override { m_vue->fitInView(); }
    void largeurPage() override { m_vue->fitToWidth(); }
    void zoom(double facteur) override { m_vue->setZoomFactor(facteur); }
    void actualiser() override { m_vue->updatePreview(); }

private:
    std::unique_ptr<QPrinter> m_imprimante;
    // Also a child of parent, which deletes its children: the view has to go before parent, or the
    // destructor would delete the widget a second time.
    QPrintPreviewWidget* m_vue = nullptr;
};

impression::VueApercu* nouvelleVue(QWidget* parent, const QPageLayout* miseEnPage,
                                   impression::Peintre peindre, std::function<void()> changement) {
    return new VueQt(parent, miseEnPage, std::move(peindre), std::move(changement));
}

// Copies c into a printer, runs the dialog on it and reads the printer back into a copy of c, so
// the other fields return as given; cancelling gives nullopt.
std::optional<ChoixImprimante> choisirImprimante(QWidget* parent, const ChoixImprimante& c) {
    QPrinter printer;
    if (!c.nom.isEmpty()) printer.setPrinterName(c.nom);
    printer.setCopyCount(c.copies > 0 ? c.copies : 1);
    printer.setPageOrientation(c.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog d(&printer, parent);
    d.setWindowTitle(c.titre);
    // Bounds of zero or less count as not given: 0 and 0 become 1 to 9999.
    const int min = c.min > 0 ? c.min : 1;
    const int max = c.max > 0 ? c.max : 9999;
    d.setMinMax(min, max);
    if (c.dePage > 0 && c.aPage > 0) printer.setFromTo(c.dePage, c.aPage);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    ChoixImprimante r = c;
    r.nom = printer.printerName();
    r.copies = printer.copyCount();
    r.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    r.pagesChoisies = printer.printRange() == QPrinter::PageRange;
    // Without a page range, dePage and aPage keep the caller's values, so pagesChoisies has to be
    // read first.
    if (r.pagesChoisies) {
        r.dePage = printer.fromPage();
        r.aPage = printer.toPage();
    }
    r.parDefaut = r.nom == QPrinterInfo::defaultPrinterName();
    return r;
}

bool imprimerLignes(const QStringList& lignes) {
    QPrinter imprimante;
    QPainter p;
    if (!p.begin(&imprimante)) return false;
    const QFontMetrics fm(p.font());
    const int largeur = p.viewport().width();
    int y = fm.ascent();
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        // Tested before drawing, not after advancing, so a list that ends at the foot of a page
        // ejects no blank one.
        if (y > p.viewport().height()) {
            imprimante.newPage();
            y = fm.ascent();
        }
        // The first line is centred: on a width of 1000, a title 300 wide starts at 500 - 150 =
        // 350. A title wider than the page starts at 0.
        const int x = i == 0 ? std::max(0, largeur / 2 - fm.horizontalAdvance(lignes[i]) / 2) : 0;
        p.drawText(x, y, lignes[i]);
        y += fm.lineSpacing();
    }
    p.end();
    return true;
}

// The printer's font of that name, or the fallback when it has none: a
// font the system lacks resolves to another family.
void choisirPolice(QPainter& p, const impression::PageTexte& page) {
    QFont police(page.police);
    police.setPointSize(page.taille);
    p.setFont(police);
    // fontInfo describes the font actually resolved, where font() would repeat the name asked for;
    // it means something only once setFont has run.
    if (!page.policeRepli.isEmpty() && p.fontInfo().family().compare(page.police, Qt::CaseInsensitive) != 0) {
        QFont repli(page.policeRepli);
        repli.setPointSize(page.tailleRepli);
        p.setFont(repli);
    }
}

bool imprimerPage(const impression::PageTexte& page) {
    QPrinter imprimante(QPrinter::HighResolution);
    if (!page.imprimante.isEmpty()) imprimante.setPrinterName(page.imprimante);
    // The printable area is the printer's own: no margin of Qt's beyond the
    // printer's minimum (the positions are measured from its edge).
    imprimante.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    QPainter p;
    if (!p.begin(&imprimante)) return false;
    choisirPolice(p, page);
    p.setBackgroundMode(Qt::TransparentMode);
    // Read after the font is chosen: the row height and the rows per sheet both follow from it.
    const QFontMetrics fm = p.fontMetrics();
    const double pointsParTwip = imprimante.resolution() / 1440.0;
    const QRect zone = p.viewport();
    const int colonne1 = qRound(page.marge * pointsParTwip);
    // Worked out in twips (1/1440 inch), the unit of decalageMilieu. At 600 dpi a zone of 4800
    // dots is 11520 twips, its middle 5760; an offset of 240 puts the second column at 6000 twips,
    // or 2500 dots.
    const int milieu = qRound(zone.width() / pointsParTwip / 2.0);
    const int colonne2 = qRound((milieu + page.decalageMilieu) * pointsParTwip);
    const int hauteurLigne = std::max(1, fm.lineSpacing());
    // A partial row at the foot is not counted; the minimum of 1 keeps the divisions by this value
    // defined.
    const int rangsParPage = std::max(1, zone.height() / hauteurLigne);
    QList<impression::PageTexte::Texte> textes = page.textes;
    // Sheets can only move forward, so the texts must come in row order; a stable sort keeps the
    // given order within a row.
    std::stable_sort(textes.begin(), textes.end(),
                     [](const auto& a, const auto& b) { return a.rang < b.rang; });
    int feuille = 0;
    for (const auto& t : textes) {
        // With 60 rows a sheet, rang 130 falls on sheet 2, counted from 0, at row 10; skipped
        // sheets come out blank.
        while (feuille < t.rang / rangsParPage) {
            imprimante.newPage();
            ++feuille;
        }
        const int y = (t.rang % rangsParPage) * hauteurLigne + fm.ascent();
        p.drawText(t.colonne == 0 ? colonne1 : colonne2, y, t.texte);
    }
    return p.end();
}

} // namespace

// Looked up by its unmangled name. The entries are matched to the table's fields by position, so
// their order must follow the struct.
extern "C" __attribute__((visibility("default"))) const impression::TableImpressionQt*
carvonel_services_impression() {
    static const impression::TableImpressionQt services{impression::kVersionTableImpressionQt, &nouvelleVue,
                                                        &choisirImprimante, &imprimerLignes, &imprimerPage};
    return &services;
}
