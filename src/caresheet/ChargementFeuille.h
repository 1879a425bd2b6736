#pragma once
// The loading of the care sheet of SFC (secured), SFI (degraded) and SFV
// (visit): the FSE mode, the professional's settings and practice situation,
// the host's parameter file, the lists of the form and its caption. Nothing
// is told to the host here but the failure answer written first: a check
// that fails leaves its load code for the first activation. Also the two
// ways the practitioner abandons the sheet.
#include <QString>

struct ContexteExecution;

// The answer the host finds while the sheet is open, and after a run that
// ends before the sheet is answered.
inline const QString kReponseFactureNonValidee = QStringLiteral("ERR0999 Facture non validée");
inline const QString kReponseFactureAbandonnee = QStringLiteral("ERR0999 Facture abandonnée");

// Loads the run's sheet (Feuille(ctx)) from a fresh start.
void ChargerFeuille(ContexteExecution& ctx);

// The close box: true when the window may close. Unless the sheet closes
// without question, asks whether to abandon it; Yes answers "Facture non
// validée".
bool FermetureFeuille(ContexteExecution& ctx);

// The cancel button: answers "Facture abandonnée"; the window then closes
// without question.
void AnnulationFeuille(ContexteExecution& ctx);

// Once the sheet is closed, however it ended: the FSE number handed out for
// it goes back when it was not stored, so refused and abandoned sheets lose
// no number.
void FinFeuille(ContexteExecution& ctx);
