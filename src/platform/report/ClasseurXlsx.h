#pragma once
// A spreadsheet file in the open workbook form (.xlsx), written by
// libxlsxwriter: one sheet of texts, whole numbers, amounts with a currency
// format and dates, with column widths, merged cells and page header and
// footer. The library (and the cryptography library it needs) is loaded
// the first time a workbook is written, so that a run that writes none never
// maps it.
#include "foundation/Montant.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <variant>

namespace etats {

struct CelluleClasseur {
    int ligne = 0;   // from 0
    int colonne = 0; // from 0 (A)
    // A text (always written as a text, never read as a formula), a whole
    // number, an amount or a date.
    std::variant<QString, qint64, Montant, QDate> valeur;
    bool gras = false;
    // The cell covers the columns up to this one, aligned left (0: alone).
    int fusionJusqua = 0;
};

struct FeuilleClasseur {
    QString nom;
    QList<double> largeurs; // columns from A, in characters
    QList<CelluleClasseur> cellules;
    // Page header and footer parts (plain texts; "&" is escaped).
    QString enteteGauche, enteteCentre, enteteDroite, piedGauche, piedDroite;
    QString symboleMonetaire = QStringLiteral("€");
    bool paysage = true;
};

// A workbook written a row at a time: a row goes to a temporary file of the
// library as soon as a later one is begun, so a sheet of any length is
// never held whole. The cells come row by row (any order within a row); a
// cell of a row already left is an error of the writing. ouvrir and fermer
// give the codes of EcrireClasseurXlsx; the sheet's cells given to ouvrir
// are not written.
class ClasseurParLignes {
public:
    ClasseurParLignes();
    ~ClasseurParLignes();
    ClasseurParLignes(const ClasseurParLignes&) = delete;
    ClasseurParLignes& operator=(const ClasseurParLignes&) = delete;
    int ouvrir(const QString& chemin, const FeuilleClasseur& feuille, QString* erreur = nullptr);
    void ecrire(const CelluleClasseur& c);
    int fermer(QString* erreur = nullptr);

private:
    struct Etat;
    std::unique_ptr<Etat> m_e;
};

// 0 when the file is written. Otherwise a code: 53 when its directory does
// not exist, 70 when it cannot be written (access denied), 429 when the
// library cannot be loaded, 1004 for any other failure of the library; the
// reason in `erreur`.
int EcrireClasseurXlsx(const QString& chemin, const FeuilleClasseur& feuille, QString* erreur = nullptr);

} // namespace etats
