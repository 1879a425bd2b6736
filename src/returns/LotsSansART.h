#pragma once
// Lots sent through the partners' kit (network kind 3) that received neither
// a technical acknowledgement nor an ARL once their waiting delay
// (PARAMETRES 32) has run out, and their re-emission.
#include <QList>
#include <QString>
#include <cstdint>

struct ContexteExecution;

namespace retours {

inline constexpr std::int32_t kDelaiReceptionARTDefaut = 5;

struct LotSansART {
    QString NoLot;
    QString DateLot;             // DD/MM/YYYY
    QString Organisme;           // the recipient office's name, else the lot's Destinataire
    std::int32_t NbFactures = 0; // of the whole transmission file
    std::int32_t IdLot = 0;
};

// The qualifying lots, in the order the base gives them; creates
// PARAMETRES 32 with 5 days when it is missing.
QList<LotSansART> RechercheLotsSansART(ContexteExecution& ctx);

// Every lot goes back to the next file formatting (Archive 0, No Fichier
// "000000"), one more re-emission, its ARL date today (so it is not
// proposed again), one more negative acknowledgement on its sheets; all in
// one transaction. False when nothing could be changed.
bool ReemettreLotsSansART(ContexteExecution& ctx, const QList<std::int32_t>& lots);

} // namespace retours
