#pragma once
// The work tables of the receipts prints (TMP_FS, PMT_HPT_VIR, JOURNAL,
// PMTBORDREM), filled just before a report reads them. Workstations that
// share the receipts base share these tables: every row carries the run's
// key in the field "Edition" and the report reads only the rows of that key
// (its filter "Edition" given CleEditionRecettes), so that no workstation
// ever prints, or empties, another's rows. A base made before the key gets
// its field at its first fill (common/TableTravail.h).
#include "common/DeclarationsEtat.h"
#include "common/TableTravail.h"
#include "platform/db/Moteur.h"
#include "receipts/BaseRecettes.h"

#include <QList>
#include <QString>
#include <utility>

struct EtatRecettes;

inline const QString kChampEdition = kChampEditionTravail;
// The report's parameter that holds the order a run chose for its rows
// (its layout's "triParametre"): the saved queries the workstations share
// hold none.
inline const QString kParametreOrdre = QStringLiteral("Ordre");

// The run's key, made at its first use.
QString CleEditionRecettes(EtatRecettes& recettes);

// One fill of a work table, all or nothing: inside a write transaction it
// empties the run's rows, then takes the rows written through it, each
// with the run's key; terminer() commits them. Destroyed without that, the
// table is left as it was.
class RemplissageEdition {
public:
    RemplissageEdition(EtatRecettes& recettes, db::BasesOuvertes& bases, const QString& table);
    RemplissageEdition(const RemplissageEdition&) = delete;
    RemplissageEdition& operator=(const RemplissageEdition&) = delete;

    // The first failure so far (a failed row fails the fill).
    const db::Erreur& erreur() const { return m_travail.erreur(); }
    // A row of those values, by field name.
    bool ajouter(const QList<std::pair<QString, db::Valeur>>& valeurs) { return m_travail.ajouter(valeurs); }
    // A row copied by position from the source's current row.
    bool copier(const db::Recordset& source);
    db::Erreur terminer() { return m_travail.terminer(); }

private:
    RemplissageTravail m_travail;
};

// Removes the run's rows of the table once its report is printed.
void ViderEditionRecettes(const EtatRecettes& recettes, const db::BasesOuvertes& bases, const QString& table);
