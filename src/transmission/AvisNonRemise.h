#pragma once
// Non-delivery notices: a transmission file is sent again once after a
// notice; a notice about a file already sent again sends its lots and care
// sheets to manual processing. And the test that tells a notice by its
// subject.
#include <QString>
#include <cstdint>

class SessionTransmission;
class QDate;
namespace db {
class Base;
}
namespace dialogues {
class Dialogues;
}

// IdAuto of the file put back into the session's list ("R"), else 0. A
// file already put back in this session is not put back twice.
std::int32_t RetraitementMessageAvisNonRemise(SessionTransmission& s, const QString& reference);
// True when a lot of the file was sent again; those lots join
// LotsTraitementManuel and get today as "Date ARL".
bool DejaEmisLotduFichier(SessionTransmission& s, std::int32_t idFichier);
void MAJ_FSE_TraitementManuel_Apartir_IdFichier(const db::Base& groupe, const QDate& aujourdhui,
                                                std::int32_t idFichier);
// After a re-emission: each lot of the file +1 re-emission, each of their
// care sheets +1 negative acknowledgement.
std::int32_t FlagueLotDejaEmis(const db::Base& groupe, std::int32_t idFichier);

// The subject of a non-delivery notice: "Mail System Error", or beginning
// with a row of the dictionary's Sujets_Messages_Internet (any case). A
// table that cannot be read is said in a box, and the answer is false.
bool TestZoneSujetANR(const db::Base& dico, dialogues::Dialogues& ihm, const QString& sujet);
