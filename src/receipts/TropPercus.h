#pragma once
// Two small tables of the receipts base: DOSSIERS, the overpayment held
// for each patient file (both currencies; no row means 0), and
// CENTRES_PAYEURS, the directory of paying centres offered as payers.
#include "common/DeclarationsEtat.h"
#include "foundation/Montant.h"
#include "platform/db/Erreur.h"

#include <QString>
#include <QStringList>
#include <cstdint>

struct EtatRecettes;

// The patient file's overpayment in Euros (`euros`) or Francs, never below
// 0; false for a blank patient file text, a base not open or a table that
// cannot be read. The text is sought exactly as given.
bool LireTropPercu(const EtatRecettes& recettes, const db::BasesOuvertes& bases, const QString& dossier,
                   Montant& montant, bool euros);
// The same reading, with the engine's error for the callers that answer it.
db::Erreur LireTropPercuDossier(const db::BasesOuvertes& bases, const QString& dossier, Montant& montant,
                                bool euros);
// Replaces the overpayment by the amount (its absolute value), or with
// `ajouter` adds it (a negative sum becomes 0); both currencies are written,
// and an overpayment of 0 leaves no row. Once the table is open, the patient
// file is noted as changed whatever the result; a table that cannot be
// opened is told in the box "Enregistrement du trop perçu".
bool EnregistrerTropPercu(EtatRecettes& recettes, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                          bool ajouter, const QString& dossier, Montant montant, bool euros);

struct CentrePayeur {
    QString Nom;
    QString Adr1;
    QString Adr2;
    QString CP;
    QString Ville;
    QString Tel;
    QString Fax;
    QString NumCTRE;
    QString Notes;
};
// Adds a paying centre, whatever centres exist already (each text cut to its
// field's width); its key, or 0 when nothing was added.
std::int32_t EnregistrerCentrePayeur(const EtatRecettes& recettes, db::BasesOuvertes& bases,
                                     const CentrePayeur& centre);
// Appends the names of the centres that have one, in ascending order, to
// the list (which is not cleared). Opens the receipts base when needed, with
// its message on failure. False when it is not open, when no centre has a
// name or on an error.
bool RemplirListeCentresPayeurs(EtatRecettes& recettes, db::BasesOuvertes& bases, const EtatRequete& requete,
                                dialogues::Dialogues& ihm, QStringList& liste);
