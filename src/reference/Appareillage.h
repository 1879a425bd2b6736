#pragma once
// The practice's radiation apparatus (table APPAREILLAGE of the group base):
// an approval number and a description per row.
#include "reference/RemplacementLigne.h"

#include <QString>
#include <QStringList>

namespace db {
class Base;
struct BasesOuvertes;
} // namespace db

inline const QString kTableAppareillage = QStringLiteral("APPAREILLAGE");

// One row per apparatus in number order: number, tab, description.
QStringList ListeAppareillage(const db::Base& groupe);

// A new apparatus (ancienNumero empty) or the row of ancienNumero replaced
// (see RemplacerLigne); the description is stored as typed.
Remplacement EnregistrerAppareil(db::BasesOuvertes& bases, const QString& ancienNumero, const QString& numero,
                                 const QString& description);
