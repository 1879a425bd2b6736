#include "platform/db/Compteurs.h"

#include "platform/db/Interne.h"

#include <functional>

namespace db {

namespace {
// The counters' table with the row of `cle` in it; its name.
Erreur preparer(const Base& base, const QString& cle, QString& table) {
    table = QStringLiteral("\"%1\"").arg(kTableCompteurs);
    if (Erreur e = base.executer(kDefinitionCompteurs.arg(table)); e.echec()) return e;
    return base.executer(SqlCreerCompteur(table), {cle});
}

// The counters' table of `schema` with the row of `cle` in it; its name.
Erreur preparerCompteur(Connexion& c, const QString& schema, const QString& cle, QString& compteurs) {
    compteurs = guillemets(schema) + u'.' + guillemets(kTableCompteurs);
    if (Erreur e = c.executerSimple(kDefinitionCompteurs.arg(compteurs)); e.echec()) return e;
    return executerEcriture(c, SqlCreerCompteur(compteurs), {cle});
}

// A table's own counter field: the counter's key ("TABLE.Champ") and the
// statement giving the greatest number the table holds.
QString cleCompteur(const TableInfo& t, const Colonne& col) {
    return t.nom + u'.' + col.nom;
}
QString plusGrandNumero(const TableInfo& t, const Colonne& col) {
    return QStringLiteral("SELECT MAX(%1) FROM %2").arg(guillemets(col.nom), t.source);
}

// A counter's number taken with the row's write (Compteurs.h): above its
// mark and above every value the table holds. The caller holds a savepoint
// around it and the row's write.
Erreur prendreNumero(Connexion& c, const TableInfo& t, const Colonne& col, std::int64_t& numero) {
    const QString cle = cleCompteur(t, col);
    QString compteurs;
    if (Erreur e = preparerCompteur(c, t.schema, cle, compteurs); e.echec()) return e;
    if (Erreur e = executerEcriture(c, SqlAvancerCompteur(compteurs, plusGrandNumero(t, col)), {cle});
        e.echec())
        return e;
    Erreur e;
    sqlite3_stmt* st = c.preparer(SqlLireCompteur(compteurs), e, Contexte::Ecriture);
    if (!st) return e;
    Remise r{st};
    lier(st, 1, Valeur(cle));
    if (sqlite3_step(st) != SQLITE_ROW) return erreur(code::PasEnregistrementCourant);
    numero = sqlite3_column_int64(st, 0);
    return {};
}
} // namespace

Erreur NumeroSuivant(const Base& base, const QString& cle, std::int64_t plancher, std::int64_t& numero) {
    QString table;
    if (Erreur e = preparer(base, cle, table); e.echec()) return e;
    if (Erreur e = base.executer(SqlAvancerCompteur(table, QStringLiteral("?")), {plancher, cle}); e.echec())
        return e;
    Recordset rs;
    if (Erreur e = base.ouvrirRequete(SqlLireCompteur(table), {cle}, rs, TypeRecordset::Snapshot); e.echec())
        return e;
    if (rs.finFichier()) return erreur(code::PasEnregistrementCourant);
    numero = rs.champ(0).entier();
    return {};
}

Erreur GarderMarque(const Base& base, const QString& cle, const QString& plancherSql) {
    QString table;
    if (Erreur e = preparer(base, cle, table); e.echec()) return e;
    return base.executer(SqlGarderMarque(table, plancherSql), {cle});
}

// --- A table's own counter fields, for Recordset ---------------------------------

// The row written with its counter's number, both or neither.
Erreur ecrireAvecNumero(Connexion& c, const TableInfo& t, const Colonne& compteur, std::int64_t& numero,
                        const std::function<Erreur()>& ecrire) {
    if (Erreur e = c.executerSimple(QStringLiteral("SAVEPOINT compteur")); e.echec()) return e;
    Erreur e = prendreNumero(c, t, compteur, numero);
    if (e.ok()) e = ecrire();
    if (e.echec()) c.executerSimple(QStringLiteral("ROLLBACK TO compteur"));
    if (Erreur fin = c.executerSimple(QStringLiteral("RELEASE compteur")); e.ok() && fin.echec()) return fin;
    return e;
}

// Before a row of a table with a counter goes: the counter's mark kept at
// the greatest number stored, which the old engine's counter knew even for
// rows it numbered before any mark was kept here.
Erreur garderMarqueTable(Connexion& c, const TableInfo& t) {
    // A table has one counter at most, as in the old engine.
    for (const Colonne& col : t.colonnes) {
        if (!col.compteur) continue;
        const QString cle = cleCompteur(t, col);
        QString compteurs;
        if (Erreur e = preparerCompteur(c, t.schema, cle, compteurs); e.echec()) return e;
        return executerEcriture(c, SqlGarderMarque(compteurs, plusGrandNumero(t, col)), {cle});
    }
    return {};
}

} // namespace db
