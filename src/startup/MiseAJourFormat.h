#pragma once
// Format updates: bring the bases made by older versions to the current
// format level by adding the fields and tables that they lack. They only
// add what is missing, so running them again changes nothing.
#include "common/DeclarationsEtat.h"
#include "platform/db/Moteur.h"

#include <cstdint>

inline constexpr std::int16_t kNiveauFormatCourant = 17;

// PARAMETRES code 50 of the local base. A level below 1 reads the stored
// level (0 when missing, empty or no number; a missing row is created with
// "0"); a level of 1 or more stores it and gives 0.
std::int16_t NiveauPatchBase(db::BasesOuvertes& bases, std::int16_t niveau);

// Adds ("APPEND") the field when the table lacks it, or deletes ("DELETE")
// it when the table has it. True when a field was added or deleted. An
// engine error is shown under "Anomalie (Sub AppendDeleteField)" and sets
// `echec`.
bool AppendDeleteField(dialogues::Dialogues& ihm, const db::Base& base, const QString& table,
                       const QString& action, const db::DefinitionChamp& champ, bool& echec);

// The twelve updates, in their order; each answers false when a step
// failed (what is already there is no failure). The table and index
// creations show nothing.
bool PatchTableEditionFSE(db::BasesOuvertes& bases, dialogues::Dialogues& ihm);
bool PatchDateDepotOCT(db::BasesOuvertes& bases, dialogues::Dialogues& ihm);
bool PatchPaiementsRSP(db::BasesOuvertes& bases, dialogues::Dialogues& ihm);
bool PatchStatutTLA(db::BasesOuvertes& bases, dialogues::Dialogues& ihm);
bool CreerTableInfosConv(db::BasesOuvertes& bases);
bool CreerTableBeneficiairesTLA(db::BasesOuvertes& bases);
bool CreerTableFactTLA(db::BasesOuvertes& bases);
bool CreerTableFactTLAErronees(db::BasesOuvertes& bases);
bool PatchCotationEditionFacture(db::BasesOuvertes& bases, dialogues::Dialogues& ihm);
bool PatchForcageSpecialite(db::BasesOuvertes& bases, dialogues::Dialogues& ihm);
bool PatchDatesAMCBeneficiaires(db::BasesOuvertes& bases, dialogues::Dialogues& ihm);
// Level 17: the NOEMIE rows found by their lot (the returns' settling
// dates and reads a lot's rows at every lot) through an index.
bool CreerIndexNoemieParLot(db::BasesOuvertes& bases);

// The AMC rules' limits and multiplier as the group base stores them now:
// exact money columns. Group bases made before were given floating numbers
// there; their values are kept (to 4 decimals). Changes only
// what is not so yet; false when a change failed.
bool ReglesAMCExactes(db::BasesOuvertes& bases);

// The reservations of invoice numbers (common/NumeroFacture.h): this
// program's own table, later than the format levels. Made when the group
// base lacks it, whatever the level, since a group base may be shared with
// workstations whose local base is at the current level already.
bool CreerTableReservationsFSE(db::BasesOuvertes& bases);

// The group base's saved queries that the reports read, with the texts the
// prints need (an older base may hold another text, one workstation's
// period among them): replaced here, at the start of a run, whatever the
// level, so that no print goes through a text it could not renew. False
// when one could not be (the next run tries again; a print meanwhile
// stops and says why).
bool RequetesEtatsAJour(db::BasesOuvertes& bases);

// Makes sure of the reservations table and of the AMC rules' exact columns,
// and of the reports' saved queries, then runs every update when the stored
// level is below the current one. The
// level is stored only when every update succeeded, so that a run that
// met a failure is taken up again by the next one. The AMC rules are made
// exact whatever the level: that layout is this program's own, not a
// level of the format, and the bases of every level may need it.
void MiseAJourFormatBase(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                         dialogues::Dialogues& ihm);
