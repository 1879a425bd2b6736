#pragma once
// The PARAMETRES table of the local base: one text value per integer code.
#include "common/ContexteExecution.h"
#include "platform/db/Moteur.h"

namespace parametres {

// Without a table, each accessor opens PARAMETRES of the local base with the
// index PrimaryKey and closes it again; with one (opened by the caller, index
// set), it seeks on it and leaves it on the row. Every error is swallowed: a
// read gives an empty text or 0, a write is lost and answers false (callers
// inside a transaction use it to refuse the whole).
QString LireParametre(ContexteExecution& ctx, qint16 code, db::Recordset* table = nullptr);
qint32 LireParametreLong(ContexteExecution& ctx, qint16 code, db::Recordset* table = nullptr);
qint16 LireParametreEntier(ContexteExecution& ctx, qint16 code, db::Recordset* table = nullptr);
bool EcrireParametre(ContexteExecution& ctx, qint16 code, const QString& valeur,
                     const QString& commentaire = {}, db::Recordset* table = nullptr);
// "005:value" lines in code order, written as the answer file `fichier`
// of the exchange directory (common/FichierReponse.h).
void ExporterParametres(ContexteExecution& ctx, const QString& fichier);

// A parameter text as a number: decimal comma or point, a fraction rounded
// half to even; 0 for anything else or outside [bas, haut].
qint64 ConvertirEntier(const QString& texte, qint64 bas, qint64 haut);

} // namespace parametres
