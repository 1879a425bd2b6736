#pragma once
// The accounting export: the payment lines of the receipts journal
// EXPORT.TMP turned into the records of the practice's accounting program
// (PARAMETRES 68) and added to that program's file, in the folder of its
// setting (PARAMETRES 70, 73, 74, 86, 100); for Vorna, the file VORNA.EXP of
// the exchange directory handed over to its command program or moved for
// its own exporter exp_vorna.exe; for Comptabilité CLM, its Recette7.exe
// started.
//
// Every journal line reaches the program's file exactly once, whatever
// kills the run:
// - the journal's lines are first set apart under EXPORT_EN_COURS.TMP (a
//   renaming), so that the lines journalled meanwhile wait in EXPORT.TMP
//   for the next export;
// - the records of those lines and the emptying of EXPORT_EN_COURS.TMP
//   are handed over together (RemiseHote): recorded in a commit, then
//   written. A run killed before the commit leaves EXPORT_EN_COURS.TMP,
//   which the next export takes first; killed after it, the next run
//   completes the records (never adds them twice) before its command;
// - a file that cannot be completed keeps the lines in EXPORT_EN_COURS.TMP
//   for a later export, and so does one that another workstation holds:
//   the program's file of a folder they share takes one export at a time,
//   under its exclusive lock (VerrouUtilisation), waited for at most
//   EtatRecettes::AttenteDossierComptaMs.
// Called by the payment windows after their commit: inside a transaction
// the export does nothing, so that it never reads rows not yet committed.
#include <QString>

struct ServicesRecettes;

// True when the export ran to its end (also for target 0 or when no
// journal was waiting); false when it stopped on an error, when a line was
// refused, or when Vorna's command program refused a line.
bool ExporterRecettes(const ServicesRecettes& s);

// The first of vorna00.exp to vorna99.exp that the folder does not hold;
// empty when all are taken.
QString NomFichierExportVorna(const QString& repertoire);

inline const QString kLotExportEnCours = QStringLiteral("EXPORT_EN_COURS.TMP");

// For Vorna and Comptabilité CLM: each payment line of the journal text
// (lines joined by CR LF) followed by its record, built now from the base
// as the caller's transaction sees it, before the change it journals: a
// deleted payment, or a third-party payment settled since, then leaves with
// what the program holds of it (its own export index). The export sends
// that record. The text as given for the other targets, or when the records
// cannot be built (the export then tells why).
QString LignesJournalAvecExport(const ServicesRecettes& s, const QString& lignes);
inline const QString kPrefixeRecordExport = QStringLiteral("EXP:");
