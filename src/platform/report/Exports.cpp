/*
 * Turns a laid-out document into the bytes of another file format and writes them to disk.
 * exporter chooses the writer, leaves PDF to ecrirePdf and gives the bytes of the other formats to
 * EcrireFichierNeuf. Plain text and rich text work line by line from lignesDePage, while CSV, DIF
 * and the workbook go through Grille, which lays those same lines on one set of columns for the
 * whole document. HTML does without lines and places each object at its own coordinates. The
 * writers only read the document and share no changing state.
 */
#include "platform/report/Exports.h"

#include "foundation/Cp1252.h"
#include "foundation/Nombres.h"
#include "platform/report/ClasseurXls.h"
#include "platform/report/Peinture.h"
#include "platform/sys/FichierNeuf.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <map>

namespace etats {

std::optional<FormatExport> formatExport(int code) {
    // The numbers are listed because a plain cast would accept others, such as 1, and give a value
    // exporter has no case for. A new format needs its case both here and there.
    switch (code) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 10:
    case 15:
    case 17:
    case 20:
        return static_cast<FormatExport>(code);
    default:
        return std::nullopt;
    }
}

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// A text on one line.
QString surUneLigne(const QString& t) {
    QString r = t;
    // The pair goes first, so that a Windows line end gives one space and not two.
    r.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    r.replace(u'\n', u' ');
    r.replace(u'\r', u' ');
    return r;
}

// Columns of the tabular exports: one per distinct left edge (to the
// millimetre) over the whole document, so that a field keeps its column
// from page to page.
struct Grille {
    // Keyed by the rounded left edge. The map keeps its keys in ascending order, which is what
    // lets the constructor number the columns from left to right.
    std::map<long, int> colonnes;
    QList<QList<LigneTexte>> pages;

    explicit Grille(const Document& d) {
        for (const Page& p : d.pages) {
            pages << lignesDePage(p);
            // The edges are only collected here, with 0 as a placeholder: a column's number is not
            // known until the last page has been seen.
            for (const LigneTexte& l : pages.last())
                for (const CelluleTexte& c : l.cellules)
                    colonnes.emplace(std::lround(c.x), 0);
        }
        // Edges at 9.8, 10.2 and 50 mm round to 10, 10 and 50, giving columns 0, 0 and 1. Edges at
        // 10.4 and 10.6 round apart and give two columns.
        int i = 0;
        for (auto& [x, indice] : colonnes)
            indice = i++;
    }
    int nombreColonnes() const { return static_cast<int>(colonnes.size()); }
    // at() throws for an unknown edge, so this is only for cells taken from this grid's own pages.
    int colonne(const CelluleTexte& c) const { return colonnes.at(std::lround(c.x)); }

    // Each line as one row of cells; texts meeting in one column are joined.
    template <class Rangee> void parcourir(Rangee rangee) const {
        for (const auto& lignes : pages)
            for (const LigneTexte& l : lignes) {
                // The pointers lead into pages, so a callback must not keep them longer than the
                // Grille lives; a null one marks a column with no text on this line.
                QList<const CelluleTexte*> cellules(nombreColonnes(), nullptr);
                QStringList textes(nombreColonnes());
                for (const CelluleTexte& c : l.cellules) {
                    const int i = colonne(c);
                    if (cellules[i]) textes[i] += u' ';
                    textes[i] += surUneLigne(c.texte);
                    // A joined text no longer equals its last cell's: its value is not used.
                    cellules[i] = &c;
                }
                rangee(textes, cellules, l);
            }
    }
};

bool estNombre(const db::Valeur& v) {
    using S = db::Valeur::Sorte;
    // Both kinds are whole counts that can be written exactly. Values of the other kinds are
    // exported as the text the report shows.
    return v.sorte() == S::Monnaie || v.sorte() == S::Entier;
}

// An amount's exact decimal writing with a point ("1234.5", "-0.25").
QString decimalExact(Montant m) {
    // Works on the absolute value and puts the sign back at the end, since a whole part of 0
    // cannot carry it: -2500 gives 0 and "2500", trimmed to "25", hence "-0.25".
    const qint64 v = m.dixMilliemes();
    const qint64 a = v < 0 ? -v : v;
    QString r = QString::number(a / Montant::kEchelle);
    // The padding keeps the zeros after the point: 10050 leaves a remainder of 50, which must read
    // "0050" to give 1.005 and not 1.5.
    QString fraction = QString::number(a % Montant::kEchelle).rightJustified(4, u'0');
    // A whole amount loses all four zeros, and then no point is written: 30000 gives "3".
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty()) r += u'.' + fraction;
    return (v < 0 ? QStringLiteral("-") : QString()) + r;
}

QString echapperHtml(const QString& t) {
    QString r;
    r.reserve(t.size());
    // Going character by character, the & of an entity just added is not escaped a second time.
    for (QChar c : t) {
        if (c == u'&')
            r += QStringLiteral("&amp;");
        else if (c == u'<')
            r += QStringLiteral("&lt;");
        else if (c == u'>')
            r += QStringLiteral("&gt;");
        else if (c == u'"')
            r += QStringLiteral("&quot;");
        else
            r += c;
    }
    return r;
}

QByteArray echapperRtf(const QString& t) {
    QByteArray r;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        // Backslash and braces are RTF syntax and must be caught before the plain ASCII branch,
        // which would let them through and break the groups.
        if (u == u'\\' || u == u'{' || u == u'}') {
            r += '\\';
            r += static_cast<char>(u);
        } else if (u == u'\n') {
            // The space ends the control word and is swallowed by the reader; without it, the
            // letters that follow would be taken as part of the word.
            r += "\\line ";
        } else if (u == u'\t') {
            r += "\\tab ";
        } else if (u >= 0x20 && u < 0x7F) {
            r += static_cast<char>(u);
        } else if (const unsigned char o = cp1252::octet(c); o >= 0x80) {
            // A character of the declared code page is written as its byte in hexadecimal: é gives
            // \'e9.
            r += "\\'" + QByteArray::number(o, 16).rightJustified(2, '0');
        } else if (u >= 0x20) {
            // RTF takes this number as signed 16-bit, so U+FB01, 64257, is written as -1279. The
            // question mark is what a reader without Unicode shows instead. Control characters
            // that reach this point are dropped.
            r += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
        }
    }
    return r;
}

QString mm(double v) {
    // QString::number writes a point whatever the locale, as CSS and SVG require; a decimal comma
    // would break the coordinates.
    return QString::number(v, 'f', 2);
}

int twips(double millimetres) {
    // There are 1440 twips to the inch and 25.4 mm to the inch: 210 mm gives 11906.
    return static_cast<int>(std::lround(millimetres * 1440 / 25.4));
}

} // namespace

QList<LigneTexte> lignesDePage(const Page& page) {
    QList<const Objet*> textes;
    // Blank texts are left out, so they create neither lines nor columns in the exports built on
    // this. The pointers refer to the page's own objects, which are copied into cells further
    // down.
    for (const Objet& o : page.objets)
        if (o.sorte == Element::Sorte::Texte && !o.texte.trimmed().isEmpty()) textes << &o;
    // A stable sort keeps texts with equal tops in the page's order, so the same page gives the
    // same lines each time.
    std::stable_sort(textes.begin(), textes.end(),
                     [](const Objet* a, const Objet* b) { return a->zone.top() < b->zone.top(); });
    QList<LigneTexte> lignes;
    for (const Objet* o : textes) {
        // The distance is taken from the line's first text, not from the previous one: tops at
        // 10.0, 10.8 and 11.5 give a line with the first two and a new line for the third, 1.5 mm
        // below the start.
        if (lignes.isEmpty() || o->zone.top() - lignes.last().y > 1.0)
            lignes.append(LigneTexte{o->zone.top(), {}});
        lignes.last().cellules.append(
            CelluleTexte{o->texte, o->valeur, o->zone.left(), o->zone.width(), o->alignement, o->police});
    }
    // The cells were added in order of their tops, which can differ slightly within a line, so
    // they still have to be put in order from left to right.
    for (LigneTexte& l : lignes)
        std::stable_sort(l.cellules.begin(), l.cellules.end(),
                         [](const CelluleTexte& a, const CelluleTexte& b) { return a.x < b.x; });
    return lignes;
}

QByteArray texteBrut(const Document& d) {
    // Ten characters to the inch, as a line printer writes.
    constexpr double kColonne = 2.54;
    QByteArray r;
    for (qsizetype p = 0; p < d.pages.size(); ++p) {
        // An empty line separates the pages; no form feed is written.
        if (p > 0) r += kCrLf;
        for (const LigneTexte& l : lignesDePage(d.pages[p])) {
            QString ligne;
            for (const CelluleTexte& c : l.cellules) {
                const QString t = surUneLigne(c.texte).trimmed();
                const double gauche = (c.x - d.margeGauche) / kColonne;
                const double droite = (c.x + c.largeur - d.margeGauche) / kColonne;
                // Columns count from the left margin. With a margin of 10 mm, a cell at 35.4 mm
                // and 25.4 mm wide spans columns 10 to 20; a right-aligned text of 5 characters
                // then starts at column 15, so that its end stays on the cell's right edge.
                long col = std::lround(gauche);
                if (c.alignement == Alignement::Droite)
                    col = std::lround(droite) - t.size();
                else if (c.alignement == Alignement::Centre)
                    col = std::lround((gauche + droite - t.size()) / 2);
                // Leaves at least one space after the text before. A text that would overlap is
                // pushed to the right rather than cut, and one that falls left of the margin
                // starts at column 0.
                const long mini = ligne.isEmpty() ? 0 : ligne.size() + 1;
                col = std::max(col, mini);
                ligne += QString(col - ligne.size(), u' ') + t;
            }
            r += cp1252::encoder(ligne) + kCrLf;
        }
    }
    return r;
}

QByteArray valeursSeparees(const Document& d) {
    QByteArray r;
    // Each row has a field for each column of the grid, empty ones included, so the rows all have
    // the same number of fields. All fields are quoted, numbers too, as the shown text may hold a
    // decimal comma.
    Grille(d).parcourir([&](const QStringList& textes, const QList<const CelluleTexte*>&, const LigneTexte&) {
        QStringList champs;
        for (const QString& t : textes)
            champs << u'"' + QString(t).replace(u'"', QStringLiteral("\"\"")) + u'"';
        r += cp1252::encoder(champs.join(u',')) + kCrLf;
    });
    return r;
}

QByteArray dif(const Document& d) {
    const Grille g(d);
    int lignes = 0;
    // A first walk only counts the rows, because the header gives their number before the data.
    g.parcourir([&](const QStringList&, const QList<const CelluleTexte*>&, const LigneTexte&) { ++lignes; });
    QByteArray r;
    auto ligne = [&](const QString& t) { r += cp1252::encoder(t) + kCrLf; };
    auto chaine = [](const QString& t) {
        return u'"' + QString(t).replace(u'"', QStringLiteral("\"\"")) + u'"';
    };
    ligne(QStringLiteral("TABLE"));
    ligne(QStringLiteral("0,1"));
    ligne(chaine(d.nom));
    ligne(QStringLiteral("VECTORS"));
    ligne(QStringLiteral("0,%1").arg(g.nombreColonnes()));
    ligne(QStringLiteral("\"\""));
    ligne(QStringLiteral("TUPLES"));
    ligne(QStringLiteral("0,%1").arg(lignes));
    ligne(QStringLiteral("\"\""));
    ligne(QStringLiteral("DATA"));
    ligne(QStringLiteral("0,0"));
    ligne(QStringLiteral("\"\""));
    g.parcourir(
        [&](const QStringList& textes, const QList<const CelluleTexte*>& cellules, const LigneTexte&) {
            // This pair opens a row; the one with EOD, after the last row, closes the data.
            ligne(QStringLiteral("-1,0"));
            ligne(QStringLiteral("BOT"));
            for (qsizetype i = 0; i < textes.size(); ++i) {
                const CelluleTexte* c = cellules[i];
                // The value is used only if the cell is alone in its column: when "12" and "15"
                // meet there, the text is "12 15" and no longer equals that of the last cell, so
                // it goes out as text.
                if (c && estNombre(c->valeur) && textes[i] == surUneLigne(c->texte)) {
                    // The number comes from the value, not from the display: an amount shown as "1
                    // 234,50" is written 1234.5.
                    const QString n = c->valeur.sorte() == db::Valeur::Sorte::Monnaie
                                          ? decimalExact(c->valeur.montant())
                                          : QString::number(c->valeur.entier());
                    ligne(QStringLiteral("0,") + n);
                    ligne(QStringLiteral("V"));
                } else {
                    // Empty columns are written too, as empty strings, so that each row has as
                    // many entries as VECTORS announces.
                    ligne(QStringLiteral("1,0"));
                    ligne(chaine(textes[i]));
                }
            }
        });
    ligne(QStringLiteral("-1,0"));
    ligne(QStringLiteral("EOD"));
    return r;
}

QByteArray xls(const Document& d) {
    QList<CelluleXls> cellules;
    int rang = 0;
    Grille(d).parcourir(
        [&](const QStringList& textes, const QList<const CelluleTexte*>& cel, const LigneTexte&) {
            for (qsizetype i = 0; i < textes.size(); ++i) {
                // Empty cells can be skipped here because each cell carries its own row and
                // column.
                if (textes[i].isEmpty()) continue;
                CelluleXls c{rang, static_cast<int>(i), textes[i]};
                const CelluleTexte* source = cel[i];
                // The same test as in dif: a joined text keeps no numeric value and goes into the
                // sheet as text.
                if (source && estNombre(source->valeur) && textes[i] == surUneLigne(source->texte)) {
                    if (source->valeur.sorte() == db::Valeur::Sorte::Monnaie)
                        c.valeur = source->valeur.montant();
                    else
                        c.valeur = static_cast<qint64>(source->valeur.entier());
                }
                cellules << c;
            }
            // Counted across the pages, so that all of them follow one another on a single sheet.
            ++rang;
        });
    return classeurXls(d.nom, cellules);
}

QByteArray rtf(const Document& d) {
    QByteArray r = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}";
    const bool paysage = d.orientation == Orientation::Paysage;
    // The left margin is the document's, as the tab stops below are measured from it. The other
    // three are fixed at 567 twips, about 10 mm.
    r += "\\paperw" + QByteArray::number(twips(d.taille.width())) + "\\paperh" +
         QByteArray::number(twips(d.taille.height())) + "\\margl" + QByteArray::number(twips(d.margeGauche)) +
         "\\margr567\\margt567\\margb567" + (paysage ? "\\landscape" : "") + "\r\n";
    for (qsizetype p = 0; p < d.pages.size(); ++p) {
        if (p > 0) r += "\\page\r\n";
        for (const LigneTexte& l : lignesDePage(d.pages[p])) {
            // Stops and text are built side by side but written one after the other, since a
            // paragraph's stops must come before its content. Each stop added goes with one tab,
            // and the two must stay paired or the cells would slide to the wrong stops.
            QByteArray taquets, contenu;
            for (const CelluleTexte& c : l.cellules) {
                const double gauche = c.x - d.margeGauche;
                double ancre = gauche;
                QByteArray sorte;
                // The stop stands at the point the text is aligned on: the right edge for a
                // right-aligned cell, the middle for a centred one. A cell 20 mm from the margin
                // and 30 mm wide has its stop at 50 mm or at 35 mm.
                if (c.alignement == Alignement::Droite) {
                    ancre = gauche + c.largeur;
                    sorte = "\\tqr";
                } else if (c.alignement == Alignement::Centre) {
                    ancre = gauche + c.largeur / 2;
                    sorte = "\\tqc";
                }
                // A left-aligned cell within half a millimetre of the margin starts the line
                // without a tab. The other alignments need one wherever they stand, as it is the
                // stop that aligns them.
                if (ancre > 0.5 || !sorte.isEmpty()) {
                    taquets += sorte + "\\tx" + QByteArray::number(twips(ancre));
                    contenu += "\\tab";
                }
                // Font sizes are in half-points: 8.5 pt is written as 17. The braces keep the
                // size, bold and italic within this cell.
                contenu += "{\\fs" + QByteArray::number(std::lround(c.police.taille * 2));
                if (c.police.gras) contenu += "\\b";
                if (c.police.italique) contenu += "\\i";
                contenu += ' ' + echapperRtf(surUneLigne(c.texte)) + '}';
            }
            // The resets at the start matter: without \pard the stops of the line before would add
            // to this line's.
            r += "\\pard\\plain\\f0" + taquets + ' ' + contenu + "\\par\r\n";
        }
    }
    r += "}\r\n";
    return r;
}

QByteArray html(const Document& d) {
    QString r =
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
            "<style>\nbody{margin:0;background:#9a9a9a}\n"
            ".page{position:relative;background:#fff;margin:6mm auto;overflow:hidden}\n"
            ".page svg{position:absolute;left:0;top:0}\n"
            ".t{position:absolute;display:flex;align-items:center;overflow:hidden;white-space:pre-wrap;"
            "font-family:'DejaVu Sans',Arial,sans-serif;line-height:1.15}\n"
            "</style>\n</head>\n<body>\n")
            .arg(echapperHtml(d.nom));
    const QString l = mm(d.taille.width()), h = mm(d.taille.height());
    for (const Page& p : d.pages) {
        r += QStringLiteral("<div class=\"page\" style=\"width:%1mm;height:%2mm\">\n").arg(l, h);
        // The viewBox has the page's size in millimetres, so the layout's coordinates serve as SVG
        // units with no conversion.
        r += QStringLiteral("<svg width=\"%1mm\" height=\"%2mm\" viewBox=\"0 0 %1 %2\">\n").arg(l, h);
        // Shapes go first and texts in a second loop over the same objects, so that a background
        // is never painted over a text.
        for (const Objet& o : p.objets) {
            const QString trait = QStringLiteral("stroke=\"#000\" stroke-width=\"%1\"").arg(mm(o.epaisseur));
            if (o.sorte == Element::Sorte::Ligne) {
                r += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" %5/>\n")
                         .arg(mm(o.zone.left()), mm(o.zone.top()), mm(o.zone.right()), mm(o.zone.bottom()),
                              trait);
            } else if (o.sorte == Element::Sorte::Cadre || o.encadre || o.fond) {
                const QString fond = o.fond ? o.fond->name() : QStringLiteral("none");
                // A frame element has its border when its thickness is above zero, a text when it
                // is marked as framed. An object with only a background gets a rectangle without a
                // stroke.
                const QString bord = (o.sorte == Element::Sorte::Cadre ? o.epaisseur > 0 : o.encadre)
                                         ? trait
                                         : QStringLiteral("stroke=\"none\"");
                r += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" %6/>\n")
                         .arg(mm(o.zone.left()), mm(o.zone.top()), mm(o.zone.width()), mm(o.zone.height()),
                              fond, bord);
            }
        }
        r += QStringLiteral("</svg>\n");
        for (const Objet& o : p.objets) {
            if (o.sorte != Element::Sorte::Texte || o.texte.isEmpty()) continue;
            const QString alignement =
                o.alignement == Alignement::Droite   ? QStringLiteral("flex-end;text-align:right")
                : o.alignement == Alignement::Centre ? QStringLiteral("center;text-align:center")
                                                     : QStringLiteral("flex-start");
            // One arg call fills all nine places at once. Chained calls would search the inserted
            // text again, and a report text holding "%1" would be altered.
            r += QStringLiteral(
                     "<div class=\"t\" style=\"left:%1mm;top:%2mm;width:%3mm;height:%4mm;font-size:%5pt;"
                     "font-weight:%6;font-style:%7;justify-content:%8\">%9</div>\n")
                     .arg(mm(o.zone.left()), mm(o.zone.top()), mm(o.zone.width()), mm(o.zone.height()),
                          QString::number(o.police.taille),
                          o.police.gras ? QStringLiteral("bold") : QStringLiteral("normal"),
                          o.police.italique ? QStringLiteral("italic") : QStringLiteral("normal"), alignement,
                          echapperHtml(o.texte));
        }
        r += QStringLiteral("</div>\n");
    }
    r += QStringLiteral("</body>\n</html>\n");
    return r.toUtf8();
}

bool exporter(const Document& d, FormatExport format, const QString& chemin, QString* erreur) {
    // Handled before the rest because ecrirePdf writes the file itself and returns no bytes; the
    // case for it in the switch below is only there for completeness.
    if (format == FormatExport::Etat) return ecrirePdf(d, chemin, d.nom, erreur);
    QByteArray contenu;
    switch (format) {
    case FormatExport::Texte:
        contenu = texteBrut(d);
        break;
    case FormatExport::Csv:
        contenu = valeursSeparees(d);
        break;
    case FormatExport::Dif:
        contenu = dif(d);
        break;
    case FormatExport::Rtf:
    // Same bytes for both formats; only the format number differs.
    case FormatExport::Doc:
        contenu = rtf(d);
        break;
    case FormatExport::Html:
        contenu = html(d);
        break;
    case FormatExport::Xls:
        contenu = xls(d);
        // Empty bytes mean the cells do not fit in a sheet. Returning here leaves the target file
        // untouched.
        if (contenu.isEmpty()) {
            if (erreur) *erreur = QStringLiteral("l'état dépasse la taille d'une feuille de calcul");
            return false;
        }
        break;
    case FormatExport::Etat:
        break;
    }
    switch (fichiers::EcrireFichierNeuf(chemin, contenu)) {
    case fichiers::Issue::Faite:
        return true;
    case fichiers::Issue::NomRefuse:
        if (erreur) *erreur = QStringLiteral("%1 n'est pas un fichier ordinaire modifiable").arg(chemin);
        return false;
    case fichiers::Issue::DisquePlein:
        if (erreur) *erreur = QStringLiteral("disque plein, %1 non écrit").arg(chemin);
        return false;
    // Leaves the switch for the general message below; the other outcomes return on the spot.
    case fichiers::Issue::Echec:
        break;
    }
    if (erreur) *erreur = QStringLiteral("écriture impossible de %1").arg(chemin);
    return false;
}

} // namespace etats
