// A base's definitions: reading a table's, creating tables and indexes,
// and adding, dropping or changing fields.
#include "platform/db/Interne.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <cmath>
#include <limits>
#include <unistd.h>

namespace db {

// Reads a table's columns and indexes into plain definitions, and turns definitions back into
// tables, columns and indexes. Changes to an existing table first look up its real name and check
// the names involved, so a refused request leaves the schema as it was. A field is added through
// ALTER TABLE, while dropping or changing one edits the definition in memory and rebuilds the
// table from it. Validation rules, and required flags kept out of the SQL, go to the __champs
// table. Steps that belong together share a savepoint, and the connection's caches are emptied
// after a change.
Erreur Base::definitionTable(const QString& table, DefinitionTable& def) const {
    if (!m_cnx) return erreur(code::OperationInvalide);
    bool requete = false;
    const QString reel = nomReel(table, &requete);
    if (reel.isEmpty() || requete) return erreur(code::ElementIntrouvable, table);
    Erreur e;
    auto t = m_cnx->table(m_schema, reel, e);
    if (!t) return e;
    def = DefinitionTable();
    def.nom = t->nom;
    for (const auto& c : t->colonnes) {
        DefinitionChamp d;
        d.nom = c.nom;
        d.type = c.type;
        d.taille = c.taille;
        d.defaut = c.defaut;
        d.requis = c.requis;
        d.zeroAutorise = c.zeroAutorise;
        d.compteur = c.compteur;
        d.sansCasse = c.sansCasse;
        d.regleValidation = c.regle;
        d.texteValidation = c.texteRegle;
        def.champs.push_back(d);
    }
    for (const auto& ix : t->index) {
        DefinitionIndex d;
        d.nom = ix.nom;
        for (int i : ix.colonnes)
            d.champs << t->colonnes[i].nom;
        d.primaire = ix.primaire;
        d.unique = ix.unique || ix.primaire;
        d.ignorerNuls = ix.ignorerNuls;
        def.index.push_back(d);
    }
    return {};
}

namespace {
// `requisHorsSql`: the field is required but SQLite holds it without NOT NULL
// (added to a table that has rows, or rebuilt with Null values in it).
Erreur ecrireCatalogue(const Base& b, const QString& table, const DefinitionChamp& c,
                       bool requisHorsSql = false) {
    // A row is needed only when zeroAutorise is off, a validation rule exists or SQLite does not
    // hold the required flag. A validation text without a rule is not enough and is not kept.
    const bool utile = !c.zeroAutorise || !c.regleValidation.isEmpty() || requisHorsSql;
    // Without a __champs table there can be no old row to remove, so a plain field does not cause
    // the table to be made.
    if (!utile && b.nomReel(QStringLiteral("__champs")).isEmpty()) return {};
    if (Erreur e = b.executer(
            QStringLiteral("CREATE TABLE IF NOT EXISTS \"__champs\" (nom_table TEXT(255) NOT NULL, nom_champ "
                           "TEXT(255) NOT NULL, zero_autorise YESNO, requis YESNO, regle LONGTEXT, "
                           "texte_regle LONGTEXT, PRIMARY KEY (nom_table, nom_champ))"));
        e.echec())
        return e;
    // Deleting first serves new and changed fields alike: the primary key would refuse a second
    // row for the same pair, and a field whose rule was removed must lose its old row even when
    // nothing replaces it.
    if (Erreur e = b.executer(
            QStringLiteral("DELETE FROM \"__champs\" WHERE nom_table = ? AND nom_champ = ?"), {table, c.nom});
        e.echec())
        return e;
    if (!utile) return {};
    // Values go in by position, so their order must follow the column list of the CREATE TABLE
    // above. The requis column is True only for a rule SQLite does not hold; otherwise it is Null,
    // even for a field declared NOT NULL.
    return b.executer(QStringLiteral("INSERT INTO \"__champs\" VALUES (?, ?, ?, ?, ?, ?)"),
                      {table, c.nom, Valeur(c.zeroAutorise), requisHorsSql ? Valeur(true) : Valeur(),
                       c.regleValidation, c.texteValidation});
}

// Builds the statement without running it. SQLite wants index names unique across a whole schema,
// not per table, so the table's name goes in front: index Nom on table Clients is created as
// Clients.Nom, and another table can have its own Nom.
QString creationIndex(const QString& schema, const QString& table, const DefinitionIndex& ix,
                      const TableInfo* t) {
    QStringList cols;
    for (const auto& ch : ix.champs) {
        // The table's own spelling of the column is preferred; without a table or a match, the
        // name goes in as given and SQLite decides.
        const int i = t ? t->indiceColonne(ch) : -1;
        cols << guillemets(i >= 0 ? t->colonnes[i].nom : ch);
    }
    QString s = QStringLiteral("CREATE %1INDEX %2.%3 ON %4 (%5)")
                    .arg(ix.unique || ix.primaire ? QStringLiteral("UNIQUE ") : QString(), guillemets(schema),
                         guillemets(table + QLatin1Char('.') + ix.nom), guillemets(table),
                         cols.join(QStringLiteral(", ")));
    // The index becomes partial. The OR leaves out only rows where every indexed column is Null:
    // with columns A and B, (Null, 5) is indexed and (Null, Null) is not.
    if (ix.ignorerNuls) {
        QStringList nuls;
        for (const auto& c : cols)
            nuls << c + QStringLiteral(" IS NOT NULL");
        s += QStringLiteral(" WHERE ") + nuls.join(QStringLiteral(" OR "));
    }
    return s;
}
} // namespace

// The table, its catalogue rows and its indexes are made as one unit: each step runs only while e
// is ok, and a failure in one undoes them all. A savepoint works whether or not the caller has a
// transaction open.
Erreur Base::creerTable(const DefinitionTable& def) const {
    if (!m_cnx) return erreur(code::OperationInvalide);
    if (!nomReel(def.nom).isEmpty()) return erreur(code::TableExiste, def.nom);
    QStringList cols;
    for (const auto& c : def.champs)
        cols << declarationSql(c);
    Erreur e = m_cnx->executerSimple(QStringLiteral("SAVEPOINT definition"));
    if (e.echec()) return e;
    e = executer(
        QStringLiteral("CREATE TABLE %1 (%2)").arg(guillemets(def.nom), cols.join(QStringLiteral(", "))));
    for (std::size_t i = 0; e.ok() && i < def.champs.size(); ++i)
        e = ecrireCatalogue(*this, def.nom, def.champs[i]);
    for (std::size_t i = 0; e.ok() && i < def.index.size(); ++i) {
        // Emptied so that the look-up below reads the table as it now stands. If that look-up
        // fails, its error e2 becomes the result.
        m_cnx->tables.clear();
        Erreur e2;
        auto t = m_cnx->table(m_schema, def.nom, e2);
        e = t ? m_cnx->executerSimple(creationIndex(m_schema, def.nom, def.index[i], t.get())) : e2;
    }
    // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE must follow on failure
    // as well as on success.
    if (e.echec()) m_cnx->executerSimple(QStringLiteral("ROLLBACK TO definition"));
    m_cnx->executerSimple(QStringLiteral("RELEASE definition"));
    m_cnx->viderCaches();
    return e;
}

// definitionTable comes first because it refuses a closed base, so m_cnx can be used below, and
// because it gives the table's real name. No savepoint is needed: a CREATE INDEX that fails, for
// instance on duplicates under a unique index, leaves nothing behind.
Erreur Base::ajouterIndex(const QString& table, const DefinitionIndex& index) const {
    DefinitionTable def;
    if (Erreur e = definitionTable(table, def); e.echec()) return e;
    if (def.indexNomme(index.nom)) return erreur(code::IndexExiste, index.nom);
    // The name check above would not catch a second primary key under a different name.
    if (index.primaire)
        for (const auto& ix : def.index)
            if (ix.primaire) return erreur(code::ClePrimaireExiste);
    for (const auto& ch : index.champs)
        if (!def.champ(ch)) return erreur(code::ElementIntrouvable, ch);
    Erreur e;
    auto t = m_cnx->table(m_schema, def.nom, e);
    if (!t) return e;
    e = m_cnx->executerSimple(creationIndex(m_schema, def.nom, index, t.get()));
    m_cnx->viderCaches();
    return e;
}

Erreur Base::supprimerIndex(const QString& table, const QString& index) const {
    if (!m_cnx) return erreur(code::OperationInvalide);
    Erreur e;
    const QString reel = nomReel(table);
    auto t = reel.isEmpty() ? nullptr : m_cnx->table(m_schema, reel, e);
    if (!t) return erreur(code::ElementIntrouvable, table);
    for (const auto& ix : t->index)
        if (memeNom(ix.nom, index)) {
            // SQLite does not allow dropping the indexes it made itself for a PRIMARY KEY or
            // UNIQUE constraint, and an entry without an SQL name gives DROP INDEX nothing to
            // name.
            if (ix.nomSql.isEmpty() || ix.nomSql.startsWith(QLatin1String("sqlite_autoindex")))
                return erreur(code::OperationInvalide, index);
            e = m_cnx->executerSimple(
                QStringLiteral("DROP INDEX %1.%2").arg(guillemets(m_schema), guillemets(ix.nomSql)));
            m_cnx->viderCaches();
            return e;
        }
    return erreur(code::IndexIntrouvable, index);
}

namespace {
// SQLite cannot change a column in place: a new table takes the rows and
// the old one's name and indexes. Each copied column takes the value of its
// expression in `selection` (by default the old column itself).
Erreur reconstruire(const Base& b, Connexion& c, const DefinitionTable& def,
                    const QStringList& colonnesCopiees, QStringList selection = {}) {
    const QString temporaire = QStringLiteral("__reconstruction");
    QStringList cols;
    // Rows already there may hold Nulls in a required field, as the old
    // engine allowed: the rule goes to the catalogue, not to NOT NULL.
    for (auto ch : def.champs) {
        // ch is a copy: def keeps the requested flag, which the catalogue step at the end reads.
        ch.requis = false;
        cols << declarationSql(ch);
    }
    QStringList copie;
    for (const auto& n : colonnesCopiees)
        copie << guillemets(n);
    // A selection passed in must match colonnesCopiees in number and order, since the INSERT pairs
    // the two lists by position.
    if (selection.isEmpty()) selection = copie;
    // At the rename below, the old table is already dropped. Outside legacy mode, SQLite checks
    // the views at that point and would fail on one that still names the missing table.
    Erreur e = c.executerSimple(QStringLiteral("PRAGMA legacy_alter_table=ON"));
    if (e.echec()) return e;
    e = c.executerSimple(QStringLiteral("SAVEPOINT reconstruction"));
    if (e.echec()) return e;
    e = b.executer(QStringLiteral("DROP TABLE IF EXISTS %1").arg(guillemets(temporaire)));
    if (e.ok())
        e = b.executer(QStringLiteral("CREATE TABLE %1 (%2)")
                           .arg(guillemets(temporaire), cols.join(QStringLiteral(", "))));
    if (e.ok())
        e = b.executer(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                           .arg(guillemets(temporaire), copie.join(QStringLiteral(", ")),
                                selection.join(QStringLiteral(", ")), guillemets(def.nom)));
    // Reached only once the rows are copied. The drop also removes the old indexes, which frees
    // their names for the ones created below.
    if (e.ok()) e = b.executer(QStringLiteral("DROP TABLE %1").arg(guillemets(def.nom)));
    if (e.ok())
        e = c.executerSimple(QStringLiteral("ALTER TABLE %1.%2 RENAME TO %3")
                                 .arg(guillemets(b.schema()), guillemets(temporaire), guillemets(def.nom)));
    // The caches may still describe the dropped table, and the look-up below needs the new one.
    c.viderCaches();
    std::shared_ptr<TableInfo> t;
    if (e.ok()) t = c.table(b.schema(), def.nom, e);
    for (std::size_t i = 0; e.ok() && i < def.index.size(); ++i) {
        if (t) {
            // An index the new table already has, such as one brought by its column declarations,
            // must not be created twice.
            bool deja = false;
            for (const auto& ix : t->index)
                deja = deja || memeNom(ix.nom, def.index[i].nom);
            if (deja) continue;
        }
        e = c.executerSimple(creationIndex(b.schema(), def.nom, def.index[i], t.get()));
    }
    // Every column was rebuilt without NOT NULL, so a required field now needs a catalogue row
    // even if it had none before. Counters are exempt.
    for (std::size_t i = 0; e.ok() && i < def.champs.size(); ++i)
        e = ecrireCatalogue(b, def.nom, def.champs[i], def.champs[i].requis && !def.champs[i].compteur);
    if (e.echec()) c.executerSimple(QStringLiteral("ROLLBACK TO reconstruction"));
    c.executerSimple(QStringLiteral("RELEASE reconstruction"));
    // This setting belongs to the connection, not to the savepoint, so a rollback does not reset
    // it.
    c.executerSimple(QStringLiteral("PRAGMA legacy_alter_table=OFF"));
    c.viderCaches();
    return e;
}
} // namespace

Erreur Base::ajouterChamp(const QString& table, const DefinitionChamp& champ) const {
    DefinitionTable def;
    if (Erreur e = definitionTable(table, def); e.echec()) return e;
    if (def.champ(champ.nom)) return erreur(code::ChampExiste, champ.nom);
    // SQLite adds no NOT NULL column without a default, and the old engine
    // left the rows already there Null: the rule goes to the catalogue.
    const bool requisHorsSql = champ.requis && champ.defaut.estNul() && !champ.compteur;
    // SQLite is given ajoute, while the catalogue step below gets champ as requested together with
    // requisHorsSql.
    DefinitionChamp ajoute = champ;
    if (requisHorsSql) ajoute.requis = false;
    Erreur e = m_cnx->executerSimple(QStringLiteral("SAVEPOINT definition"));
    if (e.echec()) return e;
    e = executer(
        QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(guillemets(def.nom), declarationSql(ajoute)));
    // Existing rows are numbered in rowid order, each counting the rows whose rowid is not above
    // its own: rowids 3, 7 and 9 get 1, 2 and 3. The count is made again for each row, so the time
    // grows with the square of the table's size.
    if (e.ok() && champ.compteur)
        e = executer(
            QStringLiteral("UPDATE %1 SET %2 = (SELECT COUNT(*) FROM %1 AS a WHERE a.rowid <= %1.rowid)")
                .arg(guillemets(def.nom), guillemets(champ.nom)));
    if (e.ok()) e = ecrireCatalogue(*this, def.nom, champ, requisHorsSql);
    if (e.echec()) m_cnx->executerSimple(QStringLiteral("ROLLBACK TO definition"));
    m_cnx->executerSimple(QStringLiteral("RELEASE definition"));
    m_cnx->viderCaches();
    return e;
}

Erreur Base::supprimerChamp(const QString& table, const QString& champ) const {
    DefinitionTable def;
    if (Erreur e = definitionTable(table, def); e.echec()) return e;
    const DefinitionChamp* c = def.champ(champ);
    if (!c) return erreur(code::ElementIntrouvable, champ);
    // Copied because def.champs is replaced below while the name is still needed.
    const QString reel = c->nom;
    // The rebuild creates again the indexes listed in def, and one that names the dropped column
    // would make it fail.
    for (const auto& ix : def.index)
        for (const auto& n : ix.champs)
            if (memeNom(n, reel))
                return erreur(code::OperationInvalide,
                              QStringLiteral("le champ %1 fait partie de l'index %2").arg(reel, ix.nom));
    QStringList restantes;
    std::vector<DefinitionChamp> champs;
    for (const auto& d : def.champs)
        if (!memeNom(d.nom, reel)) {
            restantes << d.nom;
            champs.push_back(d);
        }
    def.champs = champs;
    Erreur e = reconstruire(*this, *m_cnx, def, restantes);
    // The rebuild rewrites catalogue rows only for the remaining fields, so this one's row is
    // removed separately, and only on success, since a failed rebuild leaves the field in place.
    if (e.ok() && !nomReel(QStringLiteral("__champs")).isEmpty())
        executer(QStringLiteral("DELETE FROM \"__champs\" WHERE nom_table = ? AND nom_champ = ?"),
                 {def.nom, reel});
    return e;
}

namespace {
// What one unit of a number field stores: 1 for the integers and floating
// numbers, 10000 for money, 1000000 for exact numbers; 0 for the others.
std::int64_t echelleStockee(TypeChamp t) {
    switch (t) {
    case TypeChamp::Octet:
    case TypeChamp::Entier:
    case TypeChamp::Long:
    case TypeChamp::Simple:
    case TypeChamp::Double:
        return 1;
    case TypeChamp::Monnaie:
        return Montant::kEchelle;
    case TypeChamp::Decimal:
        return Taux::kEchelle;
    default:
        return 0;
    }
}

// The old column's values as the new field stores them.
QString valeurConvertie(const QString& colonne, TypeChamp avant, TypeChamp apres) {
    const std::int64_t de = echelleStockee(avant), vers = echelleStockee(apres);
    const QString c = guillemets(colonne);
    // With an unknown scale on either side, or equal scales, the stored value is copied as it is.
    if (de == 0 || vers == 0 || de == vers) return c;
    const bool flottant = apres == TypeChamp::Simple || apres == TypeChamp::Double;
    // Money to exact numbers multiplies by 1000000 / 10000 = 100, so 12.5 goes from 125000 to
    // 12500000. The way back divides by 100.0: SQLite truncates a division between two integers,
    // hence the .0.
    const QString facteur = vers > de ? QStringLiteral("%1 * %2").arg(c).arg(vers / de)
                                      : QStringLiteral("%1 / %2.0").arg(c).arg(de / vers);
    // An exact 2.5, stored as 2500000, gives 3 in an integer field, while money stored as 12500
    // keeps its fraction as 1.25 in a floating one.
    return flottant ? facteur : QStringLiteral("round(%1)").arg(facteur);
}
} // namespace

// The new definition replaces the old one whole, so a property the caller leaves blank is cleared,
// not kept. The name only serves to find the field; this method cannot rename it.
Erreur Base::modifierChamp(const QString& table, const DefinitionChamp& champ) const {
    DefinitionTable def;
    if (Erreur e = definitionTable(table, def); e.echec()) return e;
    QStringList toutes, selection;
    bool trouve = false;
    for (auto& d : def.champs) {
        toutes << d.nom;
        selection << guillemets(d.nom);
        if (memeNom(d.nom, champ.nom)) {
            const QString nom = d.nom;
            // Must come before d is overwritten, as the conversion starts from the old type.
            selection.last() = valeurConvertie(nom, d.type, champ.type);
            d = champ;
            // Keeps the stored spelling, which the copied column list also uses.
            d.nom = nom;
            trouve = true;
        }
    }
    if (!trouve) return erreur(code::ElementIntrouvable, champ.nom);
    return reconstruire(*this, *m_cnx, def, toutes, selection);
}

} // namespace db
