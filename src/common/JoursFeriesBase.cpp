/*
 * Implements the holiday table on the database engine. Each operation opens its own recordset on
 * the primary key, then walks it or seeks one key in it, so no cursor position is shared between
 * calls. Engine failures are passed up as numbers, while a key that is not found counts as a
 * normal result. The free function at the end joins this table to the holiday test for a run's
 * open bases.
 */
#include "common/JoursFeriesBase.h"

#include "common/EtatRequete.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"

namespace {

// Opens the table on its primary key: 0 or the engine's error number.
int ouvrir(const db::Base& base, db::Recordset& rs) {
    return db::ouvrirSurCle(base, kTableJoursFeries, rs).numero;
}

// Keeps a null name apart from an empty one; the recordset must stand on a row.
JourFerie ligneCourante(const db::Recordset& rs) {
    const db::Valeur libelle = rs.champ(kChampLibelleFerie);
    return {rs.champ(kChampDateFerie).texte(),
            libelle.estNul() ? std::nullopt : std::optional<QString>(libelle.texte())};
}

} // namespace

int TableJoursFeriesBase::lire(QList<JourFerie>& lignes) {
    lignes.clear();
    db::Recordset rs;
    if (const int e = ouvrir(m_base, rs)) return e;
    // An empty table: the first move fails and the list stays empty.
    if (rs.premier().echec()) return 0;
    while (!rs.finFichier()) {
        lignes.append(ligneCourante(rs));
        if (rs.suivant().echec()) break;
    }
    return 0;
}

int TableJoursFeriesBase::chercher(const QString& cle, std::optional<JourFerie>& ligne) {
    // Cleared first, so a failure or a missing row cannot leave the caller's earlier value in
    // place.
    ligne.reset();
    db::Recordset rs;
    if (const int e = ouvrir(m_base, rs)) return e;
    if (const db::Erreur e = rs.chercher(QStringLiteral("="), {cle}); e.echec()) return e.numero;
    if (!rs.aucuneCorrespondance()) ligne = ligneCourante(rs);
    return 0;
}

int TableJoursFeriesBase::ecrire(const JourFerie& ligne) {
    db::Recordset rs;
    if (const int e = ouvrir(m_base, rs)) return e;
    if (const db::Erreur e = rs.chercher(QStringLiteral("="), {ligne.DateFerie}); e.echec()) return e.numero;
    // The seek decides between adding and editing. The key is set only on a new row; an existing
    // one keeps its key and changes name.
    if (rs.aucuneCorrespondance()) {
        if (const db::Erreur e = rs.ajouter(); e.echec()) return e.numero;
        if (const db::Erreur e = rs.definir(kChampDateFerie, ligne.DateFerie); e.echec()) {
            // The row begun by ajouter is still pending and is dropped before leaving.
            rs.annulerMiseAJour();
            return e.numero;
        }
    } else if (const db::Erreur e = rs.modifier(); e.echec()) {
        return e.numero;
    }
    // An absent name is written as a null value, which ligneCourante reads back as absent.
    const db::Valeur libelle = ligne.LibelleFerie ? db::Valeur(*ligne.LibelleFerie) : db::Valeur();
    if (const db::Erreur e = rs.definir(kChampLibelleFerie, libelle); e.echec()) {
        rs.annulerMiseAJour();
        return e.numero;
    }
    return rs.miseAJour().numero;
}

int TableJoursFeriesBase::supprimer(const QString& cle) {
    db::Recordset rs;
    if (const int e = ouvrir(m_base, rs)) return e;
    if (const db::Erreur e = rs.chercher(QStringLiteral("="), {cle}); e.echec()) return e.numero;
    if (rs.aucuneCorrespondance()) return 0;
    return rs.supprimer().numero;
}

bool EstJourFerie(std::int32_t jour, std::int32_t mois, std::int32_t annee, EtatRequete& etat,
                  db::BasesOuvertes& bases) {
    TableJoursFeriesBase table(bases.BaseGroupe);
    // The pointer argument selects the overload that takes a table, so this is not a recursive
    // call. The table is opened only if the date is not a legal holiday.
    return EstJourFerie(jour, mois, annee, etat, &table);
}
