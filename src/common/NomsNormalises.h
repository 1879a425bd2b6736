#pragma once
// Names put in capitals without accents as the professional's settings ask:
// PARAMETRES code 102 (keep "-") and code 59 (normalise) of the run's local
// base, read at each call.
#include <QString>

struct ContexteExecution;

QString MajusculesSansAccentsTiret(ContexteExecution& ctx, const QString& texte);
QString NormaliserSelonParametre(ContexteExecution& ctx, const QString& texte);
