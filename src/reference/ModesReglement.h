#pragma once
// The payment modes of the group base (table "Mode reglement"): a two-digit
// code, a label in capitals without accents and the receipt flag.
#include <QString>
#include <optional>

namespace db {
struct BasesOuvertes;
}

inline const QString kTableModesReglement = QStringLiteral("Mode reglement");

// The code as stored, two digits ("7" gives "07"); nullopt when it does not
// read as a whole number from 0 to 99 (a blank code included).
std::optional<QString> CodeModeReglement(const QString& code);
// The label as stored: capitals without accents, other signs but digits
// blanked, trimmed.
QString LibelleModeReglement(const QString& libelle);

enum class EcritureModeReglement { Ajoute, Modifie, Echec };
// Adds the mode or rewrites the row of that code, in one write transaction;
// Echec leaves the table as it was.
EcritureModeReglement EnregistrerModeReglement(db::BasesOuvertes& bases, const QString& code,
                                               const QString& libelle, bool editionQuittance);
