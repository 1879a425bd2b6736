#include "common/NomsNormalises.h"

#include "common/Parametres.h"
#include "foundation/Textes.h"

QString MajusculesSansAccentsTiret(ContexteExecution& ctx, const QString& texte) {
    // The parameter matters only when there is a "-" to keep or not.
    if (!texte.contains(u'-')) return MajusculesSansAccents(texte);
    return MajusculesSansAccentsTiret(texte, parametres::LireParametreEntier(ctx, 102) != 0);
}

QString NormaliserSelonParametre(ContexteExecution& ctx, const QString& texte) {
    return NormaliserSelonParametre(texte, parametres::LireParametreEntier(ctx, 59) != 0);
}
