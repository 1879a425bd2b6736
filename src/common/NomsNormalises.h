#pragma once
// Names put in capitals without accents as the professional's settings ask:
// PARAMETRES code 102 (keep "-") and code 59 (normalise) of the run's local
// base, read at each call.
#include <QString>

namespace db {
struct BasesOuvertes;
}

QString MajusculesSansAccentsTiret(db::BasesOuvertes& bases, const QString& texte);
QString NormaliserSelonParametre(db::BasesOuvertes& bases, const QString& texte);
