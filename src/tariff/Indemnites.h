#pragma once
#include "foundation/Montant.h"

#include <QString>
#include <cstdint>

// A travel flat fee ("ID", "IF", "IFA") of the sheet.
struct IndemniteDeplacement {
    QString Date;
    QString Code;
    ::Montant Montant;
    ::Montant Base;
};

// A kilometric allowance ("IK", "IKM", "IKS"…) of the sheet.
struct IndemniteKilometrique {
    std::int32_t NbKm = 0;
    QString Code;
    QString Date;
    ::Montant Montant;
    ::Montant Base;
};
