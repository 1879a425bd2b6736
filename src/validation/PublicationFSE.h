#pragma once
// What the host reads of a stored care sheet, its answer line and
// B_SFC.FAC, handed over through the exchange directory's one way of
// writing files after a commit (common/RemiseHote.h):
// - both files are written under hidden names before the commit, and the
//   commit that stores the FSE records their texts with that service and,
//   in table FSE_A_PUBLIER, which FSE they belong to, with the fingerprint
//   of the B_SFC.PAR it was made from;
// - right after the commit they are renamed over B_SFC.FAC and the answer;
//   a run killed before has them written by the next run in that exchange
//   directory, whatever its command, before the command runs;
// - the FSE_A_PUBLIER row goes only when a care-sheet run ends properly
//   (its end step): until then, a care-sheet run started for the same
//   sheet (same command, same B_SFC.PAR: the host trying again after the
//   crash) answers with the stored sheet's answer and B_SFC.FAC and stores
//   nothing more. Hidden files of a sheet whose storage did not commit are
//   removed with the other leftovers of killed runs.
#include "common/RemiseHote.h"
#include "platform/db/Erreur.h"

#include <QString>
#include <optional>

class Horloge;
struct ContexteExecution;
struct EtatRequete;
namespace db {
struct BasesOuvertes;
}

struct PublicationFSE {
    std::int32_t numero = 0;
    QString commande;  // SFC, SFI or SFV: the answer goes to B_<commande>.REP
    QString empreinte; // of the B_SFC.PAR the sheet was made from
    QString reponse;   // the answer line once stored
    QString donnees;   // the text of B_SFC.FAC; empty when none is written
    bool avecFichierFAC = false;
    bool fichierFACPret = false; // false: B_SFC.FAC could not be prepared
    QString raisonFAC;           // why not, in French (its name taken, the disk full…)
    RemiseHote remise;           // B_SFC.FAC (or its removal), then the answer
};

// Prepares the hidden files. `texteFAC` empty: the sheet writes no
// B_SFC.FAC (a visit sheet), the old one is removed at publication. When
// B_SFC.FAC cannot be prepared (a folder or a pipe under its name, the disk
// full), its text is recorded all the same and written by a later run once
// the name takes it; the answer says the FSE is stored without it, and why.
PublicationFSE PreparerPublication(ContexteExecution& ctx, std::int32_t numero, const QString& reponse,
                                   const QString& texteFAC);
// Inside the storage's transaction: the record of the publication.
db::Erreur EnregistrerPublication(ContexteExecution& ctx, PublicationFSE& p);
// The storage failed: the hidden files go.
void AbandonnerPublication(PublicationFSE& p);
// After the commit: the files renamed over their names. False when
// B_SFC.FAC could not be written.
bool Publier(ContexteExecution& ctx, PublicationFSE& p);

// First step of a care-sheet run: true when its sheet is one a run that did
// not end properly stored (same command, same B_SFC.PAR): its answer and
// B_SFC.FAC are written and nothing else is to be done.
bool ReprendrePublications(ContexteExecution& ctx);

// The end step of a run that ended properly: the records go, a later run of
// the same sheet is a new sheet.
void OublierPublications(ContexteExecution& ctx);

// Rows an earlier version of the program left in FSE_A_PUBLIER, before the
// files went through the exchange directory's records: their files are
// recorded there, for the replay that follows to write them.
void ConvertirPublicationsAnciennes(db::BasesOuvertes& bases, const EtatRequete& requete,
                                    const Horloge& horloge);

// The fingerprint of the exchange directory's B_SFC.PAR (empty when it
// cannot be read).
QString EmpreinteParametresFeuille(const QString& repEchange);
