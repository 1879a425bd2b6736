// The SQL text the program gives, cut into tokens and qualified with the
// base's schema.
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

// The tokens cover the text end to end, blanks and comments included: each starts where the last
// one stopped and holds offsets [debut, fin), not a copy. Every branch moves `i` forward, which is
// what ends the loop. A string, quoted name or block comment that is never closed runs to the end
// of the text.
std::vector<Jeton> decouper(const QString& s) {
    std::vector<Jeton> j;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        const qsizetype d = i;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace())
                ++i;
            j.push_back({Jeton::Blanc, d, i});
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            // Stops on the newline without taking it; the newline then opens a blank token of its
            // own. Comments count as Blanc, so a parser that skips blanks skips them too.
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
            j.push_back({Jeton::Blanc, d, i});
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const qsizetype f = s.indexOf(QLatin1String("*/"), i + 2);
            i = f < 0 ? n : f + 2;
            j.push_back({Jeton::Blanc, d, i});
        } else if (c == QLatin1Char('\'')) {
            ++i;
            while (i < n) {
                if (s[i] == QLatin1Char('\'')) {
                    // A doubled quote is an escaped one and does not close the string: 'l''eau' is
                    // a single token of 8 characters. Splitting it there would expose the rest of
                    // the literal as words.
                    if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            j.push_back({Jeton::Chaine, d, i});
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`')) {
            ++i;
            while (i < n) {
                // Only the character that opened the name can close it, so a backtick inside
                // double quotes is plain text.
                if (s[i] == c) {
                    if (i + 1 < n && s[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            j.push_back({Jeton::Nom, d, i});
        } else if (c == QLatin1Char('[')) {
            const qsizetype f = s.indexOf(QLatin1Char(']'), i);
            i = f < 0 ? n : f + 1;
            j.push_back({Jeton::Nom, d, i});
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
            // Digits count as word characters, so 12.5 comes out as three tokens: the word 12, a
            // point, the word 5.
            while (i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_') || s[i] == QLatin1Char('$')))
                ++i;
            j.push_back({Jeton::Mot, d, i});
        } else {
            ++i;
            // One character per token, even for operators such as ">=", so a caller can identify
            // punctuation by looking at the character at `debut` alone.
            j.push_back({Jeton::Ponctuation, d, i});
        }
    }
    return j;
}

QString qualifierSql(const QString& sql, const QString& schema) {
    // Unqualified names would resolve to the local base first: every table
    // that the text names after FROM, JOIN, INTO, UPDATE, TABLE, VIEW or INDEX
    // is prefixed with the handle's schema. A view's body is left alone: SQLite
    // resolves it inside the view's own base.
    if (schema == QLatin1String("main")) return sql;
    // The tokens index into `sql` itself, so that text must stay untouched until all the insertion
    // points are known.
    const auto j = decouper(sql);
    // Upper-cased, so keywords match however they were typed.
    auto mot = [&](std::size_t k) { return sql.mid(j[k].debut, j[k].fin - j[k].debut).toUpper(); };
    // The next token that is not blank. At the end of the text the result is at or beyond
    // j.size(), and may go past it when called again from there, so callers compare with < or >=,
    // not with ==.
    auto suivant = [&](std::size_t k) {
        ++k;
        while (k < j.size() && j[k].sorte == Jeton::Blanc)
            ++k;
        return k;
    };
    // Names of common table expressions ("WITH n AS (…)", "n(v) AS (…)") are
    // not tables of the base.
    QSet<QString> cte;
    // A separate pass, done first, because a table expression's name must be known before any use
    // of it is judged. For "n(v) AS (SELECT", `k` is on n, the column list is skipped up to its
    // closing parenthesis, then AS and an opening parenthesis confirm the name. Names are stored
    // through nomReplie and looked up the same way below.
    for (std::size_t k = 0; k < j.size(); ++k) {
        if (j[k].sorte != Jeton::Mot && j[k].sorte != Jeton::Nom) continue;
        std::size_t p = suivant(k);
        if (p < j.size() && j[p].sorte == Jeton::Ponctuation && sql[j[p].debut] == QLatin1Char('(')) {
            while (p < j.size() && !(j[p].sorte == Jeton::Ponctuation && sql[j[p].debut] == QLatin1Char(')')))
                ++p;
            p = suivant(p);
        }
        if (p < j.size() && j[p].sorte == Jeton::Mot && mot(p) == u"AS") {
            const std::size_t q = suivant(p);
            if (q < j.size() && j[q].sorte == Jeton::Ponctuation && sql[j[q].debut] == QLatin1Char('('))
                cte.insert(nomReplie(sql.mid(j[k].debut, j[k].fin - j[k].debut)));
        }
    }
    std::vector<std::size_t> aQualifier;
    bool dansVue = false;
    bool dernierCreerIndex = false;
    for (std::size_t k = 0; k < j.size() && !dansVue; ++k) {
        // Keywords are looked for in bare words only: a FROM inside a string, a comment or a
        // quoted name has another kind of token and triggers nothing.
        if (j[k].sorte != Jeton::Mot) continue;
        const QString m = mot(k);
        bool cible = false;
        if (m == u"FROM" || m == u"JOIN" || m == u"INTO" || m == u"UPDATE" || m == u"TABLE" || m == u"VIEW" ||
            m == u"INDEX") {
            cible = true;
        } else if (m == u"AS" && dernierCreerIndex) {
            dansVue = true; // CREATE VIEW v AS …: the body stays as written
        }
        if (!cible) continue;
        std::size_t p = suivant(k);
        // UPDATE OR REPLACE, INSERT OR IGNORE INTO…, IF [NOT] EXISTS.
        while (p < j.size() && j[p].sorte == Jeton::Mot &&
               (mot(p) == u"OR" || mot(p) == u"IF" || mot(p) == u"NOT" || mot(p) == u"EXISTS" ||
                mot(p) == u"REPLACE" || mot(p) == u"IGNORE" || mot(p) == u"ROLLBACK" || mot(p) == u"ABORT" ||
                mot(p) == u"FAIL"))
            p = suivant(p);
        // Runs once for most keywords, and once per table for a comma list after FROM. An opening
        // parenthesis ends it: the subquery's own FROM is met later, as the outer loop goes on
        // word by word.
        for (;;) {
            if (p >= j.size() || (j[p].sorte != Jeton::Mot && j[p].sorte != Jeton::Nom)) break;
            const std::size_t apres = suivant(p);
            const bool dejaQualifie = apres < j.size() && j[apres].sorte == Jeton::Ponctuation &&
                                      sql[j[apres].debut] == QLatin1Char('.');
            // After FROM or JOIN, a name followed by a parenthesis is a table-valued function,
            // which takes no prefix here. After INTO and TABLE the parenthesis opens a column
            // list, as in "INSERT INTO t (a, b)", so the name is still a table.
            const bool fonction = apres < j.size() && j[apres].sorte == Jeton::Ponctuation &&
                                  sql[j[apres].debut] == QLatin1Char('(') && m != u"INTO" && m != u"TABLE";
            const bool estCte = cte.contains(nomReplie(sql.mid(j[p].debut, j[p].fin - j[p].debut)));
            if (!dejaQualifie && !fonction && !estCte) aQualifier.push_back(p);
            if (m != u"FROM") break;
            // FROM a [AS] x, b …
            std::size_t q = dejaQualifie ? suivant(suivant(apres)) : apres;
            // `q` is now past the table name, and for "s.t" past the schema, the point and the
            // table. What may follow is an alias, with or without AS.
            if (q < j.size() && j[q].sorte == Jeton::Mot && mot(q) == u"AS") q = suivant(q);
            // The alias is stepped over so that the comma behind it can be seen: in "FROM a x, b
            // y", x is skipped and b becomes the next table. The listed words begin another clause
            // and are not taken for an alias.
            if (q < j.size() &&
                (j[q].sorte == Jeton::Nom ||
                 (j[q].sorte == Jeton::Mot && mot(q) != u"WHERE" && mot(q) != u"GROUP" &&
                  mot(q) != u"ORDER" && mot(q) != u"LEFT" && mot(q) != u"INNER" && mot(q) != u"JOIN" &&
                  mot(q) != u"CROSS" && mot(q) != u"LIMIT" && mot(q) != u"UNION" && mot(q) != u"ON" &&
                  mot(q) != u"NATURAL" && mot(q) != u"EXCEPT" && mot(q) != u"INTERSECT")))
                q = suivant(q);
            if (q < j.size() && j[q].sorte == Jeton::Ponctuation && sql[j[q].debut] == QLatin1Char(',')) {
                p = suivant(q);
                continue;
            }
            break;
        }
        // Arms the test on AS above: the view's own name has been handled by now, and the next AS
        // ends the scan before the body.
        if (m == u"VIEW") dernierCreerIndex = true;
        if (m == u"INDEX") {
            // CREATE INDEX s.x ON t (…): the table after ON takes no schema.
        }
    }
    QString r = sql;
    // Inserted from last to first, since each insertion shifts all that follows it. In "SELECT *
    // FROM a, b" the names stand at 14 and 17; writing at 17 first leaves 14 still right.
    for (auto it = aQualifier.rbegin(); it != aQualifier.rend(); ++it)
        r.insert(j[*it].debut, guillemets(schema) + QLatin1Char('.'));
    return r;
}

} // namespace db
