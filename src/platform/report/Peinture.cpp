#include "platform/report/Peinture.h"

#include "platform/sys/FichierNeuf.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>
#include <utility>

namespace etats {

namespace {

QFont fontDe(const Police& p) {
    QFont f(p.famille);
    f.setPointSizeF(p.taille > 0 ? p.taille : 9);
    f.setBold(p.gras);
    f.setItalic(p.italique);
    // Same glyph widths on screen, picture and paper.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QRectF enPixels(const QRectF& r, double k) {
    return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
}

QPen trait(double epaisseurMm, double k) {
    QPen pen(Qt::black);
    pen.setWidthF(std::max(epaisseurMm * k, 1.0));
    return pen;
}

bool memePolice(const Police& a, const Police& b) {
    return a.famille == b.famille && a.taille == b.taille && a.gras == b.gras && a.italique == b.italique;
}

// A text of one line that fits its width with room to spare is drawn as it
// is; only the others are laid out as word-wrapped text, which costs more.
// The room left covers any difference between the measure and the layout,
// so that a text wraps exactly where it did.
bool tientSurUneLigne(const QFontMetricsF& m, const QString& texte, double largeur) {
    if (texte.contains(u'\n') || texte.contains(u'\r') || texte.contains(u'\t')) return false;
    const double marge = largeur - 2;
    // Most cells are short: no glyph is wider than the widest one.
    if (double(texte.size()) * m.maxWidth() <= marge) return true;
    return m.horizontalAdvance(texte) <= marge;
}

} // namespace

QPageLayout miseEnPage(const Document& d) {
    const bool paysage = d.orientation == Orientation::Paysage;
    const QSizeF portrait = paysage ? d.taille.transposed() : d.taille;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       paysage ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

void peindrePage(QPainter& p, const Page& page, double k) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // The font of the texts met last: a page's texts share a few fonts.
    std::optional<Police> police;
    std::optional<QFontMetricsF> mesure;
    for (const Objet& o : page.objets) {
        const QRectF r = enPixels(o.zone, k);
        switch (o.sorte) {
        case Element::Sorte::Ligne:
            p.setPen(trait(o.epaisseur, k));
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case Element::Sorte::Cadre:
            p.setPen(o.epaisseur > 0 ? trait(o.epaisseur, k) : QPen(Qt::NoPen));
            p.setBrush(o.fond ? QBrush(*o.fond) : QBrush(Qt::NoBrush));
            p.drawRect(r);
            p.setBrush(Qt::NoBrush);
            break;
        case Element::Sorte::Texte: {
            if (o.fond) p.fillRect(r, *o.fond);
            if (o.encadre) {
                p.setPen(trait(o.epaisseur, k));
                p.drawRect(r);
            }
            p.setPen(Qt::black);
            if (!police || !memePolice(*police, o.police)) {
                police = o.police;
                const QFont f = fontDe(o.police);
                p.setFont(f);
                mesure.emplace(f, p.device());
            }
            // A framed text keeps its words off the frame.
            const double retrait = o.encadre ? 0.8 * k : 0;
            const QRectF zone = r.adjusted(retrait, 0, -retrait, 0);
            int drapeaux = Qt::AlignVCenter;
            if (!tientSurUneLigne(*mesure, o.texte, zone.width())) drapeaux |= Qt::TextWordWrap;
            drapeaux |= o.alignement == Alignement::Droite   ? Qt::AlignRight
                        : o.alignement == Alignement::Centre ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
            p.drawText(zone, drapeaux, o.texte);
            break;
        }
        }
    }
    p.restore();
}

struct PdfParPages::Etat {
    // The document is written into a new file beside its name, put in
    // place whole when it is done: never through a link planted at the
    // name, never over an earlier document left half-written.
    fichiers::FichierEnCours nouveau;
    QFile fichier;
    QString chemin;
    std::unique_ptr<QPdfWriter> w;
    QPainter p;
    int pages = 0;
};

PdfParPages::PdfParPages() : m_e(std::make_unique<Etat>()) {}
PdfParPages::~PdfParPages() {
    if (m_e->p.isActive()) m_e->p.end();
    m_e->w.reset();
    m_e->fichier.close();
}

bool PdfParPages::ouvrir(const QString& chemin, const QString& titre, const QPageLayout& page,
                         QString* erreur) {
    m_e->chemin = chemin;
    const int fd = fichiers::OuvrirFichierNeuf(chemin, m_e->nouveau, 0640);
    if (fd < 0) {
        if (erreur) *erreur = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!m_e->fichier.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (erreur) *erreur = m_e->fichier.errorString();
        return false;
    }
    m_e->w = std::make_unique<QPdfWriter>(&m_e->fichier);
    m_e->w->setTitle(titre);
    m_e->w->setCreator(QStringLiteral("Carvonel"));
    m_e->w->setResolution(600);
    m_e->w->setPageLayout(page);
    if (!m_e->p.begin(m_e->w.get())) {
        if (erreur) *erreur = QStringLiteral("le document PDF ne peut pas être commencé");
        return false;
    }
    return true;
}

void PdfParPages::ajouter(const Page& page) {
    if (!m_e->p.isActive()) return;
    if (m_e->pages++ > 0) m_e->w->newPage();
    peindrePage(m_e->p, page, m_e->w->resolution() / 25.4);
}

bool PdfParPages::fermer(QString* erreur) {
    if (m_e->p.isActive()) m_e->p.end();
    m_e->w.reset();
    QFile& f = m_e->fichier;
    if (f.error() != QFileDevice::NoError || !f.flush()) {
        if (erreur) *erreur = f.errorString();
        f.close();
        return false;
    }
    f.close();
    if (!fichiers::PublierFichierNeuf(m_e->nouveau)) {
        if (erreur)
            *erreur = QStringLiteral("son nom est pris par un dossier ou le dossier a refusé l'écriture");
        return false;
    }
    return true;
}

bool ecrirePdf(const Document& d, const QString& chemin, const QString& titre, QString* erreur) {
    PdfParPages pdf;
    if (!pdf.ouvrir(chemin, titre, miseEnPage(d), erreur)) return false;
    for (const Page& page : d.pages)
        pdf.ajouter(page);
    return pdf.fermer(erreur);
}

QImage imagePage(const Document& d, int index, int dpi) {
    const double k = dpi / 25.4;
    QImage image(QSize(qRound(d.taille.width() * k), qRound(d.taille.height() * k)), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    if (index < 0 || index >= d.pages.size()) return image;
    QPainter p(&image);
    peindrePage(p, d.pages[index], k);
    return image;
}

} // namespace etats
