#pragma once
// Two exchanges with the host through the exchange directory: B_SLD.REP,
// the balance of each patient file changed in the run (its overpayment
// minus what its receipts still have due, in the current currency), and
// B_COMPTA.PAR, the patient file the payment window opens on.
#include "common/DeclarationsEtat.h"
#include "platform/db/Erreur.h"

#include <QString>

struct EtatRecettes;

// Writes B_SLD.REP for the patient files of the list (numbers separated by
// ","): "ERR0000 " then one line "00012:-13,50 E" per patient file, once
// each, in the list's order. The old file is deleted first, so a run that
// stops leaves no stale balances. A receipts base that cannot be opened
// answers "ERR0999 Problème d'ouverture de la base des paiements"; a read
// that fails, "ERR0999 Anomalie DAO N° " and the error, after a box. True
// when the file holds a success answer. With `baseRequise`, an empty list
// still answers that failure when the base cannot be opened: the window
// that lists the receipts had nothing to show, which is no success.
bool EcrireSoldesDossiers(EtatRecettes& recettes, db::BasesOuvertes& bases, const EtatRequete& requete,
                          dialogues::Dialogues& ihm, const QString& ListeDossiers, bool baseRequise = false);

// The text of that success answer, read from the receipts base (open);
// the read's error when it failed.
db::Erreur TexteSoldesDossiers(const db::BasesOuvertes& bases, const EtatRequete& requete,
                               const QString& ListeDossiers, QString& texte);

// Reads the patient file number, line 3 of B_COMPTA.PAR, into
// NumDossierPatient (0 when the file gives none). False when the file is no
// regular file of at most 16 MB or cannot be read, or when its number has
// more than five digits (NumDossierPatient is then 0).
bool LireParamsCompta(EtatRecettes& recettes, const QString& Chemin);
