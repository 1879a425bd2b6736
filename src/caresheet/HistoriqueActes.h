#pragma once
// The rows of "Visualisation de l'ensemble des Actes Pratiqués": for each
// care date of the sheet's date list, everything billed that day (the act
// lines' cotations, the travel flat fees, the kilometres of lines 1, 2 and
// 3) and whether the care took place at the practice. It only reads the
// sheet.
#include <QList>
#include <QString>

struct FeuilleSoins;

struct LigneHistorique {
    QString date;     // DD/MM/YYYY
    QString cotation; // the pieces joined by " + "
    QString tri;      // YYYYMMDD
    QString lieu;     // "Au Cabinet" or "Hors Place"
};

// In the order of the date list; a date with nothing billed has no row.
QList<LigneHistorique> HistoriqueActes(const FeuilleSoins& feuille);
