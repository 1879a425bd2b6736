/*
 * Normalises the code and label of a payment mode and stores the mode under its code.
 * EnregistrerModeReglement seeks and writes the code exactly as given, so callers pass it through
 * CodeModeReglement first, or "7" and "07" would be two keys.
 */
#include "reference/ModesReglement.h"

#include "foundation/Textes.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"

std::optional<QString> CodeModeReglement(const QString& code) {
    bool ok = false;
    const int valeur = code.trimmed().toInt(&ok);
    if (!ok || valeur < 0 || valeur > 99) return std::nullopt;
    return QStringLiteral("%1").arg(valeur, 2, 10, QLatin1Char('0'));
}

QString LibelleModeReglement(const QString& libelle) {
    return MajusculesSansAccents(libelle).trimmed();
}

EcritureModeReglement EnregistrerModeReglement(db::BasesOuvertes& bases, const QString& code,
                                               const QString& libelle, bool editionQuittance) {
    if (bases.espace.commencerTransactionEcriture({&bases.BaseGroupe}).echec())
        return EcritureModeReglement::Echec;
    db::Recordset rs;
    db::Erreur e = db::chercherParCle(bases.BaseGroupe, kTableModesReglement, {code}, rs);
    // False after a failed search too, but then each later step is skipped and the first error is
    // kept.
    const bool nouveau = e.ok() && rs.aucuneCorrespondance();
    if (e.ok()) e = nouveau ? rs.ajouter() : rs.modifier();
    if (e.ok() && nouveau) e = rs.definir(QStringLiteral("Code Mode Reglement"), code);
    if (e.ok()) e = rs.definir(QStringLiteral("Libellé mode reglement"), libelle);
    if (e.ok()) e = rs.definir(QStringLiteral("EditionQuittance"), editionQuittance ? 1 : 0);
    if (e.ok()) e = rs.miseAJour();
    rs.fermer();
    if (e.ok()) e = bases.espace.validerTransaction();
    if (e.ok()) return nouveau ? EcritureModeReglement::Ajoute : EcritureModeReglement::Modifie;
    // A commit that fails also ends here, so the transaction is not left open.
    bases.espace.annulerTransaction();
    return EcritureModeReglement::Echec;
}
