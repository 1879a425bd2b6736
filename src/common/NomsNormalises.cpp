#include "common/NomsNormalises.h"

#include "common/ContexteExecution.h"
#include "common/Parametres.h"
#include "foundation/Textes.h"

QString MajusculesSansAccentsTiret(ContexteExecution& ctx, const QString& texte) {
    // The parameter matters only when there is a "-" to keep or not.
    if (!texte.contains(u'-')) return MajusculesSansAccents(texte);
    return MajusculesSansAccentsTiret(
        texte, parametres::LireParametreEntier(ctx.bases, CodeParametre::GarderTiretNoms) != 0);
}

QString NormaliserSelonParametre(ContexteExecution& ctx, const QString& texte) {
    return NormaliserSelonParametre(
        texte, parametres::LireParametreEntier(ctx.bases, CodeParametre::NormaliserNoms) != 0);
}
