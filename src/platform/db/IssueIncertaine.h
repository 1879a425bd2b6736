#pragma once

#include "platform/db/Erreur.h"

namespace db {

// A commit the disk failed where SQLite cannot tell whether the data
// landed: whoever must answer "done" or "not done" reads them again.
bool issueIncertaine(const Erreur& e);

} // namespace db
