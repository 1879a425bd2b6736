#pragma once
// The print of the unpaid list: the receipts go into the work table TMP_FS
// under the run's key (two workstations never print each other's rows), and
// the report reads them through the saved query RqListeImp, made again at
// each print with the window's sort.
#include "common/DeclarationsEtat.h"
#include "platform/db/Erreur.h"

#include <QList>
#include <QString>
#include <cstdint>

struct EtatRecettes;

inline constexpr std::int16_t kEtatListeImpayes = 11;
inline const QString kRequeteListeImpayes = QStringLiteral("RqListeImp");

// "ORDER BY" clause of the sort column (0 date, 1 cotation, 2 patient,
// 3 fees, 4 due, 9 payer) and order (0 ascending), the amounts in the
// display currency.
QString ClauseTriImpayes(std::int16_t colonne, std::int16_t sens, bool euros);

// The caption of the print choice for N selected rows.
QString LibelleSelectionImpayes(std::int32_t nombre, bool deuxListes);

// The run's rows of TMP_FS: the receipts of those IDs as the base holds them
// now, in that order (an ID no longer in FSOINS is left out); and the saved
// query made again. An error says what failed (nothing to print then).
db::Erreur PreparerListeImpayes(EtatRecettes& recettes, db::BasesOuvertes& bases,
                                const QList<std::int32_t>& ids, std::int16_t colonne, std::int16_t sens,
                                bool euros);
