// A base: its statements, tables and saved queries.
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

QString Base::qualifier(const QString& sql) const {
    return qualifierSql(sql, m_schema);
}

// Empty when the base is not open or the name is unknown; estRequete is then left as it was, so
// callers start it at false.
QString Base::nomReel(const QString& nom, bool* estRequete) const {
    if (!m_cnx) return {};
    return m_cnx->nomReel(m_schema, nom, estRequete);
}

// Runs one statement to its end and discards its rows. The count is zeroed first, so a failure at
// whatever step leaves 0 in it.
Erreur Base::executer(const QString& sql, const QList<Valeur>& parametres, int* lignesTouchees) const {
    if (lignesTouchees) *lignesTouchees = 0;
    if (!m_cnx) return erreur(code::OperationInvalide, QStringLiteral("base non ouverte"));
    m_cnx->finirLectureGroupee();
    // SQLite may have rolled the transaction back by itself after a disk failure; a write let
    // through then would be committed alone.
    if (Erreur refus = m_cnx->refusSiTransactionPerdue(); refus.echec()) return refus;
    const QString texte = qualifier(sql);
    const QString debut = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    const bool definition = debut == u"CREATE" || debut == u"ALTER" || debut == u"DROP";
    // A statement with parameters is prepared once per text (one is mostly
    // run per row); one that changes the schema, or that holds its values
    // in its text, is not kept.
    const bool garder = !definition && !parametres.isEmpty();
    sqlite3_stmt* st = nullptr;
    int rc = SQLITE_OK;
    if (!garder) {
        const QByteArray u = texte.toUtf8();
        rc = sqlite3_prepare_v2(m_cnx->db, u.constData(), int(u.size()), &st, nullptr);
        if (rc != SQLITE_OK) return m_cnx->erreurSqlite(rc, Contexte::Ecriture);
    } else {
        Erreur e;
        st = m_cnx->preparer(texte, e, Contexte::Ecriture);
        if (!st) return e;
    }
    // SQLite numbers its parameters from 1, the list from 0.
    for (int i = 0; i < parametres.size(); ++i)
        lier(st, i + 1, parametres[i]);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    Erreur e;
    // The message is read from the connection, so before further SQLite calls can replace it.
    if (rc != SQLITE_DONE) e = m_cnx->erreurSqlite(rc, Contexte::Ecriture);
    if (garder) {
        // A kept statement stays in the connection's cache: without the reset it could hold its
        // lock, and without the clearing its old values would remain bound.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    } else {
        sqlite3_finalize(st);
    }
    if (e.ok() && lignesTouchees) *lignesTouchees = sqlite3_changes(m_cnx->db);
    // Cached statements, descriptions and names may no longer match the schema. A definition is
    // never cached, so st, finalized above, is not finalized again here.
    if (definition) m_cnx->viderCaches();
    return e;
}

namespace {
// The first column of each row a query of the base's catalogue answers.
QStringList Noms(Connexion* cnx, const QString& requete) {
    QStringList l;
    if (!cnx) return l;
    Erreur e;
    sqlite3_stmt* st = cnx->preparer(requete, e);
    if (!st) return l;
    Remise r{st};
    while (sqlite3_step(st) == SQLITE_ROW)
        l << texteColonne(st, 0);
    return l;
}
} // namespace

// In LIKE an underscore stands for one character of whatever kind, hence the escapes:
// "__compteurs" is left out, while a name with a single leading underscore stays.
QStringList Base::tables() const {
    return Noms(
        m_cnx,
        QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' "
                       "ESCAPE '\\' AND name NOT LIKE '\\_\\_%' ESCAPE '\\' ORDER BY rowid")
            .arg(guillemets(m_schema)));
}

QStringList Base::requetes() const {
    return Noms(m_cnx, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='view' ORDER BY name")
                           .arg(guillemets(m_schema)));
}

Erreur Base::creerRequete(const QString& nom, const QString& sql) const {
    if (!m_cnx) return erreur(code::OperationInvalide);
    // Tables and views share their names, and nomReel looks among both.
    if (!nomReel(nom).isEmpty()) return erreur(code::TableExiste, nom);
    return executer(QStringLiteral("CREATE VIEW %1 AS %2").arg(guillemets(nom), sql));
}

Erreur Base::supprimerRequete(const QString& nom) const {
    bool requete = false;
    const QString reel = nomReel(nom, &requete);
    // A table of that name is answered as not found, like an unknown name or a base not open; past
    // this test m_cnx is therefore set.
    if (reel.isEmpty() || !requete) return erreur(code::ElementIntrouvable, nom);
    return executer(QStringLiteral("DROP VIEW %1").arg(guillemets(reel)));
}

Erreur Base::texteRequete(const QString& nom, QString& sql) const {
    bool requete = false;
    const QString reel = nomReel(nom, &requete);
    if (reel.isEmpty() || !requete) return erreur(code::ElementIntrouvable, nom);
    Erreur e;
    sqlite3_stmt* st =
        m_cnx->preparer(QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type='view' AND name=?")
                            .arg(guillemets(m_schema)),
                        e);
    if (!st) return e;
    Remise r{st};
    // The stored spelling is bound, not the caller's, since this comparison is case-sensitive.
    lier(st, 1, Valeur(reel));
    if (sqlite3_step(st) == SQLITE_ROW) {
        const QString t = texteColonne(st, 0);
        // "CREATE VIEW name AS body": the body after the first AS that follows the name.
        const auto j = decouper(t);
        // The length test keeps a longer word from passing for AS. In "CREATE VIEW ASSURES AS
        // SELECT 1 AS n", ASSURES begins with AS but has 7 letters; the next word matches and the
        // body is "SELECT 1 AS n", its own AS untouched.
        for (std::size_t k = 0; k < j.size(); ++k)
            if (j[k].sorte == Jeton::Mot && t.mid(j[k].debut, 2).toUpper() == u"AS" &&
                j[k].fin - j[k].debut == 2) {
                sql = t.mid(j[k].fin).trimmed();
                return {};
            }
        sql = t;
    }
    return {};
}

} // namespace db
