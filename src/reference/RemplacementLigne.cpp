/*
 * Writes one keyed row inside a transaction, and reads a keyed table out as text lines.
 * RemplacerLigne looks up the new key first, writes the row, then deletes the one under the old
 * key. Its write steps share one error value, so the first failure skips the rest and ends in a
 * rollback.
 */
#include "reference/RemplacementLigne.h"

#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"

Remplacement RemplacerLigne(db::BasesOuvertes& bases, const QString& table, const QString& champCle,
                            const QString& ancienneCle, const QString& cle, const ChampsLigne& champs) {
    if (bases.espace.commencerTransactionEcriture({&bases.BaseGroupe}).echec()) return Remplacement::Echec;
    // Once the transaction has begun, every unsuccessful exit goes through here, so none leaves it
    // open.
    const auto abandon = [&bases](Remplacement r) {
        bases.espace.annulerTransaction();
        return r;
    };
    db::Recordset rs;
    if (db::chercherParCle(bases.BaseGroupe, table, {cle}, rs).echec()) return abandon(Remplacement::Echec);
    const bool present = !rs.aucuneCorrespondance();
    // "A" kept as "A" rewrites the row found; "A" changed to an existing "B" gives ClePrise.
    const bool memeLigne = !ancienneCle.isEmpty() && ancienneCle == cle;
    if (present && !memeLigne) return abandon(Remplacement::ClePrise);
    db::Erreur e = present ? rs.modifier() : rs.ajouter();
    if (e.ok() && !present) e = rs.definir(champCle, cle);
    for (const auto& [champ, valeur] : champs)
        if (e.ok()) e = rs.definir(champ, valeur);
    if (e.ok()) e = rs.miseAJour();
    // When the old key is not found, nothing is deleted and the new row is still committed.
    if (e.ok() && !ancienneCle.isEmpty() && !memeLigne && db::trouverCle(rs, {ancienneCle}))
        e = rs.supprimer();
    rs.fermer();
    if (e.ok()) e = bases.espace.validerTransaction();
    if (e.ok()) return Remplacement::Ecrit;
    return abandon(Remplacement::Echec);
}

QStringList LignesParCle(const db::Base& base, const QString& table, const QStringList& champs) {
    QStringList lignes;
    db::Recordset rs;
    if (db::ouvrirSurCle(base, table, rs).echec()) return lignes;
    for (rs.premier(); !rs.finFichier(); rs.suivant()) {
        QStringList cellules;
        for (const QString& champ : champs) {
            const db::Valeur v = rs.champ(champ);
            cellules << (v.estNul() ? QString() : v.texte());
        }
        lignes << cellules.join(u'\t');
    }
    return lignes;
}
