/*
 * Stamps the rows of a print with the run's key, which is made once and kept in EtatRecettes, and
 * hands the filling itself to RemplissageTravail.
 */
#include "receipts/TablesEdition.h"

#include "platform/db/BasesOuvertes.h"
#include "receipts/EtatRecettes.h"

QString CleEditionRecettes(EtatRecettes& recettes) {
    if (recettes.CleEdition.isEmpty()) recettes.CleEdition = CleRunTravail();
    return recettes.CleEdition;
}

RemplissageEdition::RemplissageEdition(EtatRecettes& recettes, db::BasesOuvertes& bases, const QString& table)
    : m_travail(bases, bases.BaseCompta, table, CleEditionRecettes(recettes)) {}

bool RemplissageEdition::copier(const db::Recordset& source) {
    // Once a step has failed, no further row is copied.
    if (m_travail.erreur().echec()) return false;
    // A refused copy is recorded as an error through ligneEcrite, so erreur() reports it
    // afterwards.
    if (CopierEnregistrement(source, m_travail.table(), {{kChampEdition, m_travail.cle()}}))
        return m_travail.ligneEcrite({});
    return m_travail.ligneEcrite(
        db::erreur(db::code::OperationInvalide, QStringLiteral("copie d'une ligne")));
}

void ViderEditionRecettes(const EtatRecettes& recettes, const db::BasesOuvertes& bases,
                          const QString& table) {
    ViderTableTravail(bases.BaseCompta, table, recettes.CleEdition);
}
