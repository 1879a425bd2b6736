#pragma once
// The exchange with Vorna's command program VORNA_DB.EXE: each line of the
// export file VORNA.EXP handed over in turn through the file VORNA_DB.ECH
// of the Vorna folder, the program started on it (an argument vector, no
// shell) and its report VORNA_DB.ERR read; the line then goes to the log
// of the day, VORNA_EXP.OK or VORNA_EXP.RJT, and leaves VORNA.EXP.
//
// A line counts as refused, and goes to the report shown to the user, when
// the program answers NUMERO above 1, cannot be started (the folder does
// not hold it), writes no report of its own (an earlier report is removed
// before each command, never taken for this one's) or is still running at
// the time limit (EtatRecettes::DelaiCommandeVornaMs), after which it is
// stopped.
//
// Each line's log and what is left of VORNA.EXP are handed over together
// (RemiseHote): a run killed between two lines starts again at the first
// line not logged. Before its command starts, a line is noted in
// VORNA_EN_COURS.TMP beside VORNA.EXP (removed once VORNA.EXP no longer
// holds the line), with a mark that the run also leaves in the Vorna folder
// (kPosteVorna): a run killed after the command wrote its report leaves the
// next run that report to log the line by, without a second command, as
// long as no other command ran since. Otherwise the command may or may not
// have reached Vorna: the line is handed again and the report says that
// it may now be there twice.
//
// A change whose record Vorna already holds from an accepted command
// (EtatsVorna.h: another workstation sent the same change) is not sent
// again: traced, it leaves VORNA.EXP without going to either log.
//
// Workstations share the Vorna folder: each line is handed over under an
// exclusive lock of its exchange file, held from the exchange file written
// to the report read, and by the command itself as long as it runs (it
// inherits the lock, so that a run killed alone leaves its command the
// folder until it ends), waited for at most
// EtatRecettes::AttenteDossierComptaMs. A lock not had, or an exchange file
// that cannot be written, stops the exchange: that line and the next ones
// stay in VORNA.EXP for a later export, and the report says so.
#include <QString>
#include <cstdint>

struct ServicesRecettes;

inline const QString kProgrammeVorna = QStringLiteral("VORNA_DB.EXE");
inline const QString kFichierEchangeVorna = QStringLiteral("VORNA_DB.ECH");
inline const QString kRapportVorna = QStringLiteral("VORNA_DB.ERR");
inline const QString kJournalVornaAcceptees = QStringLiteral("VORNA_EXP.OK");
inline const QString kJournalVornaRefusees = QStringLiteral("VORNA_EXP.RJT");
inline const QString kVornaEnCours = QStringLiteral("VORNA_EN_COURS.TMP");
// In the Vorna folder: the mark of the run that started the last command.
inline const QString kPosteVorna = QStringLiteral(".VORNA_DB.ECH-poste");
// The result number the system gives a line whose command did not run to
// a report of its own.
inline constexpr std::int16_t kNumeroEchecCommande = 99;

// Hands the lines of the export file over; the report of the refused
// lines, of a line handed again and of the lines kept for later, empty
// when every line was accepted or when there was nothing to hand over.
// `repVorna` ends with "/".
QString TransmettreExportVorna(const ServicesRecettes& s, const QString& repVorna,
                               const QString& fichierExport);

// The four lines that describe a refused line of VORNA.EXP (practitioner,
// patient, date, amount), each ended by CR LF.
QString LibelleLigneRejetee(const QString& ligne);
