#pragma once
// The state of one run: what the old program kept process-wide. `main`
// creates one, tests create a fresh one each; nothing else is a mutable
// global.
#include "cards/DonneesCartes.h"
#include "cards/LiaisonLexbrid.h"
#include "common/ConfigGalss.h"
#include "common/DialoguesCommuns.h"
#include "common/EtatRequete.h"
#include "foundation/Horloge.h"
#include "identification/DroitsBeneficiaire.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"
#include "platform/sys/Processus.h"

#include <memory>

struct EtatImpressions;

struct ContexteExecution {
    EtatRequete requete;
    Horloge horloge;
    EtatProcessus processus;
    DialoguesCommuns communs;
    ConfigLecteur lecteur;
    LiaisonLexbrid lexbrid; // card-services exports bound so far in this run
    // Set by main (Qt or whole-run script) or by the test (scripted).
    std::shared_ptr<dialogues::Dialogues> dialogues;
    db::BasesOuvertes bases;
    QString PeriodesParDefaut;    // default period of each list window, PARAMETRES code 79
    DonneesCartes cartes;         // card data decoded in this run
    ListeDroitsDates droitsDates; // rights of the care sheet by act date
    // The print module's state and engine, made by the first print of the run.
    std::shared_ptr<EtatImpressions> impressions;

    dialogues::Dialogues& ihm() { return *dialogues; }
};
