/*
 * Reads and writes the Libelle of one PARAMETRES row found by its code; writing seeks the row
 * first, then adds or edits it and commits.
 */
#include "cards/ParametresCartes.h"

#include "cards/TablesCartes.h"
#include "common/ContexteExecution.h"

namespace {
const QString kParametres = QStringLiteral("PARAMETRES");
}

QString LireParametreCarte(ContexteExecution& ctx, int code) {
    const auto v = ValeurParCle(ctx.bases.BaseLocale, kParametres, {code}, QStringLiteral("Libelle"));
    return v ? v->texte() : QString();
}

bool EcrireParametreCarte(ContexteExecution& ctx, int code, const QString& valeur,
                          const QString& commentaire) {
    // The failures tested here end in false without a message, so the caller has to check the
    // result.
    const db::Base& base = ctx.bases.BaseLocale;
    if (!base.ouverte()) return false;
    db::Recordset rs;
    if (base.ouvrirTable(kParametres, rs).echec()) return false;
    if (rs.definirIndex(QStringLiteral("PrimaryKey")).echec()) return false;
    if (rs.chercher(QStringLiteral("="), {code}).echec()) return false;
    // A new row needs its key set; an existing one is only opened for editing and keeps its code.
    if (rs.aucuneCorrespondance()) {
        if (rs.ajouter().echec() || rs.definir(QStringLiteral("Code"), code).echec()) return false;
    } else if (rs.modifier().echec()) {
        return false;
    }
    if (rs.definir(QStringLiteral("Libelle"), valeur.left(255)).echec()) return false;
    if (!commentaire.isEmpty() && rs.definir(QStringLiteral("Commentaires"), commentaire.left(80)).echec())
        return false;
    // A refused update is cancelled so that no pending edit stays on the recordset.
    if (rs.miseAJour().echec()) {
        rs.annulerMiseAJour();
        return false;
    }
    return true;
}
