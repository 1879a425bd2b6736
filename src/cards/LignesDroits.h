#pragma once
// The 40 answer lines of the beneficiary chosen after a Vorara reading:
// the insured, the beneficiary's identity and address, long-term illness,
// rates, rights periods and the CMU flag.
#include <QStringList>

struct ContexteExecution;

// The lines of row NoBeneficiaire, without their CR LF.
QStringList EcritDroitsBeneficiaire(ContexteExecution& ctx);
