#pragma once
// Non-delivery notices: a transmission file is sent again once after a
// notice; a notice about a file already sent again sends its lots and care
// sheets to manual processing. And the test that tells a notice by its
// subject.
#include <QString>
#include <cstdint>

class SessionTransmission;
struct ContexteExecution;

// IdAuto of the file put back into the session's list ("R"), else 0. A
// file already put back in this session is not put back twice.
std::int32_t RetraitementMessageAvisNonRemise(SessionTransmission& s, const QString& reference);
// True when a lot of the file was sent again; those lots join
// LotsTraitementManuel and get today as "Date ARL".
bool DejaEmisLotduFichier(SessionTransmission& s, std::int32_t idFichier);
void MAJ_FSE_TraitementManuel_Apartir_IdFichier(ContexteExecution& ctx, std::int32_t idFichier);
// After a re-emission: each lot of the file +1 re-emission, each of their
// care sheets +1 negative acknowledgement.
std::int32_t FlagueLotDejaEmis(ContexteExecution& ctx, std::int32_t idFichier);

// The subject of a non-delivery notice: "Mail System Error", or beginning
// with a row of the dictionary's Sujets_Messages_Internet (any case).
bool TestZoneSujetANR(ContexteExecution& ctx, const QString& sujet);
