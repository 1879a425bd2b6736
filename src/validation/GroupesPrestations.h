#pragma once
// The prestations of a care sheet, care date after care date: each act with
// its complementary groups, then the travel flat fees, then the kilometre
// allowances, with their compulsory (AMO) and complementary (AMC) amounts.
#include "foundation/Montant.h"

#include <QByteArray>
#include <QStringList>

struct FeuilleSoins;
struct ReglesGroupesFSE;

struct CumulsPrestations {
    int nbPrestations = 0;
    // Dental flat fees written, kept apart from the fees until the totals.
    Montant forfaitsDentaires;
};

// The groups of every date of `dates`, in order. Resets and accumulates the
// sheet's TotalFSE, TotalAMO and TotalAMC (the AMC before the rule's
// limits), sets the lines' MontantAMO and MontantAMC and, under group 1511,
// a missing exemption justification to "0". Line 0 serves as the merged
// radiology line.
QByteArray ConstruireGroupesDates(FeuilleSoins& feuille, const ReglesGroupesFSE& regles, bool nature1511,
                                  const QStringList& dates, CumulsPrestations& cumuls);
