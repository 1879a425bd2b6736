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
// VORNA_EN_COURS.TMP beside VORNA.EXP (removed with its log): a run killed
// after the command wrote its report leaves the next run that report to
// log the line by, without a second command. Only a command stopped before
// its report (the machine stopped, the command killed) may give its line
// to Vorna a second time.
#include <QString>
#include <cstdint>

struct ServicesRecettes;

inline const QString kProgrammeVorna = QStringLiteral("VORNA_DB.EXE");
inline const QString kFichierEchangeVorna = QStringLiteral("VORNA_DB.ECH");
inline const QString kRapportVorna = QStringLiteral("VORNA_DB.ERR");
inline const QString kJournalVornaAcceptees = QStringLiteral("VORNA_EXP.OK");
inline const QString kJournalVornaRefusees = QStringLiteral("VORNA_EXP.RJT");
inline const QString kVornaEnCours = QStringLiteral("VORNA_EN_COURS.TMP");
// The result number the system gives a line whose command did not run to
// a report of its own.
inline constexpr std::int16_t kNumeroEchecCommande = 99;

// Hands the lines of the export file over; the report of the refused
// lines, empty when every line was accepted or when there was nothing to
// hand over. `repVorna` ends with "/".
QString TransmettreExportVorna(const ServicesRecettes& s, const QString& repVorna,
                               const QString& fichierExport);

// The four lines that describe a refused line of VORNA.EXP (practitioner,
// patient, date, amount), each ended by CR LF.
QString LibelleLigneRejetee(const QString& ligne);
