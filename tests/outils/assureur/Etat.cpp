// The simulated insurer's state base: lots and invoices already received,
// counters, payments waiting for a later run, scenario rules used. Every
// statement binds its values.
#include "Assureur.h"

#include <sqlite3.h>

namespace assureur {

namespace {

// A prepared statement, finalised when it goes.
class Requete {
public:
    // When SQLite refuses the text, the statement stays null, which ligne() and executer() report
    // as false.
    Requete(sqlite3* b, const char* sql) { sqlite3_prepare_v2(b, sql, -1, &m_s, nullptr); }
    ~Requete() { sqlite3_finalize(m_s); }
    // A copy would finalise the same statement twice.
    Requete(const Requete&) = delete;
    Requete& operator=(const Requete&) = delete;
    // Each call fills the next "?", counted from 1, so the calls must follow the order of the
    // marks in the SQL.
    Requete& lier(const QString& v) {
        const QByteArray u = v.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy; the UTF-8 buffer is gone when this
        // method returns.
        sqlite3_bind_text(m_s, ++m_rang, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Requete& lier(qint64 v) {
        sqlite3_bind_int64(m_s, ++m_rang, v);
        return *this;
    }
    Requete& lier(const QByteArray& v) {
        sqlite3_bind_blob(m_s, ++m_rang, v.constData(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Every call moves on by one row, and false means either the end or an error. Column values
    // must be read before the next call.
    bool ligne() { return m_s && sqlite3_step(m_s) == SQLITE_ROW; }
    bool executer() {
        if (!m_s) return false;
        const int r = sqlite3_step(m_s);
        return r == SQLITE_DONE || r == SQLITE_ROW;
    }
    // Columns count from 0, unlike the bound parameters, which start at 1.
    QString texte(int i) const {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_s, i)));
    }
    qint64 entier(int i) const { return sqlite3_column_int64(m_s, i); }
    QByteArray octets(int i) const {
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_s, i)),
                          sqlite3_column_bytes(m_s, i));
    }

private:
    sqlite3_stmt* m_s = nullptr;
    int m_rang = 0;
};

} // namespace

Etat::~Etat() {
    // sqlite3_open usually hands back a handle even when it fails, so this also closes after a
    // failed ouvrir(). Statements must be finalised before then, which holds because each Requete
    // is local to a method.
    if (m_base) sqlite3_close(m_base);
}

bool Etat::executer(const char* sql) {
    return sqlite3_exec(m_base, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Must succeed before any other method is called. Tables are created only if absent, so what
// earlier runs stored is kept.
bool Etat::ouvrir(const QString& chemin, QString& erreur) {
    if (sqlite3_open(chemin.toUtf8().constData(), &m_base) != SQLITE_OK) {
        erreur = QStringLiteral("base d'état inutilisable : ") + chemin;
        return false;
    }
    // Waits up to ten seconds for a lock held by another connection instead of failing at once.
    sqlite3_busy_timeout(m_base, 10000);
    if (!executer(
            "CREATE TABLE IF NOT EXISTS LotRecu (Emetteur TEXT, NoLot TEXT, DateLot TEXT, Sceau TEXT, "
            "Accepte INTEGER, NoARL INTEGER, DateReception TEXT);"
            "CREATE TABLE IF NOT EXISTS FactureAcceptee (NoFacturation TEXT, NoFSE TEXT, Emetteur TEXT, "
            "NoLot TEXT, DateLot TEXT, Montant INTEGER);"
            "CREATE TABLE IF NOT EXISTS Compteur (Nom TEXT PRIMARY KEY, Valeur INTEGER);"
            "CREATE TABLE IF NOT EXISTS RSPAttente (Id INTEGER PRIMARY KEY, PassesRestantes INTEGER, "
            "Mode TEXT, Destinataire TEXT, Expediteur TEXT, Sujet TEXT, EnReponseA TEXT, NomFichier TEXT, "
            "Contenu BLOB);"
            "CREATE TABLE IF NOT EXISTS RegleUtilisee (Regle TEXT);")) {
        erreur = QStringLiteral("base d'état inutilisable : ") + QString::fromUtf8(sqlite3_errmsg(m_base));
        return false;
    }
    return true;
}

// Takes the write lock at the start, so that a read followed by a write, as in compteur(), cannot
// be interleaved with another writer. Changes not confirmed by valider() are lost when the base
// closes.
bool Etat::debuter() {
    return executer("BEGIN IMMEDIATE");
}

bool Etat::valider() {
    return executer("COMMIT");
}

// noterLot() always adds a row, so the same lot can appear several times; the order by rowid makes
// the earliest reception answer.
std::optional<Etat::Lot> Etat::lot(const QString& emetteur, const QString& noLot, const QString& dateLot) {
    Requete q(m_base,
              "SELECT Sceau, Accepte, DateReception FROM LotRecu WHERE Emetteur = ? AND NoLot = ? AND "
              "DateLot = ? ORDER BY rowid");
    q.lier(emetteur).lier(noLot).lier(dateLot);
    if (!q.ligne()) return std::nullopt;
    return Lot{q.texte(0), q.entier(1) != 0, q.texte(2)};
}

void Etat::noterLot(const QString& emetteur, const QString& noLot, const QString& dateLot,
                    const QString& sceau, bool accepte, int noARL, const QString& dateReception) {
    // The INSERT names no columns: the values must follow the column order of the table in
    // ouvrir().
    Requete(m_base, "INSERT INTO LotRecu VALUES (?, ?, ?, ?, ?, ?, ?)")
        .lier(emetteur)
        .lier(noLot)
        .lier(dateLot)
        .lier(sceau)
        .lier(qint64(accepte))
        .lier(qint64(noARL))
        .lier(dateReception)
        .executer();
}

// The issuer is stored but not part of the search: billing number and invoice number alone
// identify an invoice.
std::optional<std::pair<QString, QString>> Etat::facture(const QString& noFacturation, const QString& noFSE) {
    Requete q(m_base, "SELECT NoLot, DateLot FROM FactureAcceptee WHERE NoFacturation = ? AND NoFSE = ?");
    q.lier(noFacturation).lier(noFSE);
    if (!q.ligne()) return std::nullopt;
    return std::make_pair(q.texte(0), q.texte(1));
}

void Etat::noterFacture(const QString& noFacturation, const QString& noFSE, const QString& emetteur,
                        const QString& noLot, const QString& dateLot, qint64 montant) {
    Requete(m_base, "INSERT INTO FactureAcceptee VALUES (?, ?, ?, ?, ?, ?)")
        .lier(noFacturation)
        .lier(noFSE)
        .lier(emetteur)
        .lier(noLot)
        .lier(dateLot)
        .lier(montant)
        .executer();
}

int Etat::compteur(const QString& nom) {
    Requete q(m_base, "SELECT Valeur FROM Compteur WHERE Nom = ?");
    q.lier(nom);
    const qint64 avant = q.ligne() ? q.entier(0) : 0;
    // An unknown counter reads as 0 and yields 1; 999998 yields 999999, and the next call yields 1
    // again.
    const qint64 v = avant >= 999999 ? 1 : avant + 1;
    // Replacing works because Nom is the primary key; without that, each call would add a second
    // row.
    Requete(m_base, "INSERT OR REPLACE INTO Compteur (Nom, Valeur) VALUES (?, ?)")
        .lier(nom)
        .lier(v)
        .executer();
    return static_cast<int>(v);
}

namespace {
// The rank keeps two identical lines apart, so each can be used once. Editing a rule, or moving it
// to another rank, gives a new key and makes it count as unused.
QString CleRegle(const Regle& r) {
    return QString::number(r.rang) + u':' + r.texte;
}
} // namespace

bool Etat::regleUtilisee(const Regle& r) {
    Requete q(m_base, "SELECT 1 FROM RegleUtilisee WHERE Regle = ?");
    q.lier(CleRegle(r));
    return q.ligne();
}

void Etat::utiliserRegle(const Regle& r) {
    Requete(m_base, "INSERT INTO RegleUtilisee VALUES (?)").lier(CleRegle(r)).executer();
}

QList<Etat::Attente> Etat::attentes() {
    QList<Attente> l;
    // The columns fill Attente by position, so the SELECT must keep the order of its fields.
    // Sorting by Id returns the waiting answers in the order they were added.
    Requete q(m_base,
              "SELECT Id, PassesRestantes, Mode, Destinataire, Expediteur, Sujet, EnReponseA, NomFichier, "
              "Contenu FROM RSPAttente ORDER BY Id");
    while (q.ligne())
        l << Attente{q.entier(0), static_cast<int>(q.entier(1)),
                     q.texte(2),  q.texte(3),
                     q.texte(4),  q.texte(5),
                     q.texte(6),  q.texte(7),
                     q.octets(8)};
    return l;
}

// The id in `a` is ignored: SQLite assigns one, which attentes() then returns for the two methods
// below.
void Etat::ajouterAttente(const Attente& a) {
    Requete(m_base,
            "INSERT INTO RSPAttente (PassesRestantes, Mode, Destinataire, Expediteur, Sujet, EnReponseA, "
            "NomFichier, Contenu) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
        .lier(qint64(a.passes))
        .lier(a.mode)
        .lier(a.destinataire)
        .lier(a.expediteur)
        .lier(a.sujet)
        .lier(a.enReponseA)
        .lier(a.nomFichier)
        .lier(a.contenu)
        .executer();
}

// Stores the number of passes as given; the subtraction is up to the caller.
void Etat::decompterAttente(qint64 id, int passes) {
    Requete(m_base, "UPDATE RSPAttente SET PassesRestantes = ? WHERE Id = ?")
        .lier(qint64(passes))
        .lier(id)
        .executer();
}

void Etat::retirerAttente(qint64 id) {
    Requete(m_base, "DELETE FROM RSPAttente WHERE Id = ?").lier(id).executer();
}

} // namespace assureur
