#pragma once
// B_SFC.FAC, the data file a validated care sheet leaves for the host in the
// exchange directory: the FSE number, the sheet's date, the patient, the
// nature of insurance, the third-party mode, the prescriber, the payment
// mode, the currencies, the three totals, one line per act line (the
// travel allowances appended by the validation included) and "*FINFAC".
// Windows-1252, every line ended by CR LF. A visit sheet keeps the same text
// for the portable reader instead of the file.
#include <QString>

struct ContexteExecution;
struct EtatRequete;
struct FeuilleSoins;

inline const QString kFichierFAC = QStringLiteral("B_SFC.FAC");

// The whole text of the file, ending with "*FINFAC" and CR LF.
QString ConstitutionFichierFAC(const FeuilleSoins& feuille, const EtatRequete& requete);

// Writes the text (built from the sheet when empty) to the exchange
// directory, replacing the file at once. False, after the message
// "Problème lors de l'écriture du fichier B_SFC.FAC" and its trace, when the
// file could not be written: the caller must not tell the host it was.
bool EcritureFichierFAC(ContexteExecution& ctx, const FeuilleSoins& feuille, const QString& texte = {});
