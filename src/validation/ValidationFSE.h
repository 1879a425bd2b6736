#pragma once
// The validation of a care sheet (SFC, SFI, SFV): what pressing "&Ok" on the
// care-sheet window runs. A fixed sequence of stages: the entry checks, the
// rights read again at the care dates, the regulatory conditions, the
// travel allowances made act lines, the place of care, the rates, the
// sector-1 overruns, the information groups, the payment mode and the
// amounts confirmation, the formatting by the card services, then the
// storage of the FSE, B_SFC.FAC and the answer. A stage that refuses shows
// its message and ends the validation: the window stays open and nothing is
// stored or answered.
#include "cards/TauxCouverture.h"
#include "foundation/Montant.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

struct ContexteExecution;
struct FeuilleSoins;

// What the validation asks of the care-sheet window. The complementary
// insurer, the rights proof and the amounts confirmation are the care
// sheet's own dialogs, opened by name. An unset rate entry is the care
// sheet's rate window when registered, else cancelled; an unset card
// payment answers "ERR0999 Traitement non effectué" in B_PCB.REP.
struct ServicesValidation {
    std::function<void()> MajLabelBoutonTP; // the third-party button's caption
    DemandeTaux demandeTaux;
    std::function<void(Montant aPayer, Montant total, std::int16_t monnaie)> PaiementCarteBancaire;
};

// Values one stage works out and later stages read, for one validation.
struct EtatValidation {
    QDate PremiereDateActe, DerniereDateActe, PremiereDateEP;
    bool ReferencePrescription = false;
    bool ReferenceEntente = false;
    bool TiersPayantCMU = false;
    bool AMCHorsCarte = false;  // the sheet's AMC is not the card's
    bool TestDroitsAMC = false; // the AMC rights are checked date by date
};

enum class IssueValidation {
    DejaEnCours,     // a validation was under way: nothing done
    Refusee,         // a stage refused: the window stays open
    FormatageEchoue, // the card services refused and no retry: answered, the window closes
    Terminee,        // stored and answered: the window closes
    NonEnregistree,  // formatted but not stored: answered as a failure, the window stays open
};

// The re-entry guard around ValidationFSE.
IssueValidation ValidationFeuille(ContexteExecution& ctx, FeuilleSoins& feuille, const ServicesValidation& s);
IssueValidation ValidationFSE(ContexteExecution& ctx, FeuilleSoins& feuille, const ServicesValidation& s);

// The stages, each true when the validation goes on.
bool ControlesSaisieFeuille(ContexteExecution& ctx, FeuilleSoins& feuille, const ServicesValidation& s,
                            EtatValidation& v);
bool ControleDroitsValidation(ContexteExecution& ctx, FeuilleSoins& feuille, const ServicesValidation& s,
                              EtatValidation& v);
bool ConditionsReglementaires(ContexteExecution& ctx, FeuilleSoins& feuille, const EtatValidation& v);
void IntegrationDeplacements(ContexteExecution& ctx, FeuilleSoins& feuille);
bool ControleLieuSoins(ContexteExecution& ctx, const FeuilleSoins& feuille);
bool TauxDeValidation(ContexteExecution& ctx, FeuilleSoins& feuille, const ServicesValidation& s);
bool ConfirmationDepassements(ContexteExecution& ctx, const FeuilleSoins& feuille);

// Whether the compulsory scheme also manages the complementary cover
// (regimes 91 to 96; 99 with centre 609; 99 with centre 613 and office 281
// or 441), for an insurer number that is not a CMU one and, for quality 6,
// a birth at most 5844 days before today.
bool RegimeGereAMC(const QString& regime, const QString& caisse, const QString& centre, std::int16_t qualite,
                   const QString& dateNaissance, const QString& numeroAMC, const QDate& aujourdhui);
