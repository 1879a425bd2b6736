/*
 * Looks a row up by an equality seek on the PrimaryKey index and copies the requested columns.
 * ValeurParCle narrows this to one column and merges "no row" and "error" into a single empty
 * result.
 */
#include "cards/TablesCartes.h"

db::Erreur LireLigneParCle(const db::Base& base, const QString& table, const QList<db::Valeur>& cle,
                           const QStringList& colonnes, std::optional<QList<db::Valeur>>& ligne) {
    ligne.reset();
    if (!base.ouverte()) return db::erreur(db::code::ObjetIntrouvable, table);
    db::Recordset rs;
    if (db::Erreur e = base.ouvrirTable(table, rs); e.echec()) return e;
    if (db::Erreur e = rs.definirIndex(QStringLiteral("PrimaryKey")); e.echec()) return e;
    if (db::Erreur e = rs.chercher(QStringLiteral("="), cle); e.echec()) return e;
    // No match is a success: `ligne`, reset on entry, stays empty, so a caller must test both the
    // error and the row.
    if (rs.aucuneCorrespondance()) return {};
    QList<db::Valeur> valeurs;
    for (const QString& c : colonnes)
        valeurs.append(rs.champ(c));
    ligne = valeurs;
    return {};
}

std::optional<db::Valeur> ValeurParCle(const db::Base& base, const QString& table,
                                       const QList<db::Valeur>& cle, const QString& colonne) {
    std::optional<QList<db::Valeur>> ligne;
    if (LireLigneParCle(base, table, cle, {colonne}, ligne).echec() || !ligne) return std::nullopt;
    return ligne->front();
}
