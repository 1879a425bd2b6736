#pragma once
// A spreadsheet file in the binary workbook form of the old spreadsheet
// program (one sheet, texts and numbers), inside its compound-file container:
// the form every spreadsheet program opens under the ".xls" extension.
#include "foundation/Montant.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <variant>

namespace etats {

struct CelluleXls {
    int ligne = 0;
    int colonne = 0;
    // A text, a whole number, or an amount (shown "#,##0.00").
    std::variant<QString, qint64, Montant> valeur;
};

// The file's bytes; empty when the sheet is too large for the container
// (about 7 MB) or beyond the sheet's limits (65536 rows, 256 columns).
QByteArray classeurXls(const QString& nomFeuille, const QList<CelluleXls>& cellules);

} // namespace etats
