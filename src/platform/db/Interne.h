#pragma once
// What the engine's pieces share: the connection with its statement and
// table caches, the mapping of SQLite failures to the old numbers, and the
// conversions between values and stored columns.
#include "platform/db/Moteur.h"
#include "platform/db/VerrouUtilisation.h"

#include <QHash>
#include <chrono>
#include <functional>
#include <sqlite3.h>
#include <string_view>
#include <vector>

namespace db {

// Called before the first connection of the process is opened. A run
// opens its bases once and reads a few pages of each: SQLite's default
// bulk allocation of twenty cache pages per attached base would touch
// memory the run never uses (and costs a start-up its page faults).
void configurerSQLite();
// The failure `rc` of SQLite when it came from a file refused for not
// being a regular file (a pipe planted as a journal): said as such. No
// failure otherwise. The refusal is forgotten once asked.
Erreur erreurFichierRefuse(int rc);

struct Colonne {
    QString nom;
    QString replie;
    TypeChamp type = TypeChamp::Inconnu;
    int taille = 0;
    bool requis = false;
    bool zeroAutorise = true;
    bool compteur = false;
    bool sansCasse = false;
    bool aliasRowid = false;
    Valeur defaut;
    QString regle;
    QString texteRegle;
};

struct IndexInfo {
    QString nom;    // as the program names it ("PrimaryKey")
    QString nomSql; // as SQLite holds it ("FSE.PrimaryKey")
    std::vector<int> colonnes;
    bool primaire = false;
    bool unique = false;
    bool ignorerNuls = false;
};

// A row as SQLite gave it, each column converted only when it is read: a
// look-up mostly reads a few fields of a wide row. Copied out of the
// statement, so that the statement can be reset (and its lock given up) at
// once. Keeps its buffers from one row to the next.
class LigneBrute {
public:
    // The columns from `premiere` on, as the table's fields `colonnes`.
    void capturer(sqlite3_stmt* st, int premiere, const std::vector<Colonne>& colonnes);
    int taille() const { return int(m_cellules.size()); }
    // The field as its type reads it; converted once.
    const Valeur& valeur(int i) const;
    // Every field converted.
    const std::vector<Valeur>& toutes() const;
    // The field bound exactly as stored: a key read back through its
    // field's type (-5.5 in an integer field reads -6) would not find the
    // same rows again.
    bool nulle(int i) const { return m_cellules[i].type == SQLITE_NULL; }
    void lier(sqlite3_stmt* st, int parametre, int i) const;

    struct Cellule {
        int type = SQLITE_NULL;
        TypeChamp champ = TypeChamp::Inconnu;
        std::int64_t entier = 0;
        double reel = 0;
        // A text's or bytes' place in `m_octets`.
        qsizetype debut = -1;
        int longueur = 0;
        mutable bool convertie = false; // its value in `m_valeurs`
    };

private:
    std::vector<Cellule> m_cellules;
    std::vector<char> m_octets;
    mutable std::vector<Valeur> m_valeurs;
};

struct TableInfo {
    QString schema;
    QByteArray schemaUtf8;
    QString nom;
    std::vector<Colonne> colonnes;
    std::vector<IndexInfo> index;
    QHash<QString, int> parNom;      // folded name -> column
    QHash<QString, int> parNomExact; // the name as stored: found without folding
    QString listeSelect;             // "rowid, "a", "b"…"
    QString source;                  // "schema"."table"
    // The positioning queries' texts by index and shape, built once for
    // every recordset on the table.
    QHash<qint64, QString> requetes;
    // Their statements, from the connection's cache while its generation holds.
    QHash<qint64, sqlite3_stmt*> preparees;
    quint64 generationPreparees = 0;
    // The buffers of a row a closed recordset leaves for the next one
    // opened on the table (a look-up opens it, seeks and closes it).
    LigneBrute ligneLibre;
    // Names as callers wrote them, folded once (a field read at every row).
    mutable QHash<QString, int> parNomEcrit;
    int indiceColonne(const QString& nom) const {
        if (const auto it = parNomExact.constFind(nom); it != parNomExact.constEnd()) return it.value();
        if (const auto it = parNomEcrit.constFind(nom); it != parNomEcrit.constEnd()) return it.value();
        return parNomEcrit.insert(nom, parNom.value(nomReplie(nom), -1)).value();
    }
};

// What a query's columns are: names (and folded), types by their
// declarations, the one table they all come from and the column of each.
struct DescriptionRequete {
    std::vector<QString> noms;
    QHash<QString, int> parNom; // by folded name
    mutable QHash<QString, int> parNomEcrit;
    std::vector<TypeChamp> types;
    QString schemaOrigine, tableOrigine;
    bool uneSeuleTable = true;
    std::vector<QString> colonnesOrigine; // null: an expression
    // A column by its name as a caller wrote it, folded once; -1 when none.
    int indice(const QString& nom) const {
        if (const auto it = parNomEcrit.constFind(nom); it != parNomEcrit.constEnd()) return it.value();
        return parNomEcrit.insert(nom, parNom.value(nomReplie(nom), -1)).value();
    }
};

enum class Contexte { Lecture, Ecriture, Ouverture };

struct Connexion {
    sqlite3* db = nullptr;
    struct Attache {
        QString schema;
        QString chemin;
        QString canonique;
        int references = 0;
        bool lectureSeule = false;
        // Held while the base is open, so that no repair or compaction
        // rewrites it under this run (shared by the copies of the entry).
        std::shared_ptr<VerrouUtilisation> verrou;
    };
    std::vector<Attache> bases;
    bool principaleEstLocale = false;
    QHash<QString, sqlite3_stmt*> instructions;
    // The columns of the cached statements of queries, read once.
    QHash<const sqlite3_stmt*, std::shared_ptr<const DescriptionRequete>> descriptions;
    quint64 generation = 1; // changes whenever cached statements are dropped
    // Tables and the names as written, by schema then name: looked up
    // without building a key at every opening.
    QHash<QString, QHash<QString, std::shared_ptr<TableInfo>>> tables;
    // Real name (and whether it is a saved query) of a table by its folded
    // name, per schema; dropped with the other caches when the schema changes.
    QHash<QString, std::pair<QString, bool>> nomsReels;
    // The same by the name as the caller wrote it, found without folding.
    QHash<QString, QHash<QString, std::pair<QString, bool>>> nomsEcrits;
    int niveau = 0;
    // SQLite ended the open transaction by itself (an input/output error
    // rolls it back whole) while the program still holds levels of it:
    // every write is refused until those levels are closed, so that none
    // lands on its own, outside the transaction its caller believes open.
    bool transactionPerdue = false;
    // The last failure of the disk seen while a level is open was a full
    // disk (SQLITE_FULL, or ENOSPC/EDQUOT under an input/output error): the
    // refusals that follow name that cause, not an input/output error.
    mutable bool disquePlein = false;
    // The disk failed a write since the outermost level was opened.
    mutable bool panneDisque = false;
    // The program's commit of its outermost level: the one commit allowed
    // while a level is open.
    bool validationEnCours = false;
    // Depth of the grouped look-ups, and whether their read transaction is
    // open (it ends at the first write and is not taken again).
    int lecturesGroupees = 0;
    bool lectureOuverte = false;
    int recordsets = 0;
    int delai = 5000;
    int attenteMaintenance = 60000;
    // When the current wait for another process's lock began.
    std::chrono::steady_clock::time_point debutAttente;

    ~Connexion();
    void fermerConnexion();
    // Waits up to `delai` for another process's lock, on this connection.
    void reglerAttente();
    void viderCaches();
    // A prepared statement from the cache; nullptr and `e` set on failure.
    sqlite3_stmt* preparer(const QString& sql, Erreur& e, Contexte c = Contexte::Lecture);
    Erreur executerSimple(const QString& sql, Contexte c = Contexte::Ecriture);
    // The refusal of a write when SQLite has ended the transaction that a
    // level of the program still holds; no failure otherwise.
    Erreur refusSiTransactionPerdue();
    // Ends the grouped look-ups' read transaction before anything but a
    // read, so that it runs as it would outside them.
    void finirLectureGroupee();
    Erreur erreurSqlite(int rc, Contexte c, const QString& detail = {}) const;
    std::shared_ptr<TableInfo> table(const QString& schema, const QString& nomReel, Erreur& e);
    QString nomReel(const QString& schema, const QString& nom, bool* estRequete, Erreur* err = nullptr);
};

// A write refused because SQLite ended the transaction by itself, on a
// full disk (`plein`) or on an input/output error.
Erreur erreurTransactionPerdue(bool plein);
// A commit refused before its point of no return: nothing recorded, the
// disk's cause named.
Erreur erreurRienEnregistre(bool plein);

QString guillemets(const QString& nom);
void lier(sqlite3_stmt* st, int i, const Valeur& v);
Valeur lireColonne(sqlite3_stmt* st, int i, TypeChamp type);
// The same, the column's SQLite kind `sorte` already asked and, for a text,
// its bytes `octets` already read: a walk over thousands of rows asks each
// once.
Valeur lireColonne(sqlite3_stmt* st, int i, TypeChamp type, int sorte, std::string_view octets);
// The same, written over `v`, the value of that column in the row before: a
// text field's text keeps its memory.
void lireColonneSur(Valeur& v, sqlite3_stmt* st, int i, TypeChamp type, int sorte, std::string_view octets);

// A value converted to what the column holds; size, type and range checked.
Erreur convertir(const Colonne& c, const Valeur& v, Valeur& sortie);
QString declarationSql(const DefinitionChamp& c);
QString litteralSql(const Valeur& v);
QString qualifierSql(const QString& sql, const QString& schema);
QString texteColonne(sqlite3_stmt* st, int i);
// A column's text as SQLite holds it (UTF-8), valid until the statement moves.
std::string_view octetsColonne(sqlite3_stmt* st, int i);

// A token of an SQL text: its kind and where it lies in the text.
struct Jeton {
    enum Sorte { Blanc, Mot, Nom, Chaine, Ponctuation } sorte;
    qsizetype debut, fin;
};
// The tokens of an SQL text; blanks and comments are blank tokens.
std::vector<Jeton> decouper(const QString& s);

// One write statement run with its values; `changes`: the rows it touched.
Erreur executerEcriture(Connexion& c, const QString& sql, const QList<Valeur>& params,
                        int* changes = nullptr);

// A table's own counter fields (Compteurs.cpp): the row of `t` written by
// `ecrire` with the number of its counter field `compteur` (`numero`), both
// or neither; the counter's mark kept before a row of `t` goes.
Erreur ecrireAvecNumero(Connexion& c, const TableInfo& t, const Colonne& compteur, std::int64_t& numero,
                        const std::function<Erreur()>& ecrire);
Erreur garderMarqueTable(Connexion& c, const TableInfo& t);

// RAII reset of a cached statement, so that no read lock outlives a call.
struct Remise {
    sqlite3_stmt* st;
    ~Remise() {
        if (st) {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
    }
};

} // namespace db
