#pragma once
// What the mailbox analysis may show of a received attachment's name; the
// messages themselves are built and read by the mail module
// (platform/messagerie/Module.h).
#include <QString>

// A received attachment name reduced to a base name of letters, digits,
// ".", "-" and "_" (no folder part, no leading dot, at most 64 characters);
// "piece" when nothing is left. The name is only ever shown, never opened.
QString NomPieceSur(const QString& nom);
