#pragma once
// The slip of a NOEMIE payment return file (RSP): for each paid invoice a
// block that names the invoice, the insured person and the beneficiary,
// then one row per line of the return and the invoice's total; the file's
// total ends it. It is laid out as the rows and cells of a sheet, row after
// row as the file is read, each written at once into a workbook in the
// exchange directory (kept, holding the last slip) and into the print
// table, then printed through the report engine on the chosen printer: a
// file of any size is never held whole.
#include "platform/report/ClasseurXlsx.h"
#include "returns/EnregistrementsNoemie.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

struct ContexteExecution;
struct EtatRequete;

namespace retours {

// What the slip reads of the settings and of the dictionary.
struct ReglagesBordereauRSP {
    QString NomPS;             // PARAMETRES 7
    QString EmetteurPS;        // PARAMETRES 31
    bool NePasFiltrer = false; // PARAMETRES 122 is 1
    QString NomCaisse;         // the paying office of the first return's emitter
};

// The kinds of the sheet's rows, for the print's look.
enum class SorteLigneRSP { Vide, Bloc, Titres, Ligne, TotalFacture, TotalFichier };

struct BordereauRSP {
    etats::FeuilleClasseur feuille;
    QList<SorteLigneRSP> sortes; // one per sheet row, from row 1
    int facturesImprimees = 0;
};

// The insurance nature in words: "AS" Maladie, "AT" Acc. Travail, "MA"
// Maternité; empty for any other.
QString LibelleNatureAssurance(const QString& nature);

// True as soon as one return numbered premier to dernier (from 1) holds a
// line whose type is not "220".
bool PresenceLigneHors220(const QList<noemie::RetourNOEMIE>& retours, int premier, int dernier);

// "DD/MM/YYYY" of a DDMMYYYY text as a date when it is one; a shorter digit
// text is padded with zeros first; an empty text stays empty, another text
// is kept as it is.
std::variant<QString, qint64, Montant, QDate> ValeurDateRSP(const QString& texte);

// The sheet's name, column widths, and page header and footer, taken from
// the file's first return (none: the name and widths alone). `chemin` is the
// file as the caller named it.
etats::FeuilleClasseur MiseEnFeuilleRSP(const noemie::RetourNOEMIE* premier, const QString& chemin,
                                        const ReglagesBordereauRSP& reglages);

// The slip written a return at a time: each row of the sheet, once
// complete, goes to the output (its number from 1, its kind, its cells),
// the rows in order, empty ones included. A return is skipped unless it
// holds a line of another type than "220" or nothing is filtered.
class RedactionBordereauRSP {
public:
    using Sortie =
        std::function<void(int ligne, SorteLigneRSP sorte, const QList<etats::CelluleClasseur>& cellules)>;
    RedactionBordereauRSP(const ReglagesBordereauRSP& reglages, Sortie sortie);
    ~RedactionBordereauRSP();
    void ajouter(const noemie::RetourNOEMIE& retour);
    // The file's total, last.
    void terminer();
    int facturesImprimees() const;

private:
    struct Etat;
    std::unique_ptr<Etat> m_e;
};

// The whole slip of the returns (none skipped here: the caller has checked
// that the file is printable).
BordereauRSP ComposerBordereauRSP(const QList<noemie::RetourNOEMIE>& retours, const QString& chemin,
                                  const ReglagesBordereauRSP& reglages);

// The workbook the slip is written into: it stays in the exchange directory.
QString CheminClasseurRSP(const EtatRequete& requete);
// The layout of the printed slip, in the program directory.
inline const QString kEtatBordereauRSP = QStringLiteral("v_BordereauRSP.rpt");

// Results of GenerationBordereauxRSP besides 1 (printed) and 0 (nothing to print).
inline constexpr std::int32_t kClasseurInexistant = -53;
inline constexpr std::int32_t kClasseurOccupe = -70;

// Prints the slip of the RSP file at `chemin` on the printer named (its
// device name; empty: the default printer). 1 printed; 0 nothing to print
// (empty file, no return, nothing printable: said to the user); -53 the
// workbook's folder is missing, -70 the workbook cannot be written (both
// left to the caller to say); another negative value: the failure's code,
// already said.
std::int32_t GenerationBordereauxRSP(ContexteExecution& ctx, const QString& chemin,
                                     const QString& imprimante);

} // namespace retours

namespace retours {

// The rows of the printer list: the default printer's first (device name
// "Utiliser l'imprimante par défaut du système", empty entry), then one per
// entry of `liste` (entries ended by the character of code 2; an entry that
// occurs again later is shown once, at its last place): its device name
// and the whole entry.
QList<std::pair<QString, QString>> LignesListeImprimantes(const QString& liste);

// "Edition de 3 Bordereaux RSP NOEMIE".
QString LibelleEditionAuto(qsizetype nombre);

// The files a file dialog returned: one path, or (several chosen) the
// folder then the names separated by the character of code 0; `affichage`
// gets what the file box shows.
QStringList FichiersChoisis(const QString& retour, QString& affichage);

} // namespace retours
