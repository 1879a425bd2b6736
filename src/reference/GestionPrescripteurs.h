#pragma once
// The prescribers' table PRESCRIPTEUR as its window maintains it: one row
// per identification number, a change of number made in one transaction.
#include "reference/RemplacementLigne.h"

#include <QString>
#include <QStringList>

namespace db {
class Base;
struct BasesOuvertes;
} // namespace db

inline const QString kTablePrescripteurs = QStringLiteral("PRESCRIPTEUR");

// One row per prescriber in number order: number, tab, name, tab, discipline.
QStringList ListePrescripteursGestion(const db::Base& groupe);

struct Prescripteur {
    QString numero;
    QString nom;
    QString specialite;
};

// A new prescriber (ancienNumero empty) or the row of ancienNumero
// rewritten, moved to the new number when it changed (see RemplacerLigne).
Remplacement EnregistrerPrescripteur(db::BasesOuvertes& bases, const QString& ancienNumero,
                                     const Prescripteur& p);
