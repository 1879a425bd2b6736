#pragma once
// Qt's own remarks that say nothing to a host: a run started without a
// desktop session (no runtime folder) or on a platform plugin that lacks a
// window gesture. They are kept off standard error; every other message,
// the program's own first, goes where Qt sends it.
#include <QString>

// True for a message of those kinds.
bool MessageQtSansPortee(const QString& message);

// Installs the filter before the Qt application is made.
void FiltrerMessagesQt();
