#pragma once
// The base engine: what the program uses of the old DAO engine, over one
// SQLite connection per run.
//
// One `Espace` (the old default workspace) holds the connection. The local
// base is its `main` schema; the group, dictionary and receipts bases are
// attached under their own names, so one transaction spans them all. A
// `Base` is a handle on one schema; when two paths name the same file, both
// handles name the same schema. Table and field names are matched without
// regard to case, accented letters included.
//
// Declared column types understood in CREATE TABLE text (the first word
// decides, a size in parentheses is kept):
//   TEXT(n) VARCHAR(n) CHAR(n)   text of at most n characters (plain TEXT: 255)
//   LONGTEXT MEMO                memo text (prefer LONGTEXT: SQLite gives MEMO
//                                NUMERIC affinity, which turns "00123" into 123)
//   BYTE                         8-bit unsigned integer
//   SMALLINT SHORT               16-bit integer
//   INTEGER LONG INT             32-bit integer
//   COUNTER AUTOINCREMENT        32-bit autonumber (max + 1 when a new row leaves it
//                                Null); "INTEGER PRIMARY KEY AUTOINCREMENT" as well
//   SINGLE REAL / DOUBLE FLOAT   numbers
//   CURRENCY MONEY               money: an INTEGER of ten-thousandths (12,50 is
//                                125000), so amounts never pass through a double;
//                                SQL arithmetic on it (SUM…) is in ten-thousandths
//   DECIMAL                      exact number (rates, coefficients): an INTEGER
//                                of millionths (6,5 is 6500000); SQL arithmetic
//                                on it is in millionths
//   DATETIME DATE TIME           ISO text "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS"
//   BIT YESNO BOOLEAN LOGICAL    Yes/No stored -1 / 0
//   LONGBINARY BINARY BLOB IMAGE OLEOBJECT   bytes (binary memo)
// NOT NULL is "required", DEFAULT a default value. Index names are global to
// an SQLite file while the old engine's were per table, so an index is named
// "<table>.<index>" ("FSE.PrimaryKey") and shown as "<index>"; a PRIMARY KEY
// constraint is the index "PrimaryKey"; a partial index "WHERE c IS NOT NULL"
// ignores nulls. Text keys compared without regard to case, as the old engine
// compared them, take COLLATE NOCASE (the engine's own tables do). Tables
// keep their rowid (no WITHOUT ROWID). What SQLite does not hold (zero-length
// texts refused, a validation rule, a required field added to a table that
// has rows) lives in the hidden table "__champs" of the base.
#include "platform/db/Erreur.h"
#include "platform/db/Valeur.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct sqlite3;

namespace db {

// The old engine's type numbers, so a field definition reads as it did.
enum class TypeChamp {
    Inconnu = 0,
    OuiNon = 1,
    Octet = 2,
    Entier = 3, // 16 bits
    Long = 4,   // 32 bits
    Monnaie = 5,
    Simple = 6,
    Double = 7,
    DateHeure = 8,
    Decimal = 20, // exact, 6 decimals
    Texte = 10,
    BinaireLong = 11,
    Memo = 12,
};

struct DefinitionChamp {
    QString nom;
    TypeChamp type = TypeChamp::Texte;
    int taille = 0; // texts: at most this many characters (0: 255)
    Valeur defaut;  // Null: none
    bool requis = false;
    bool zeroAutorise = true; // an empty text is accepted
    bool compteur = false;    // autonumber
    // Texts compared without regard to case (COLLATE NOCASE), as the old
    // engine compared them in seeks, indexes and queries.
    bool sansCasse = true;
    QString regleValidation; // an SQL condition on the value, e.g. ">= 0", "IN ('O','N')"
    QString texteValidation;
};

struct DefinitionIndex {
    QString nom;
    QStringList champs;
    bool primaire = false;
    bool unique = false;
    bool ignorerNuls = false;
};

struct DefinitionTable {
    QString nom;
    std::vector<DefinitionChamp> champs;
    std::vector<DefinitionIndex> index;

    const DefinitionChamp* champ(const QString& nom) const;
    const DefinitionIndex* indexNomme(const QString& nom) const;
};

// Names compared as the old engine compared them: case and accents folded.
QString nomReplie(const QString& nom);
bool memeNom(const QString& a, const QString& b);
TypeChamp typeDepuisDeclaration(const QString& declaration, int* taille = nullptr, bool* compteur = nullptr);

struct Connexion;
class Recordset;

// EnAvant: read-only rows read one at a time as the recordset moves
// forward, never all held (a long list); it keeps its query, and
// so SQLite's read lock of the bases it reads, until it reaches its end or
// is closed. Only the moves forward (and premier on its first row) are
// allowed.
enum class TypeRecordset { Table, Dynaset, Snapshot, EnAvant };

class Base {
public:
    Base() = default;
    bool ouverte() const { return m_cnx != nullptr; }
    // Opened read-only (Acces::LectureSeuleSiProtegee on a file the user may
    // not write): every write gives 3051.
    bool lectureSeule() const { return m_lectureSeule; }
    const QString& chemin() const { return m_chemin; }
    const QString& schema() const { return m_schema; }

    // A table opened as a table-type recordset (3011 when there is no such table,
    // 3219 for a saved query).
    Erreur ouvrirTable(const QString& table, Recordset& rs) const;
    // SQL text (or the name of a table or saved query) with bound parameters "?".
    Erreur ouvrirRequete(const QString& sql, const QList<Valeur>& parametres, Recordset& rs,
                         TypeRecordset type = TypeRecordset::Dynaset) const;
    Erreur executer(const QString& sql, const QList<Valeur>& parametres = {},
                    int* lignesTouchees = nullptr) const;
    // Every row of a table walked forward by one statement, read-only, in
    // the order a table-type recordset on the index walks them: a list
    // filled whole takes one statement, not one seek per row, and holds no
    // copy of the rows (3011 without the table, 3800 without the index).
    // The statement keeps the base's read lock until its last row is read
    // or the recordset closed: walk it without waiting on the user. With
    // `colonnes`, only those fields are read, in that order (3265 for a
    // field the table lacks); every field without.
    Erreur ouvrirSelonIndex(const QString& table, const QString& index, Recordset& rs,
                            const QStringList& colonnes = {}) const;

    QStringList tables() const;   // user tables, in stored order
    QStringList requetes() const; // saved queries
    Erreur creerRequete(const QString& nom, const QString& sql) const;
    Erreur supprimerRequete(const QString& nom) const;
    Erreur texteRequete(const QString& nom, QString& sql) const;

    Erreur definitionTable(const QString& table, DefinitionTable& def) const;
    Erreur creerTable(const DefinitionTable& def) const;
    Erreur ajouterChamp(const QString& table, const DefinitionChamp& champ) const;
    Erreur supprimerChamp(const QString& table, const QString& champ) const;
    // Changes a field's definition (default, rule, required…), rebuilding the
    // table where SQLite cannot change it in place; the rows are kept. A
    // number field that changes scale (a floating number becoming money or
    // an exact number, money becoming an exact number…) keeps its values,
    // rounded half away from zero to the new field's places.
    Erreur modifierChamp(const QString& table, const DefinitionChamp& champ) const;
    Erreur ajouterIndex(const QString& table, const DefinitionIndex& index) const;
    Erreur supprimerIndex(const QString& table, const QString& index) const;

    // Real name of a table or saved query matched without regard to case;
    // empty when none.
    QString nomReel(const QString& nom, bool* estRequete = nullptr) const;

    // The SQL text with every table it names taken from this base.
    QString qualifier(const QString& sql) const;

private:
    friend class Espace;
    friend class LecturesGroupees;
    Connexion* m_cnx = nullptr;
    QString m_schema;
    QString m_chemin;
    bool m_lectureSeule = false;
};

// How a base is opened: read and write, or, for a base the system only
// reads (the dictionary), read-only when the user may not write it.
enum class Acces { LectureEcriture, LectureSeuleSiProtegee };

class Espace {
public:
    Espace();
    ~Espace();
    Espace(const Espace&) = delete;
    Espace& operator=(const Espace&) = delete;

    // Opens a base file shared, read and write, never creating it. `nom` is
    // the schema: "main" for the local base, else the attached name ("groupe",
    // "dico", "compta"). A file already open gives a handle on its schema.
    // 3024 for a missing file, 3043 for one that is no base (an empty file,
    // a folder, a device), 3051 with a text that says so when the user may
    // not read it or may not write it (or its folder, where the journal of
    // a write goes), 3356 while the base's repair or compaction goes on
    // elsewhere (waited for at most the maintenance wait). `tableTemoin`:
    // the table a file must hold to be taken as one of the program's bases;
    // one without it is refused (3043) before anything of it is set or
    // written, its rights included.
    Erreur ouvrir(const QString& chemin, const QString& nom, Base& base, Acces acces = Acces::LectureEcriture,
                  const QString& tableTemoin = {});
    void fermer(Base& base);
    void fermerTout();

    // The old workspace's transactions; they nest.
    Erreur commencerTransaction();
    // `forcerEcriture`: the old engine's forced flush; with synchronous=FULL
    // every commit already reaches the disk before it returns.
    Erreur validerTransaction(bool forcerEcriture = false);
    Erreur annulerTransaction();
    int niveauTransaction() const;
    // While a transaction is open: whether the disk refused one of its
    // writes (or ended it whole), which its caller then rolls back: the
    // cause, a full disk (3026) or an input/output error (3043), and that
    // nothing of it is recorded. No failure otherwise.
    Erreur echecDuDisque();
    // A write transaction that holds the write lock of the bases it will
    // write from its start (every base of the connection when none is
    // named). A transaction that reads a base before it writes it could not
    // wait for another process's write lock (SQLite gives up at once rather
    // than deadlock): taking the lock first lets the wait apply, and a read
    // then write that another workstation must not interleave stays whole.
    // Inside a transaction, a nested level.
    Erreur commencerTransactionEcriture(const QList<const Base*>& ecrites = {});

    // How long a lock held by another process is waited for.
    void definirDelaiAttente(int millisecondes);
    // How long an opening waits for the repair or compaction of the base by
    // another run to end (one minute unless told).
    void definirAttenteMaintenance(int millisecondes);
    sqlite3* connexion() const;

private:
    std::unique_ptr<Connexion> m_cnx;
};

// Look-ups that run together (a sheet's pricing, a list filled) take
// SQLite's read lock once, not at every statement: each statement outside a
// transaction would otherwise lock and unlock the files and check them for
// changes. The lock is given up at the first write, transaction, or opening
// or closing of a base inside, so a write waits for other workstations as
// it would outside; the reads after it go one by one again. Held only
// while the look-ups run: never across a wait for the user, or other
// workstations could not write meanwhile.
// They nest; a base not open groups nothing.
class LecturesGroupees {
public:
    // The reads of every base of `base`'s connection.
    explicit LecturesGroupees(const Base& base);
    ~LecturesGroupees();
    LecturesGroupees(const LecturesGroupees&) = delete;
    LecturesGroupees& operator=(const LecturesGroupees&) = delete;

private:
    Connexion* m_cnx;
};

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool ouvert() const;
    void fermer();
    TypeRecordset type() const;

    // Table-type only: the index named (PrimaryKey…) orders moves and seeks.
    Erreur definirIndex(const QString& index);
    QString index() const;
    // Seek "=", "<", "<=", ">=", ">" as the old engine defined them: "=", ">="
    // and ">" take the first row in index order, "<" and "<=" the last. A key
    // may give fewer values than the index has fields.
    Erreur chercher(const QString& comparaison, const QList<Valeur>& cle);
    bool aucuneCorrespondance() const { return m_aucuneCorrespondance; }

    Erreur premier();
    Erreur dernier();
    Erreur suivant();
    Erreur precedent();
    bool finFichier() const;   // EOF
    bool debutFichier() const; // BOF
    bool courant() const;      // a current row
    // Dynasets and snapshots: the rows read; table-type: the rows of the table.
    int nombreEnregistrements();

    Erreur ajouter();   // AddNew
    Erreur modifier();  // Edit
    Erreur miseAJour(); // Update
    void annulerMiseAJour();
    Erreur supprimer(); // Delete
    // Bookmark of the row last added or changed, and moving back to it.
    qint64 dernierModifie() const { return m_dernierModifie; }
    qint64 signet() const;
    Erreur allerA(qint64 signet);

    int nombreChamps() const;
    QString nomChamp(int i) const;
    TypeChamp typeChamp(int i) const;
    int indiceChamp(const QString& nom) const; // -1 when unknown
    // Reading: Null when there is no current row or no such field (the
    // checked form says which).
    Valeur champ(const QString& nom) const;
    Valeur champ(int i) const;
    Erreur lire(const QString& nom, Valeur& v) const;
    // Writing, in edit or add mode: the value is converted to the field's type
    // and checked against its size.
    Erreur definir(const QString& nom, const Valeur& v);
    Erreur definir(int i, const Valeur& v);

    // Memos by chunks: stored size in characters (or bytes), a piece from an
    // offset, and appending (the first append of an edit replaces the field).
    Erreur tailleChamp(const QString& nom, qsizetype& taille) const;
    Erreur lireMorceau(const QString& nom, qsizetype offset, qsizetype longueur, Valeur& morceau) const;
    Erreur ajouterMorceau(const QString& nom, const Valeur& morceau);

    struct Etat;

private:
    // First (fin false) or last row in the current order.
    Erreur extremite(bool fin);

    std::unique_ptr<Etat> m_e;
    bool m_aucuneCorrespondance = false;
    qint64 m_dernierModifie = 0;
    friend class Base;
};

// Maintenance of closed files. Each takes the base for itself alone (the
// usage lock of VerrouUtilisation.h, then SQLite's exclusive lock): a base
// that a run or another process has open gives 3356 (or 3006) at once and is
// left untouched.
//
// Integrity check: 0, or 3043 when the file is damaged.
Erreur verifierIntegrite(const QString& chemin);

// What a repair could not keep: each table where the rebuild met damage or
// knows of rows it could not read (listed by an index of the table but
// unreadable in it).
struct PerteTable {
    QString table;
    qint64 gardees = 0;   // rows copied into the rebuilt base
    qint64 perdues = 0;   // rows an index lists that could not be read
    bool auMoins = false; // damage met: more rows may be lost than counted
};
struct BilanReparation {
    std::vector<PerteTable> tables;
    QString copieEndommagee; // the damaged file, kept beside the base
    bool pertes() const;
};
// Integrity check, then, when the file is damaged, a rebuild: every row that
// can still be read, around the damaged pages, with its rowid, goes into a
// fresh file whose content then replaces the base's in place. The damaged
// file is kept as "<base>.endommagee". `bilan` (when given) tells what was
// lost; a success with losses is still a success of the repair.
Erreur reparerBase(const QString& chemin, BilanReparation* bilan = nullptr);

// Compaction in place, in three steps: a compacted copy (VACUUM INTO, rows
// keep their rowids) under a temporary name BASEnnn.MDB beside the base;
// the base as it stood copied under `sauvegarde` (replacing the previous
// backup once complete); the copy's content put into the base in one
// transaction. What a killed compaction left beside the base is removed
// first.
enum class EtapeCompactage { Aucune, Copie, Sauvegarde, Remplacement };
struct ResultatCompactage {
    Erreur erreur;
    EtapeCompactage etape = EtapeCompactage::Aucune; // the step that failed
    QString temporaire;                              // the compacted copy's name
    bool echec() const { return erreur.echec(); }
};
ResultatCompactage compacterBase(const QString& chemin, const QString& sauvegarde);

} // namespace db
