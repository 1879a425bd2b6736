#pragma once
// What the program asks of the system about itself.
#include <QString>

namespace dialogues {
class Dialogues;
}

// The system version text. Its callers only test whether it begins with
// "NT" (the family with the modern networking and process services); Linux
// gives them that family: "NT Linux <kernel version>".
QString VersionSystemeFSE();

// The folder chosen through the dialog layer, exactly as the dialog gives
// it, or an empty text when cancelled or when the answer is not a folder.
QString ChoisirRepertoire(dialogues::Dialogues& ihm, const QString& titre);
