#pragma once
// The state of one run: what the old program kept process-wide. `main`
// creates one, tests create a fresh one each; nothing else is a mutable
// global.
#include "cards/DonneesCartes.h"
#include "cards/LiaisonLexbrid.h"
#include "cards/SelectionLecteur.h"
#include "common/EtatRequete.h"
#include "common/Horloge.h"
#include "identification/DroitsBeneficiaire.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"
#include "platform/sys/Processus.h"

#include <memory>

struct ContexteExecution {
    EtatRequete requete;
    Horloge horloge;
    LiaisonLexbrid lexbrid; // card-services exports bound so far in this run
    EtatProcessus processus;
    // Set by main (Qt or whole-run script) or by the test (scripted).
    std::shared_ptr<dialogues::Dialogues> dialogues;
    db::BasesOuvertes bases;
    DonneesCartes cartes;         // card data decoded in this run
    SelectionLecteur lecteur;     // reader chosen for this run
    ListeDroitsDates droitsDates; // rights of the care sheet by act date

    dialogues::Dialogues& ihm() { return *dialogues; }
};
