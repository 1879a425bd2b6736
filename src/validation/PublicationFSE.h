#pragma once
// What the host reads of a stored care sheet, its answer line and
// B_SFC.FAC, made ready before the FSE is stored and shown right after:
// - both files are written under hidden names before the commit, and the
//   commit that stores the FSE also records, in the local base of the
//   exchange directory (table FSE_A_PUBLIER), which FSE they belong to,
//   with their content and the fingerprint of the B_SFC.PAR it was made
//   from;
// - right after the commit they are renamed over B_SFC.FAC and the answer;
//   the record goes only when the run ends properly (its end step);
// - a run killed after the commit leaves the record: the next care-sheet
//   run in that exchange directory writes the stored sheet's answer and
//   B_SFC.FAC again from it before anything else, and when that run was
//   started for the same sheet (same command, same B_SFC.PAR: the host
//   trying again after the crash) it answers with them and stores nothing
//   more. Hidden files of a sheet whose storage did not commit are removed
//   with the other leftovers of killed runs.
#include "platform/db/Erreur.h"

#include <QString>
#include <optional>

struct ContexteExecution;

struct PublicationFSE {
    std::int32_t numero = 0;
    QString commande;  // SFC, SFI or SFV: the answer goes to B_<commande>.REP
    QString empreinte; // of the B_SFC.PAR the sheet was made from
    QString reponse;   // the answer line once stored
    QString donnees;   // the text of B_SFC.FAC; empty when none is written
    bool avecFichierFAC = false;
    bool fichierFACPret = false; // false: B_SFC.FAC could not be prepared
    QString temporaireReponse;
    QString temporaireFAC;
};

// Prepares the hidden files. `texteFAC` empty: the sheet writes no
// B_SFC.FAC (a visit sheet), the old one is removed at publication. When
// B_SFC.FAC cannot be prepared, the answer says the FSE is stored without it.
PublicationFSE PreparerPublication(ContexteExecution& ctx, std::int32_t numero, const QString& reponse,
                                   const QString& texteFAC);
// Inside the storage's transaction: the record of the publication.
db::Erreur EnregistrerPublication(ContexteExecution& ctx, const PublicationFSE& p);
// The storage failed: the hidden files go.
void AbandonnerPublication(PublicationFSE& p);
// After the commit: the files renamed over their names. False when
// B_SFC.FAC could not be written.
bool Publier(ContexteExecution& ctx, PublicationFSE& p);

// First step of a care-sheet run: finishes the publication a killed run
// left (its record stays until this run ends properly). True when
// the sheet of this run is one of those stored (same command, same
// B_SFC.PAR): its answer and B_SFC.FAC are written and nothing else is to
// be done.
bool ReprendrePublications(ContexteExecution& ctx);

// The end step of a run that ended properly: the records go, a later run of
// the same sheet is a new sheet.
void OublierPublications(ContexteExecution& ctx);

// The fingerprint of the exchange directory's B_SFC.PAR (empty when it
// cannot be read).
QString EmpreinteParametresFeuille(const QString& repEchange);
