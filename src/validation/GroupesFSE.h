#pragma once
// The SESAM-Vorara information groups of a care sheet, built at each
// validation attempt from its act lines as they stand: the header groups,
// the prestations date by date with their compulsory (AMO) and
// complementary (AMC) amounts, the totals; the buffer GroupesFSE that the
// card services format and the FSE row keeps.
#include <QString>
#include <cstdint>
#include <functional>

struct ContexteExecution;
struct FeuilleSoins;

// What the building asks of the tariff engine, bound to the sheet by the
// caller: the three checks of the acts (the second shows its own message),
// the AMC share of one act line (into its MontantAMC, with the rule's limits
// into the sheet's PlafondAMC, SeuilAMC, FranchiseAMC, ForfaitAMC) and the
// complementary insurer's number on 10 characters. All must be given.
struct ReglesGroupesFSE {
    std::function<bool()> Verification_IndicateurParcoursSoins;
    std::function<bool()> Verification_AssociationNGAP;
    std::function<bool()> Verification_C_Plus_IK;
    std::function<void(std::int16_t ligne)> CALCUL_AMC;
    std::function<QString(const QString& numero, bool completerParBlancs)> FormatIdentificationMutuelle;
};

// Builds GroupesFSE and the totals TotalFSE, TotalAMO, TotalAMC of the
// sheet; also sets the act lines' MontantAMO and MontantAMC, CodeDestinataire
// and CodeCentreInformatique. False, after a message the professional has
// seen, when a check refuses the sheet: GroupesFSE and the totals are then
// left as they were.
bool INIT_GROUPE(ContexteExecution& ctx, FeuilleSoins& feuille, const ReglesGroupesFSE& regles);
