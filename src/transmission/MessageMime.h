#pragma once
// Mail messages, built and read by the mail module: the message that
// carries one lot file, and what the mailbox analysis reads of a received
// entry.
#include "platform/messagerie/Mime.h"

#include <QString>

// Parses a whole raw entry (headers and body, as POP3 RETR gives it).
MessageRecu LireMessage(const QByteArray& brut);

// The message of one lot file: multipart/mixed, its only part
// application/EDI-consent in base64, lines ending with CR LF.
QByteArray ConstruireMessageLot(const MessageLot& m);

// A received attachment name reduced to a base name of letters, digits,
// ".", "-" and "_" (no folder part, no leading dot, at most 64 characters);
// "piece" when nothing is left. The name is only ever shown, never opened.
QString NomPieceSur(const QString& nom);
