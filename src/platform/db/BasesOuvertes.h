#pragma once
// The bases of a run: one workspace (one connection) and the handles that
// the program names BaseLocale, BaseDico, BaseGroupe and BaseCompta.
#include "platform/db/Moteur.h"

namespace db {

struct BasesOuvertes {
    Espace espace;
    Base BaseLocale;
    Base BaseDico;
    Base BaseGroupe;
    Base BaseCompta;
};

} // namespace db
