#include "platform/report/Peinture.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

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
            p.setFont(fontDe(o.police));
            int drapeaux = Qt::TextWordWrap | Qt::AlignVCenter;
            drapeaux |= o.alignement == Alignement::Droite   ? Qt::AlignRight
                        : o.alignement == Alignement::Centre ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
            // A framed text keeps its words off the frame.
            const double retrait = o.encadre ? 0.8 * k : 0;
            p.drawText(r.adjusted(retrait, 0, -retrait, 0), drapeaux, o.texte);
            break;
        }
        }
    }
    p.restore();
}

bool ecrirePdf(const Document& d, const QString& chemin, const QString& titre, QString* erreur) {
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (erreur) *erreur = fichier.errorString();
        return false;
    }
    {
        QPdfWriter w(&fichier);
        w.setTitle(titre);
        w.setCreator(QStringLiteral("Carvonel"));
        w.setResolution(600);
        w.setPageLayout(miseEnPage(d));
        QPainter p;
        if (!p.begin(&w)) {
            if (erreur) *erreur = QStringLiteral("le document PDF ne peut pas être commencé");
            return false;
        }
        const double k = w.resolution() / 25.4;
        for (qsizetype i = 0; i < d.pages.size(); ++i) {
            if (i > 0) w.newPage();
            peindrePage(p, d.pages[i], k);
        }
        p.end();
    }
    if (fichier.error() != QFileDevice::NoError || !fichier.flush()) {
        if (erreur) *erreur = fichier.errorString();
        fichier.close();
        return false;
    }
    fichier.close();
    return true;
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
