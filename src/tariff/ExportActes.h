#pragma once
// Command XPA: the acts of "CODES ACTES" whose key letters the host asks
// for in B_XPA.PAR and that the professional's discipline may bill, each
// with its fee and reimbursement base at today's date, answered in
// B_XPA.REP.
#include <QString>
#include <QStringList>

struct ContexteExecution;

// The key letters a B_XPA.PAR asks for: the text of each line before its
// first ";", items separated by "," and trimmed, empty ones dropped; "c"
// stands for C, CS, CSC and CNP, "v" for V, VS, VA, VU and VNP.
QStringList LettresDemandees(const QStringList& lignes);

// Writes B_XPA.REP: "ERR0999  Erreur de paramètres" until the request and
// the act table are read (no parameter file, an empty one, an unreadable
// act table), "ERR0999  Spécialité de PS inconnue ou non référencée dans le
// dictionnaire" when the discipline has no list of prestations, else
// "ERR0000  OK", one line "act code,key letter,label,fee,base,currency" per
// act both asked for and allowed (amounts in cents on at least 7 digits),
// and "FIN_ACTES". The answer is written whole at the end, so an
// interrupted run leaves the failure answer.
void ExportActesSpecialite(ContexteExecution& ctx);
