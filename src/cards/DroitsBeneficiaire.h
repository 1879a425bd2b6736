#pragma once
// A beneficiary's rights at a date, from the periods of his row of the
// last Vorara reading: are the complementary (AMC) rights open, which
// coverage code is in force; and the per-date table of those answers that
// the rights check by act date fills for the care sheet.
//
// Dates are compared as texts YYYYMMDD (a longer stored date cut to its
// first 8). An empty start is no lower bound, an empty end no upper bound;
// both ends are included. A period with neither start nor end is undated.
#include "cards/DonneesCartes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

struct EtatRequete;

// "O" when one of the row's dated AMC periods holds the date, else "N".
QString DroitsMutuelleALaDate(const DonneesCartes& donnees, int ligne, const QDate& date);
// The same at the reference date of the reading (DateReferenceDroits).
QString DroitsMutuelleDateSoins(const DonneesCartes& donnees, const EtatRequete& requete, int ligne);

// Coverage code at the reference date: the first of periods 1 to 5 that is
// undated with a code, or dated around the date with a code; "" when none.
QString CodeCouvertureDateSoins(const DonneesCartes& donnees, const EtatRequete& requete, int ligne);
// Coverage code at a date: the first period dated around the date with a
// code, or period 1 when it is undated; other undated periods are skipped.
QString CodeCouvertureALaDate(const DonneesCartes& donnees, int ligne, const QDate& date);

// The same rules over one row and a date "YYYYMMDD" (nullopt: no date, so
// no dated period holds it).
QString DroitsMutuelleLigne(const LigneBeneficiaireCarte& ligne, const std::optional<QString>& aaaammjj);
QString CodeCouvertureLigneDateSoins(const LigneBeneficiaireCarte& ligne,
                                     const std::optional<QString>& aaaammjj);
QString CodeCouvertureLigneALaDate(const LigneBeneficiaireCarte& ligne,
                                   const std::optional<QString>& aaaammjj);

// One date of the per-date table.
struct DroitsDate {
    QString DateDroits; // "DD/MM/YYYY"
    QString CodeDroits; // coverage code written on 5 digits
    bool MutuelleOuverte = false;
};

// The per-date table, one entry per distinct date, the first stored
// staying. `existe` is false until the validation has set it up; the
// answers below then read as "nothing stored".
struct ListeDroitsDates {
    bool existe = false;
    QList<DroitsDate> entrees;
};

// The table of the run, created empty on first use.
struct ContexteExecution;
ListeDroitsDates& DroitsDates(ContexteExecution& ctx);

// Empties the table (it then exists with no entry).
void ViderListeDroitsDates(ListeDroitsDates& liste);
// Adds the date unless it is already there.
void MemoriseDroitsDate(ListeDroitsDates& liste, const QString& date, const QString& code, bool mutuelle);
// The entry's AMC flag; true when the table or the date is missing.
bool DroitsMutuelleDate(const ListeDroitsDates& liste, const QString& date);
// The entry's code; "" when the table or the date is missing.
QString CodeCouvertureDate(const ListeDroitsDates& liste, const QString& date);
