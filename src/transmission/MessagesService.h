#pragma once
// The service messages a network sends instead of an acknowledgement (its
// mail system, the file or a virus rejected): a copy kept in the year's
// rejection folder, one row of FICHIERS_MESSAGES_SERVICE left pending for
// the service-message window, the rejected file's lots dated as answered.
#include <QString>
#include <cstdint>

struct ContexteExecution;
struct ZonesTrace;

// "SERVICE/REJET_SMTP" 1, "SERVICE/REJET_FICHIER" 2, "SERVICE/REJET_VIRUS"
// 3 (any case); 0 for another description.
std::int32_t TypeMessageServiceDe(const QString& description);

// The up to four characters after the last "/" of the subject.
QString CodeRejetDuSujet(const QString& sujet);

// Stores the received file `chemin` (the row and the lot stamp in one
// transaction, the copy written whole first, under a name of its own) and
// then removes it. False when anything failed: the received file then stays
// and nothing is half-written, so the caller keeps the message in the
// mailbox. `nomCopie` names the copy (the received file's name when empty).
// `empreinte`, when given, tells the message apart (the mailbox entry's
// bytes): a message already stored under it (fetched again after a run
// killed before the mailbox forgot it, or by another workstation reading
// the same mailbox) is not stored again, and the call succeeds. Without it,
// the message is told apart by what it says (subject, sender, file, kind
// and text): a notice fetched again is still stored once.
bool Memo_Messages_Service(ContexteExecution& ctx, const QString& repTeletransmission, ZonesTrace& zones,
                           const QString& sujet, std::int32_t idFichier, const QString& chemin,
                           const QString& message, const QString& expediteur, std::int32_t type,
                           const QString& nomCopie = {}, const QString& empreinte = {});

// The table of the service messages stored, by fingerprint (group base).
inline constexpr const char* kTableMessagesServiceRecus = "MESSAGES_SERVICE_RECUS";
