#pragma once
// The identification data of one receipt (RecetteEdition), moved between
// its FSOINS row and the receipt identification window in either
// direction. The print choice that the payment windows ask before printing
// is the shared dialog's (ChoisirTypeImpression, common/ui/SelecTypeImp.h).
#include "common/DeclarationsEtat.h"
#include <cstdint>

struct EtatRecettes;
struct RecetteEdition;

// `lire`: the receipt into the record; otherwise the record into the
// receipt (the label cut into Nom, its first 30 characters, and Prenom, the
// next 30; both amounts written). With `messages`, a table that cannot be
// opened or a missing receipt is told under "Lecture de la table FSOINS";
// the record is then left as it was. False on any failure, a base not open
// included.
bool TransfererRecetteEdition(const EtatRecettes& recettes, db::BasesOuvertes& bases,
                              dialogues::Dialogues& ihm, std::int32_t ID, bool lire, RecetteEdition& recette,
                              bool messages);
