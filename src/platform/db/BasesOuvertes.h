#pragma once
// The bases of a run: one workspace (one connection) and the handles that
// the program names BaseLocale, BaseDico, BaseGroupe and BaseCompta.
#include "platform/db/Moteur.h"

#include <functional>

namespace db {

struct BasesOuvertes {
    Espace espace;
    Base BaseLocale;
    Base BaseDico;
    Base BaseGroupe;
    Base BaseCompta;
    // Where the opening writes its trace line; set by whoever starts the
    // traces of the run (nothing is written while it is empty).
    std::function<void(const QString&)> trace;
};

} // namespace db
