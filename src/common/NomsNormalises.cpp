/*
 * Looks up a setting in the run's parameters and hands it as a flag to the text functions that do
 * the conversion.
 */
#include "common/NomsNormalises.h"

#include "common/Parametres.h"
#include "foundation/Textes.h"
#include "platform/db/BasesOuvertes.h"

QString MajusculesSansAccentsTiret(db::BasesOuvertes& bases, const QString& texte) {
    // The parameter matters only when there is a "-" to keep or not.
    if (!texte.contains(u'-')) return MajusculesSansAccents(texte);
    // The bool argument selects the overload working on text alone, not this function again.
    return MajusculesSansAccentsTiret(
        texte, parametres::LireParametreEntier(bases, CodeParametre::GarderTiretNoms) != 0);
}

QString NormaliserSelonParametre(db::BasesOuvertes& bases, const QString& texte) {
    return NormaliserSelonParametre(
        texte, parametres::LireParametreEntier(bases, CodeParametre::NormaliserNoms) != 0);
}
