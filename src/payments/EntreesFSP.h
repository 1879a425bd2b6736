#pragma once
// B_FSP.PAR, the test console's file for the entry FSP: the inputs an
// opener sets before the payment validation window opens, one line
// "name=value" each (the receipts services' names and those of the
// receipt's record). A missing line leaves the reset value; an unknown name
// is ignored. Read only as a regular file of at most 16 MB; every text is
// cut to kLongueurMaxValeurFSP, every amount kept within kMontantMaxFSP.
#include "foundation/Montant.h"

#include <QString>

struct EntreesPaiementFS;
struct FeuilleSoinsPaiement;

inline const QString kFichierParamsFSP = QStringLiteral("B_FSP.PAR");
inline constexpr int kLongueurMaxValeurFSP = 255;
inline constexpr Montant kMontantMaxFSP = Montant::depuisUnites(9'999'999);

// False when the file is missing or no regular file of a sensible size
// (the inputs then keep their reset values).
bool LireEntreesFSP(const QString& chemin, EntreesPaiementFS& entrees, FeuilleSoinsPaiement& feuille);
