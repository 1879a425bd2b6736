/*
 * Finds rows through the primary-key index: a recordset is opened on the table, set on that index,
 * then sought with "=". Each step needs what the one before left in the recordset, so the first
 * failure ends the chain. A key with no row is not an error; the recordset's own flag tells it.
 */
#include "platform/db/TableParCle.h"

namespace db {

Erreur ouvrirSurCle(const Base& base, const QString& table, Recordset& rs) {
    if (Erreur e = base.ouvrirTable(table, rs); e.echec()) return e;
    return rs.definirIndex(kIndexPrimaire);
}

Erreur lireToutSurCle(const Base& base, const QString& table, Recordset& rs, const QStringList& colonnes) {
    return base.ouvrirSelonIndex(table, kIndexPrimaire, rs, colonnes);
}

bool trouverCle(Recordset& rs, const QList<Valeur>& cle) {
    return rs.chercher(QStringLiteral("="), cle).ok() && !rs.aucuneCorrespondance();
}

Erreur chercherParCle(const Base& base, const QString& table, const QList<Valeur>& cle, Recordset& rs) {
    if (Erreur e = ouvrirSurCle(base, table, rs); e.echec()) return e;
    return rs.chercher(QStringLiteral("="), cle);
}

Erreur lireLigneParCle(const Base& base, const QString& table, const QList<Valeur>& cle,
                       const QStringList& colonnes, std::optional<QList<Valeur>>& ligne) {
    // Cleared first, so a row left from an earlier call cannot pass for this one's when an error
    // returns early.
    ligne.reset();
    if (!base.ouverte()) return erreur(code::ObjetIntrouvable, table);
    Recordset rs;
    if (Erreur e = chercherParCle(base, table, cle, rs); e.echec()) return e;
    // Success with `ligne` still empty: this is how callers tell an absent row from a failure.
    if (rs.aucuneCorrespondance()) return {};
    QList<Valeur> valeurs;
    for (const QString& c : colonnes)
        valeurs.append(rs.champ(c));
    ligne = valeurs;
    return {};
}

std::optional<Valeur> valeurParCle(const Base& base, const QString& table, const QList<Valeur>& cle,
                                   const QString& colonne) {
    std::optional<QList<Valeur>> ligne;
    // One column was asked for, so a filled row holds exactly one value for front().
    if (lireLigneParCle(base, table, cle, {colonne}, ligne).echec() || !ligne) return std::nullopt;
    return ligne->front();
}

} // namespace db
