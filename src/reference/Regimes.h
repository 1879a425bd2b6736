#pragma once
// The regimes of the dictionary base (table "Code Régime"): a code of one or
// two characters, a label and a destination type.
#include "platform/db/Erreur.h"

#include <QString>
#include <QStringList>

inline const QString kTableCodesRegimes = QStringLiteral("Code Régime");

namespace db {
class Base;
struct BasesOuvertes;
} // namespace db

// The code under which a regime is stored and sought: a one-digit code on
// two digits ("5" is "05", the form the paying-body maintenance writes, so
// "5" and "05" are one regime); any other code as typed.
QString CodeRegimeStocke(const QString& code);
// A new regime's code as typed: one or two ASCII letters or digits, blanks
// around ignored, neither "0" nor "00"; a sign, a comma or a blank inside
// would be stored as typed and never be found again.
bool CodeRegimeSaisiValide(const QString& code);

// One row per regime in code order: code, tab, label (empty when Null),
// tab, destination type. The error is that of opening the table.
db::Erreur ListeRegimes(const db::Base& dico, QStringList& lignes);
// Whether a row holds the code (in its stored form).
bool ExisteCodeRegime(const db::Base& dico, const QString& code);
// Adds the regime or rewrites the row of its code, in one transaction.
db::Erreur EnregistrerRegime(db::BasesOuvertes& bases, const QString& code, const QString& libelle,
                             const QString& typeDestinataire);
// Deletes the row of the code, if any, in one transaction.
db::Erreur SupprimerRegime(db::BasesOuvertes& bases, const QString& code);
