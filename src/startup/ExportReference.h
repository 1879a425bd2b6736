#pragma once
// Command VID: the reference lists (acts, key letters, overruns, payment
// modes, disciplines) written for the host into the exchange directory.
#include "common/DeclarationsEtat.h"
#include "foundation/Montant.h"

#include <QString>
#include <QStringList>

// An amount as cents, at least six digits, a minus sign before negative
// values; the empty text for Null (nullopt).
QString MontantExporte(const std::optional<Montant>& montant);

// Writes B_ACTES.REP, B_CLE.REP, B_DEPASS.REP, B_REGLT.REP and B_SPEC.REP.
// A table that is missing or empty gives a file holding its end marker alone.
// The lists that could not be written, each with why (empty when all were).
QStringList ExportTablesReference(const db::BasesOuvertes& bases, const EtatRequete& requete);
