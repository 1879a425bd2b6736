/*
 * Reads and stores the apparatus rows by passing the table name, the key column and the
 * description column to the shared row helpers, without touching a recordset itself.
 */
#include "reference/Appareillage.h"

QStringList ListeAppareillage(const db::Base& groupe) {
    return LignesParCle(groupe, kTableAppareillage,
                        {QStringLiteral("NoAgrement"), QStringLiteral("NomAppareil")});
}

Remplacement EnregistrerAppareil(db::BasesOuvertes& bases, const QString& ancienNumero, const QString& numero,
                                 const QString& description) {
    return RemplacerLigne(bases, kTableAppareillage, QStringLiteral("NoAgrement"), ancienNumero, numero,
                          {{QStringLiteral("NomAppareil"), description}});
}
