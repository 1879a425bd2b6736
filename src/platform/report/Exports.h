#pragma once
// Exports of a laid-out report into files of other programs. The engine's
// own form is PDF; text, comma-separated values, DIF, rich text and HTML are
// written here; the spreadsheet form is the old binary workbook and the
// word-processor form is rich text, which word processors open under ".doc".
#include "platform/report/Document.h"

#include <QByteArray>
#include <optional>

namespace etats {

// The export format numbers the program hands to the engine.
enum class FormatExport { Etat = 0, Texte = 2, Dif = 3, Csv = 4, Xls = 10, Rtf = 15, Doc = 17, Html = 20 };
std::optional<FormatExport> formatExport(int code);

// The texts of a page regrouped into lines (texts whose tops lie within a
// millimetre of each other), each line's cells from left to right.
struct CelluleTexte {
    QString texte;
    db::Valeur valeur;
    double x = 0, largeur = 0;
    Alignement alignement = Alignement::Gauche;
    Police police;
};
struct LigneTexte {
    double y = 0;
    QList<CelluleTexte> cellules;
};
QList<LigneTexte> lignesDePage(const Page& page);

// The file's bytes in that format (PDF excepted: see Peinture.h).
QByteArray texteBrut(const Document& d);
QByteArray valeursSeparees(const Document& d);
QByteArray dif(const Document& d);
QByteArray rtf(const Document& d);
QByteArray html(const Document& d);
QByteArray xls(const Document& d);

// Writes the export file; false with the reason when it cannot.
bool exporter(const Document& d, FormatExport format, const QString& chemin, QString* erreur);

} // namespace etats
