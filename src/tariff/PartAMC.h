#pragma once
// The complementary insurer's (AMC) share of one act line, by the sheet's
// calculation rule: the first element of the rule that applies to the act
// gives (operand 1 operator operand 2) × multiplier, capped by what the
// compulsory part leaves of the fee; the element's limits for the whole
// sheet go to the sheet's PlafondAMC, SeuilAMC, FranchiseAMC, ForfaitAMC.
#include "identification/RechercheMutuelle.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

struct FeuilleSoins;
namespace db {
class Base;
struct BasesOuvertes;
} // namespace db
namespace dialogues {
class Dialogues;
}

struct ServicesPartAMC {
    const db::Base& dico;   // the delivered rules (codes below 10000)
    const db::Base& groupe; // the professional's own rules
    dialogues::Dialogues& ihm;
    // A line of the debug trace; nothing when unset.
    std::function<void(const QString&)> trace = {};
    // The one beneficiary (social-security number, 15 characters) of regime
    // "94" whose share is computed without the rule; empty: none.
    QString nirParticulier = {};
};

// Writes MontantAMC of line `ligne` and the rule's four limits (0 when no
// element was chosen). A rule that cannot be read or does not exist is
// shown once per sheet; the share then stays 0.
void CALCUL_AMC(const ServicesPartAMC& services, FeuilleSoins& feuille, std::int16_t ligne);

// The date at which the insurer's links are judged in force for the sheet:
// its latest act date, else the date the sheet was made, else `aujourdhui`.
// A second contract type and rule apply to the care given from their date.
QDate DateReferenceMutuelle(const FeuilleSoins& feuille, const QDate& aujourdhui);

// The contract type, rule and label of the sheet's complementary insurer
// (NumeroAMC), masks included, at the sheet's date.
std::optional<LienMutuelle> RechercheMutuelleFeuille(const db::BasesOuvertes& bases,
                                                     dialogues::Dialogues& ihm, const FeuilleSoins& feuille,
                                                     std::int16_t specialitePS, const QDate& aujourdhui,
                                                     bool silencieux);
