#pragma once
// The state of one run: what the old program kept process-wide. `main`
// creates one, tests create a fresh one each; nothing else is a mutable
// global.
//
// This header includes no subsystem header. A subsystem's state is held
// behind a pointer to its forward-declared struct, so that a change to that
// struct rebuilds the subsystem and its users, not the program. To add one:
//   1. forward-declare the struct below and add `std::shared_ptr<Etat> nom;`
//      to ContexteExecution (shared_ptr: destroying it needs no definition
//      here);
//   2. in the subsystem, beside the struct, declare an accessor
//      `Etat& Nom(ContexteExecution&)` and define it in the subsystem's .cpp
//      as `return EtatSousSysteme(ctx.nom);` (created empty on first use);
//   3. functions that work on that state take `Etat&`, not the context.
// cards/DonneesCartes.h (`Cartes`) is the example.
//
// It includes only what most of its users read: the request, the clock, the
// bases and the dialog layer. The shared dialogs, the registry and the
// reader's configuration, which few read, are held behind pointers and
// reached through references of the same names; a file that uses one
// includes its header (common/DialoguesCommuns.h, common/Gestionnaires.h,
// common/ConfigGalss.h).
#include "common/EtatRequete.h"
#include "foundation/Horloge.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"

#include <QString>
#include <memory>

struct ConfigLecteur;
struct DialoguesCommuns;
class RegistreGestionnaires;
struct DonneesCartes;
struct EtatProcessus;
struct EtatTarification;
struct FeuilleSoins;
struct ListeDroitsDates;
struct LiaisonLexbrid;
struct EtatImpressions;
struct EtatTablesActes;
struct EtatRecettes;
struct EtatPaiementCB;

struct ContexteExecution {
    // The shared dialogs open their windows through this context's registry.
    // The hook holds the context's address: a context is neither copied nor
    // moved.
    ContexteExecution();
    ~ContexteExecution();
    ContexteExecution(const ContexteExecution&) = delete;
    ContexteExecution& operator=(const ContexteExecution&) = delete;

    EtatRequete requete;
    Horloge horloge;

private:
    // Made and destroyed in their place among the members, read through the
    // references of the same names below.
    std::unique_ptr<DialoguesCommuns> m_communs;
    std::unique_ptr<RegistreGestionnaires> m_gestionnaires;
    std::unique_ptr<ConfigLecteur> m_lecteur;

public:
    DialoguesCommuns& communs;
    // The handlers and windows by name: main registers every subsystem's
    // once; tests register what they use.
    RegistreGestionnaires& gestionnaires;
    ConfigLecteur& lecteur;
    // Set by main (Qt or whole-run script) or by the test (scripted).
    std::shared_ptr<dialogues::Dialogues> dialogues;
    db::BasesOuvertes bases;
    QString PeriodesParDefaut; // default period of each list window, PARAMETRES code 79

    // Subsystem state (see above), each created by its subsystem's accessor.
    std::shared_ptr<EtatProcessus> processus;       // the program started last: EtatSousSysteme(processus)
    std::shared_ptr<DonneesCartes> cartes;          // card data decoded in this run: Cartes()
    std::shared_ptr<ListeDroitsDates> droitsDates;  // rights of the care sheet by act date: DroitsDates()
    std::shared_ptr<LiaisonLexbrid> lexbrid;        // card-services exports bound so far in this run
    std::shared_ptr<FeuilleSoins> feuille;          // the care sheet being entered: Feuille()
    std::shared_ptr<EtatTarification> tarification; // the tariff engine's state for it: Tarification()
    std::shared_ptr<EtatImpressions> impressions;   // print module and engine: Impressions()
    std::shared_ptr<EtatTablesActes>
        tablesActes; // what the act and overrun editors share with their openers: TablesActes()
    std::shared_ptr<EtatRecettes> recettes;     // the receipts side's state: Recettes()
    std::shared_ptr<EtatPaiementCB> paiementCB; // card windows' contract and terminal link: PaiementCB()

    dialogues::Dialogues& ihm() { return *dialogues; }
};

// A subsystem's state in its place of the context, created empty on first
// use. Called only where the state's struct is defined.
template <class Etat> Etat& EtatSousSysteme(std::shared_ptr<Etat>& place) {
    if (!place) place = std::make_shared<Etat>();
    return *place;
}
