#pragma once
// Cotation texts: the short text by which a professional codes several acts
// at once ("2C+K N6,5/2"), read item by item into act code, quantity,
// complement, coefficient and divisor; the form shown to the user; the two
// lookups of act codes; and the named cotations of table "COTATIONS".
//
// A cotation: options ("@" and a letter, "D" asking for another date of
// execution) then items separated by "+", each an optional quantity, the
// act code (a "Code Acte", not a key letter), a blank and the complement
// "N" or "F", the coefficient and "/" with a divisor.
#include "foundation/Taux.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class DialoguesTarification;
namespace db {
class Base;
}

// Bit of the options: the acts are dated on another day than the current one.
inline constexpr std::int32_t kOptionDateExecution = 1;

// Takes the options ("@D", "@x") off the cotation and sets their bits.
// Each option is taken off where it stands and the rest kept, so an option
// typed after the acts ("C+K6,5@D") loses no act.
void ExtraitOptionsCotation(QString& cotation, std::int32_t& options);

// One item read: quantity (1 when absent), act code, complement ("N", "F"
// or empty), coefficient (1 when absent), divisor (0 none, -1 for "/0",
// else 2 or more). An item made only of digits and separators holds no
// act: empty act code, quantity and coefficient 0.
struct ItemCotation {
    std::int16_t Quantite = 0;
    QString Acte;
    QString Complement;
    Taux Coefficient;
    std::int16_t Diviseur = 0;
};
// Reads one item (handed back trimmed). A code followed by digits is taken
// whole when the act table holds it ("C1"), else as code and coefficient;
// a code ending with a digit is parted from its coefficient by a blank.
ItemCotation AnalyseCotation(const db::Base& groupe, QString& item);

// Takes the divisor off a coefficient text ("12/2" → "12", 2): -1 for
// "/0", 0 for none or below 2; the coefficient is written back in French.
void ExtraitDiviseur(QString& coefficient, std::int16_t& diviseur);

// The cotation as it will be read, without its options: items joined by
// "+", each its quantity above 1, key letter, the first complement of the
// cotation, coefficient above 1 and divisor. Items without a known act
// code are dropped; empty when none is left.
QString NormaliseCotation(const db::Base& groupe, QString cotation);

// The simpler reading of the payment statistics: quantity, key letter,
// what follows the letters' first blank, coefficient already divided.
struct ItemCotationSimple {
    std::int16_t Quantite = 0;
    QString LettreCle;
    QString Complement;
    Taux Coefficient;
};
ItemCotationSimple AnalyseCotationSimple(QString& item);

// True when "CODES ACTES" has this act code; false on any failure.
bool ExisteCodeActe(const db::Base& groupe, const QString& acte);
// The act's key letter and, in `complement`, the complement it carries by
// default, both trimmed; empty texts when the act is unknown.
QString LireLettreClef(const db::Base& groupe, const QString& acte, QString& complement);

// The named cotations in name order, "name<TAB>cotation<TAB>overrun" (the
// overrun empty when null), appended to the list; their number, 0 when the
// table cannot be read.
int RemplirListeCotations(const db::Base& groupe, QStringList& liste);
// Stores a named cotation, replacing the text and overrun of an existing
// name; a new name is cut to 50 characters, the cotation to 250, the
// overrun to 100. False when any step failed (nothing half-written).
bool EnregistrerCotation(const db::Base& groupe, const QString& nom, const QString& cotation,
                         const QString& depassement);
// False when there is no such name or the deletion failed.
bool SupprimerCotation(const db::Base& groupe, const QString& nom);

// Opens the cotation dialog; true, with the name, cotation and overrun
// typed, unless cancelled (they then keep their values).
bool DemandeCotation(DialoguesTarification& fenetres, const QString& titre, bool cotationSeule, QString& nom,
                     bool nomBloque, QString& cotation, QString& depassement);

// Of a text "A@B": the first character of A, or (apres) the first 8 of B,
// trimmed and in capitals.
QString PartieCodeCotation(const QString& texte, bool apres);
