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

// ---------------------------------------------------------------- names

QString nomReplie(const QString& nom) {
    // Most names are plain ASCII: lower case is all their folding, and the
    // Unicode decomposition below would cost every table and field lookup.
    bool ascii = true;
    for (QChar c : nom)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return nom.toLower();
    // Case folded, then accents dropped, as the old engine's general sort
    // order compared names.
    const QString d = nom.toCaseFolded().normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing) r.append(c);
    return r;
}

bool memeNom(const QString& a, const QString& b) {
    return nomReplie(a) == nomReplie(b);
}

QString guillemets(const QString& nom) {
    QString n = nom;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

const DefinitionChamp* DefinitionTable::champ(const QString& n) const {
    for (const auto& c : champs)
        if (memeNom(c.nom, n)) return &c;
    return nullptr;
}

const DefinitionIndex* DefinitionTable::indexNomme(const QString& n) const {
    for (const auto& i : index)
        if (memeNom(i.nom, n)) return &i;
    return nullptr;
}

TypeChamp typeDepuisDeclaration(const QString& declaration, int* taille, bool* compteur) {
    const QString d = declaration.trimmed().toUpper();
    QString mot;
    for (QChar c : d) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_')) break;
        mot.append(c);
    }
    int n = 0;
    const qsizetype p = d.indexOf(QLatin1Char('('));
    if (p >= 0)
        n = d.mid(p + 1, d.indexOf(QLatin1Char(')'), p) - p - 1)
                .section(QLatin1Char(','), 0, 0)
                .trimmed()
                .toInt();
    bool cpt = false;
    TypeChamp t = TypeChamp::Inconnu;
    if (mot == u"TEXT" || mot == u"VARCHAR" || mot == u"CHAR" || mot == u"NVARCHAR" || mot == u"NCHAR" ||
        mot == u"CHARACTER" || mot == u"STRING") {
        t = TypeChamp::Texte;
        if (n <= 0 || n > 255) n = 255;
    } else if (mot == u"LONGTEXT" || mot == u"MEMO" || mot == u"NOTE" || mot == u"CLOB") {
        t = TypeChamp::Memo;
    } else if (mot == u"BYTE" || mot == u"TINYINT") {
        t = TypeChamp::Octet;
    } else if (mot == u"SMALLINT" || mot == u"SHORT" || mot == u"INTEGER2") {
        t = TypeChamp::Entier;
    } else if (mot == u"INTEGER" || mot == u"LONG" || mot == u"INT" || mot == u"INTEGER4") {
        t = TypeChamp::Long;
        cpt = d.contains(QLatin1String("AUTOINCREMENT"));
    } else if (mot == u"COUNTER" || mot == u"AUTOINCREMENT" || mot == u"AUTONUMBER") {
        t = TypeChamp::Long;
        cpt = true;
    } else if (mot == u"SINGLE" || mot == u"REAL" || mot == u"FLOAT4") {
        t = TypeChamp::Simple;
    } else if (mot == u"DOUBLE" || mot == u"FLOAT" || mot == u"FLOAT8" || mot == u"NUMERIC") {
        t = TypeChamp::Double;
    } else if (mot == u"DECIMAL") {
        t = TypeChamp::Decimal;
    } else if (mot == u"CURRENCY" || mot == u"MONEY") {
        t = TypeChamp::Monnaie;
    } else if (mot == u"DATETIME" || mot == u"DATE" || mot == u"TIME" || mot == u"TIMESTAMP") {
        t = TypeChamp::DateHeure;
    } else if (mot == u"BIT" || mot == u"YESNO" || mot == u"BOOLEAN" || mot == u"LOGICAL" ||
               mot == u"LOGICAL1") {
        t = TypeChamp::OuiNon;
    } else if (mot == u"LONGBINARY" || mot == u"BINARY" || mot == u"BLOB" || mot == u"IMAGE" ||
               mot == u"OLEOBJECT" || mot == u"VARBINARY" || mot == u"GENERAL") {
        t = TypeChamp::BinaireLong;
    }
    if (taille) *taille = t == TypeChamp::Texte ? n : 0;
    if (compteur) *compteur = cpt;
    return t;
}

// ---------------------------------------------------------------- values

void lier(sqlite3_stmt* st, int i, const Valeur& v) {
    switch (v.sorte()) {
    case Valeur::Sorte::Null:
        sqlite3_bind_null(st, i);
        break;
    case Valeur::Sorte::OuiNon:
        sqlite3_bind_int(st, i, v.oui() ? -1 : 0);
        break;
    case Valeur::Sorte::Entier:
        sqlite3_bind_int64(st, i, v.entier());
        break;
    case Valeur::Sorte::Reel:
        sqlite3_bind_double(st, i, v.reel());
        break;
    case Valeur::Sorte::Monnaie:
        sqlite3_bind_int64(st, i, v.montant().dixMilliemes());
        break;
    case Valeur::Sorte::Decimal:
        sqlite3_bind_int64(st, i, v.taux().millioniemes());
        break;
    case Valeur::Sorte::Date: {
        const QByteArray t = dateVersTexte(v.date()).toUtf8();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case Valeur::Sorte::Texte: {
        const QByteArray t = v.texte().toUtf8();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case Valeur::Sorte::Octets: {
        const QByteArray b = v.octets();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

namespace {
QString texteColonne(sqlite3_stmt* st, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return QString::fromUtf8(p, sqlite3_column_bytes(st, i));
}

Valeur naturelle(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return Valeur(static_cast<std::int64_t>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return Valeur(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        return Valeur(texteColonne(st, i));
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, i));
        return Valeur(QByteArray(p, sqlite3_column_bytes(st, i)));
    }
    default:
        return {};
    }
}
} // namespace

Valeur lireColonne(sqlite3_stmt* st, int i, TypeChamp type) {
    const int t = sqlite3_column_type(st, i);
    if (t == SQLITE_NULL) return {};
    switch (type) {
    case TypeChamp::OuiNon:
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return Valeur(sqlite3_column_double(st, i) != 0.0);
        return Valeur(naturelle(st, i).oui());
    case TypeChamp::Octet:
    case TypeChamp::Entier:
    case TypeChamp::Long:
        if (t == SQLITE_INTEGER) return Valeur(static_cast<std::int64_t>(sqlite3_column_int64(st, i)));
        return Valeur(naturelle(st, i).entier());
    case TypeChamp::Simple:
    case TypeChamp::Double:
        if (t == SQLITE_TEXT) return Valeur(naturelle(st, i).reel());
        return Valeur(sqlite3_column_double(st, i));
    case TypeChamp::Monnaie:
        if (t == SQLITE_INTEGER) return Valeur(Montant::depuisDixMilliemes(sqlite3_column_int64(st, i)));
        if (t == SQLITE_FLOAT)
            return Valeur(Montant::depuisDixMilliemes(std::llround(sqlite3_column_double(st, i))));
        return Valeur(naturelle(st, i).montant());
    case TypeChamp::Decimal:
        if (t == SQLITE_INTEGER) return Valeur(Taux::depuisMillioniemes(sqlite3_column_int64(st, i)));
        if (t == SQLITE_FLOAT)
            return Valeur(Taux::depuisMillioniemes(std::llround(sqlite3_column_double(st, i))));
        return Valeur(naturelle(st, i).taux());
    case TypeChamp::DateHeure: {
        const QString s = texteColonne(st, i);
        const QDateTime d = dateDepuisTexte(s);
        return d.isValid() ? Valeur(d) : Valeur(s);
    }
    case TypeChamp::Texte:
    case TypeChamp::Memo:
        if (t == SQLITE_BLOB) return Valeur(QString::fromUtf8(naturelle(st, i).octets()));
        return Valeur(texteColonne(st, i));
    case TypeChamp::BinaireLong: {
        if (t == SQLITE_TEXT) return Valeur(texteColonne(st, i).toUtf8());
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, i));
        return Valeur(QByteArray(p, sqlite3_column_bytes(st, i)));
    }
    case TypeChamp::Inconnu:
        break;
    }
    return naturelle(st, i);
}

namespace {
bool estNombre(const QString& t, double& v) {
    QString s = t.trimmed();
    if (s.isEmpty()) return false;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    v = s.toDouble(&ok);
    return ok && std::isfinite(v);
}
} // namespace

Erreur convertir(const Colonne& c, const Valeur& v, Valeur& sortie) {
    if (v.estNul()) {
        sortie = Valeur();
        return {};
    }
    const auto sorte = v.sorte();
    // A number field takes a number, a Yes/No or a text that reads as a number.
    const auto lisibleEnNombre = [&] {
        double d = 0;
        if (sorte == Valeur::Sorte::Texte) return estNombre(v.texte(), d);
        return sorte != Valeur::Sorte::Date && sorte != Valeur::Sorte::Octets;
    };
    switch (c.type) {
    case TypeChamp::Texte: {
        QString t = sorte == Valeur::Sorte::OuiNon
                        ? (v.oui() ? QStringLiteral("Vrai") : QStringLiteral("Faux"))
                        : v.texte();
        if (t.size() > (c.taille > 0 ? c.taille : 255)) return erreur(code::ChampTropPetit, c.nom);
        sortie = Valeur(t);
        return {};
    }
    case TypeChamp::Memo:
        sortie = Valeur(v.texte());
        return {};
    case TypeChamp::BinaireLong:
        sortie = Valeur(v.octets());
        return {};
    case TypeChamp::OuiNon: {
        if (sorte == Valeur::Sorte::Texte) {
            const QString s = v.texte().trimmed();
            double d = 0;
            if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                s.compare(QLatin1String("Vrai"), Qt::CaseInsensitive) == 0 ||
                s.compare(QLatin1String("Oui"), Qt::CaseInsensitive) == 0)
                sortie = Valeur(true);
            else if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ||
                     s.compare(QLatin1String("Faux"), Qt::CaseInsensitive) == 0 ||
                     s.compare(QLatin1String("Non"), Qt::CaseInsensitive) == 0)
                sortie = Valeur(false);
            else if (estNombre(s, d))
                sortie = Valeur(d != 0.0);
            else
                return erreur(code::ConversionType, c.nom);
            return {};
        }
        if (sorte == Valeur::Sorte::Date || sorte == Valeur::Sorte::Octets)
            return erreur(code::ConversionType, c.nom);
        sortie = Valeur(v.oui());
        return {};
    }
    case TypeChamp::Octet:
    case TypeChamp::Entier:
    case TypeChamp::Long: {
        if (!lisibleEnNombre()) return erreur(code::ConversionType, c.nom);
        const std::int64_t n = v.entier();
        std::int64_t bas = std::numeric_limits<std::int32_t>::min(),
                     haut = std::numeric_limits<std::int32_t>::max();
        if (c.type == TypeChamp::Octet) bas = 0, haut = 255;
        if (c.type == TypeChamp::Entier) bas = -32768, haut = 32767;
        if (n < bas || n > haut) return erreur(code::Depassement, c.nom);
        sortie = Valeur(n);
        return {};
    }
    case TypeChamp::Simple:
    case TypeChamp::Double: {
        if (!lisibleEnNombre()) return erreur(code::ConversionType, c.nom);
        sortie = Valeur(v.reel());
        return {};
    }
    case TypeChamp::Monnaie: {
        if (!lisibleEnNombre()) return erreur(code::ConversionType, c.nom);
        sortie = Valeur(v.montant());
        return {};
    }
    case TypeChamp::Decimal: {
        if (!lisibleEnNombre()) return erreur(code::ConversionType, c.nom);
        sortie = Valeur(v.taux());
        return {};
    }
    case TypeChamp::DateHeure: {
        if (sorte == Valeur::Sorte::Date) {
            sortie = v;
            return {};
        }
        if (sorte == Valeur::Sorte::Texte) {
            const QString s = v.texte().trimmed();
            QDateTime d = dateDepuisTexte(s);
            if (!d.isValid()) {
                const QDate f = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
                if (f.isValid()) d = QDateTime(f, QTime(0, 0));
            }
            if (!d.isValid()) return erreur(code::ConversionType, c.nom);
            sortie = Valeur(d);
            return {};
        }
        return erreur(code::ConversionType, c.nom);
    }
    case TypeChamp::Inconnu:
        sortie = v;
        return {};
    }
    sortie = v;
    return {};
}

QString litteralSql(const Valeur& v) {
    switch (v.sorte()) {
    case Valeur::Sorte::Null:
        return QStringLiteral("NULL");
    case Valeur::Sorte::OuiNon:
        return v.oui() ? QStringLiteral("-1") : QStringLiteral("0");
    case Valeur::Sorte::Entier:
        return QString::number(v.entier());
    case Valeur::Sorte::Reel:
        return QString::number(v.reel(), 'g', 17);
    case Valeur::Sorte::Monnaie:
        return QString::number(v.montant().dixMilliemes());
    case Valeur::Sorte::Decimal:
        return QString::number(v.taux().millioniemes());
    case Valeur::Sorte::Octets:
        return QStringLiteral("X'") + QString::fromLatin1(v.octets().toHex()) + QLatin1Char('\'');
    default: {
        QString t = v.texte();
        t.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + t + QLatin1Char('\'');
    }
    }
}

namespace {
QString nomType(const DefinitionChamp& c) {
    switch (c.type) {
    case TypeChamp::OuiNon:
        return QStringLiteral("YESNO");
    case TypeChamp::Octet:
        return QStringLiteral("BYTE");
    case TypeChamp::Entier:
        return QStringLiteral("SMALLINT");
    case TypeChamp::Long:
        return c.compteur ? QStringLiteral("COUNTER") : QStringLiteral("LONG");
    case TypeChamp::Monnaie:
        return QStringLiteral("CURRENCY");
    case TypeChamp::Decimal:
        return QStringLiteral("DECIMAL");
    case TypeChamp::Simple:
        return QStringLiteral("SINGLE");
    case TypeChamp::Double:
        return QStringLiteral("DOUBLE");
    case TypeChamp::DateHeure:
        return QStringLiteral("DATETIME");
    case TypeChamp::Texte:
        return QStringLiteral("TEXT(%1)").arg(c.taille > 0 && c.taille <= 255 ? c.taille : 255);
    case TypeChamp::BinaireLong:
        return QStringLiteral("LONGBINARY");
    case TypeChamp::Memo:
        return QStringLiteral("LONGTEXT");
    case TypeChamp::Inconnu:
        break;
    }
    return {};
}
} // namespace

QString declarationSql(const DefinitionChamp& c) {
    QString s = guillemets(c.nom) + QLatin1Char(' ') + nomType(c);
    if (c.sansCasse && (c.type == TypeChamp::Texte || c.type == TypeChamp::Memo))
        s += QStringLiteral(" COLLATE NOCASE");
    if (c.requis && !c.compteur) s += QStringLiteral(" NOT NULL");
    if (!c.defaut.estNul()) {
        Colonne col;
        col.nom = c.nom;
        col.type = c.type;
        col.taille = c.taille;
        Valeur v;
        if (convertir(col, c.defaut, v).ok()) s += QStringLiteral(" DEFAULT ") + litteralSql(v);
    }
    return s;
}

// ---------------------------------------------------------------- SQL text

namespace {
struct Jeton {
    enum Sorte { Blanc, Mot, Nom, Chaine, Ponctuation } sorte;
    qsizetype debut, fin;
};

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
            while (i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_') || s[i] == QLatin1Char('$')))
                ++i;
            j.push_back({Jeton::Mot, d, i});
        } else {
            ++i;
            j.push_back({Jeton::Ponctuation, d, i});
        }
    }
    return j;
}
} // namespace

QString qualifierSql(const QString& sql, const QString& schema) {
    // Unqualified names would resolve to the local base first: every table
    // that the text names after FROM, JOIN, INTO, UPDATE, TABLE, VIEW or INDEX
    // is prefixed with the handle's schema. A view's body is left alone: SQLite
    // resolves it inside the view's own base.
    if (schema == QLatin1String("main")) return sql;
    const auto j = decouper(sql);
    auto mot = [&](std::size_t k) { return sql.mid(j[k].debut, j[k].fin - j[k].debut).toUpper(); };
    auto suivant = [&](std::size_t k) {
        ++k;
        while (k < j.size() && j[k].sorte == Jeton::Blanc)
            ++k;
        return k;
    };
    // Names of common table expressions ("WITH n AS (…)", "n(v) AS (…)") are
    // not tables of the base.
    QSet<QString> cte;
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
        for (;;) {
            if (p >= j.size() || (j[p].sorte != Jeton::Mot && j[p].sorte != Jeton::Nom)) break;
            const std::size_t apres = suivant(p);
            const bool dejaQualifie = apres < j.size() && j[apres].sorte == Jeton::Ponctuation &&
                                      sql[j[apres].debut] == QLatin1Char('.');
            const bool fonction = apres < j.size() && j[apres].sorte == Jeton::Ponctuation &&
                                  sql[j[apres].debut] == QLatin1Char('(') && m != u"INTO" && m != u"TABLE";
            const bool estCte = cte.contains(nomReplie(sql.mid(j[p].debut, j[p].fin - j[p].debut)));
            if (!dejaQualifie && !fonction && !estCte) aQualifier.push_back(p);
            if (m != u"FROM") break;
            // FROM a [AS] x, b …
            std::size_t q = dejaQualifie ? suivant(suivant(apres)) : apres;
            if (q < j.size() && j[q].sorte == Jeton::Mot && mot(q) == u"AS") q = suivant(q);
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
        if (m == u"VIEW") dernierCreerIndex = true;
        if (m == u"INDEX") {
            // CREATE INDEX s.x ON t (…): the table after ON takes no schema.
        }
    }
    QString r = sql;
    for (auto it = aQualifier.rbegin(); it != aQualifier.rend(); ++it)
        r.insert(j[*it].debut, guillemets(schema) + QLatin1Char('.'));
    return r;
}

// ---------------------------------------------------------------- connection

Connexion::~Connexion() {
    fermerConnexion();
}

void Connexion::viderCaches() {
    for (auto* st : std::as_const(instructions))
        sqlite3_finalize(st);
    instructions.clear();
    tables.clear();
    nomsReels.clear();
    ++generation;
}

void Connexion::fermerConnexion() {
    viderCaches();
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    bases.clear();
    principaleEstLocale = false;
    niveau = 0;
}

Erreur Connexion::erreurSqlite(int rc, Contexte c, const QString& detail) const {
    const int base = rc & 0xff;
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    switch (base) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        if (c == Contexte::Ecriture) return erreur(code::MiseAJourVerrouillee, detail);
        if (c == Contexte::Ouverture) return erreur(code::BaseOuverteExclusivement, detail);
        return erreur(code::BaseVerrouillee, detail);
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_NOTNULL)
            return erreur(code::ChampRequis, message.section(QLatin1Char('.'), -1));
        if (rc == SQLITE_CONSTRAINT_CHECK) return erreur(code::RegleValidation, detail);
        return erreur(code::Doublon); // the user sees the old French text alone
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_IOERR:
        return erreur(code::BaseEndommagee, detail);
    case SQLITE_FULL:
        return erreur(code::DisqueSature);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
        return erreur(code::AccesRefuse, detail);
    case SQLITE_RANGE:
    case SQLITE_MISMATCH:
        return erreur(code::ConversionType, detail);
    default:
        break;
    }
    if (message.startsWith(QLatin1String("no such table")))
        return erreur(code::TableOuRequeteIntrouvable, message.section(QLatin1Char(':'), 1).trimmed());
    if (message.startsWith(QLatin1String("no such column"))) return erreur(code::ColonneInconnue, message);
    if (message.contains(QLatin1String("already exists"))) return erreur(code::TableExiste, message);
    return erreur(code::SyntaxeSQL, message);
}

sqlite3_stmt* Connexion::preparer(const QString& sql, Erreur& e, Contexte c) {
    if (!db) {
        e = erreur(code::OperationInvalide, QStringLiteral("base non ouverte"));
        return nullptr;
    }
    if (auto it = instructions.constFind(sql); it != instructions.constEnd()) return it.value();
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* reste = nullptr;
    const int rc =
        sqlite3_prepare_v3(db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &st, &reste);
    if (rc != SQLITE_OK) {
        e = erreurSqlite(rc, c);
        return nullptr;
    }
    if (!st) {
        e = erreur(code::SyntaxeSQL, QStringLiteral("requête vide"));
        return nullptr;
    }
    instructions.insert(sql, st);
    return st;
}

Erreur Connexion::executerSimple(const QString& sql, Contexte c) {
    Erreur e;
    sqlite3_stmt* st = preparer(sql, e, c);
    if (!st) return e;
    Remise r{st};
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) return erreurSqlite(rc, c);
    return {};
}

QString Connexion::nomReel(const QString& schema, const QString& nom, bool* estRequete, Erreur* err) {
    QString n = nom.trimmed();
    if (n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']'))) n = n.mid(1, n.size() - 2);
    const QString cle = nomReplie(n);
    const QString cleCache = schema + QChar(0x1f) + cle;
    if (const auto it = nomsReels.constFind(cleCache); it != nomsReels.constEnd()) {
        if (estRequete) *estRequete = it->second;
        return it->first;
    }
    Erreur e;
    sqlite3_stmt* st =
        preparer(QStringLiteral("SELECT name, type FROM %1.sqlite_master WHERE type IN ('table','view')")
                     .arg(guillemets(schema)),
                 e);
    if (!st) {
        if (err) *err = e;
        return {};
    }
    Remise r{st};
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const QString reel = texteColonne(st, 0);
        if (nomReplie(reel) == cle) {
            const bool vue = texteColonne(st, 1) == QLatin1String("view");
            if (estRequete) *estRequete = vue;
            nomsReels.insert(cleCache, {reel, vue});
            return reel;
        }
    }
    if (rc != SQLITE_DONE && err) *err = erreurSqlite(rc, Contexte::Lecture);
    return {};
}

namespace {
Valeur defautDepuisSql(QString t) {
    t = t.trimmed();
    while (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')')))
        t = t.mid(1, t.size() - 2).trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return {};
    if (t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\'')) && t.size() >= 2)
        return Valeur(t.mid(1, t.size() - 2).replace(QLatin1String("''"), QLatin1String("'")));
    if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) return Valeur(true);
    if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) return Valeur(false);
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (ok) return Valeur(static_cast<std::int64_t>(n));
    const double d = t.toDouble(&ok);
    if (ok) return Valeur(d);
    return {}; // an expression (CURRENT_TIMESTAMP…): SQLite applies it itself
}

// The default of a money or exact-number field is written as the integer the
// field stores (12,50 as 125000), which SQLite gives the rows it fills.
Valeur defautStocke(TypeChamp type, const Valeur& lu) {
    const auto sorte = lu.sorte();
    if (sorte != Valeur::Sorte::Entier && sorte != Valeur::Sorte::Reel) return lu;
    const std::int64_t n = sorte == Valeur::Sorte::Entier ? lu.entier() : std::llround(lu.reel());
    if (type == TypeChamp::Monnaie) return Valeur(Montant::depuisDixMilliemes(n));
    if (type == TypeChamp::Decimal) return Valeur(Taux::depuisMillioniemes(n));
    return lu;
}
} // namespace

std::shared_ptr<TableInfo> Connexion::table(const QString& schema, const QString& nomReel, Erreur& e) {
    const QString cle = schema + QChar(0x1f) + nomReel;
    if (auto it = tables.constFind(cle); it != tables.constEnd()) return it.value();
    auto t = std::make_shared<TableInfo>();
    t->schema = schema;
    t->nom = nomReel;
    t->source = guillemets(schema) + QLatin1Char('.') + guillemets(nomReel);
    QString sqlTable;
    {
        sqlite3_stmt* st =
            preparer(QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type='table' AND name=?")
                         .arg(guillemets(schema)),
                     e);
        if (!st) return nullptr;
        Remise r{st};
        lier(st, 1, Valeur(nomReel));
        if (sqlite3_step(st) == SQLITE_ROW) sqlTable = texteColonne(st, 0);
    }
    std::vector<int> colonnesCle;
    {
        sqlite3_stmt* st = preparer(
            QStringLiteral(
                "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1, ?2) ORDER BY cid"),
            e);
        if (!st) return nullptr;
        Remise r{st};
        lier(st, 1, Valeur(nomReel));
        lier(st, 2, Valeur(schema));
        std::vector<std::pair<int, int>> pk;
        while (sqlite3_step(st) == SQLITE_ROW) {
            Colonne c;
            c.nom = texteColonne(st, 0);
            c.replie = nomReplie(c.nom);
            const QString decl = texteColonne(st, 1);
            c.type = typeDepuisDeclaration(decl, &c.taille, &c.compteur);
            c.requis = sqlite3_column_int(st, 2) != 0;
            if (sqlite3_column_type(st, 3) != SQLITE_NULL)
                c.defaut = defautStocke(c.type, defautDepuisSql(texteColonne(st, 3)));
            const int rang = sqlite3_column_int(st, 4);
            if (rang > 0) pk.push_back({rang, int(t->colonnes.size())});
            if (rang > 0 && decl.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                c.aliasRowid = true;
            const char* collation = nullptr;
            if (sqlite3_table_column_metadata(db, schema.toUtf8().constData(), nomReel.toUtf8().constData(),
                                              c.nom.toUtf8().constData(), nullptr, &collation, nullptr,
                                              nullptr, nullptr) == SQLITE_OK &&
                collation)
                c.sansCasse = qstricmp(collation, "NOCASE") == 0;
            t->colonnes.push_back(c);
        }
        std::sort(pk.begin(), pk.end());
        for (auto [rang, i] : pk)
            colonnesCle.push_back(i);
        if (pk.size() != 1)
            for (auto& c : t->colonnes)
                c.aliasRowid = false;
        for (auto& c : t->colonnes)
            if (c.aliasRowid) {
                c.compteur =
                    c.compteur || sqlTable.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
                if (c.type == TypeChamp::Inconnu) c.type = TypeChamp::Long;
            }
    }
    if (t->colonnes.empty()) {
        e = erreur(code::ObjetIntrouvable, nomReel);
        return nullptr;
    }
    for (int i = 0; i < int(t->colonnes.size()); ++i)
        t->parNom.insert(t->colonnes[i].replie, i);
    // The catalogue of what SQLite does not hold.
    if (!this->nomReel(schema, QStringLiteral("__champs"), nullptr).isEmpty()) {
        sqlite3_stmt* st = preparer(QStringLiteral("SELECT nom_champ, zero_autorise, requis, regle, "
                                                   "texte_regle FROM %1.\"__champs\" WHERE nom_table = ?")
                                        .arg(guillemets(schema)),
                                    e);
        if (st) {
            Remise r{st};
            lier(st, 1, Valeur(nomReel));
            while (sqlite3_step(st) == SQLITE_ROW) {
                const int i = t->indiceColonne(texteColonne(st, 0));
                if (i < 0) continue;
                auto& c = t->colonnes[i];
                if (sqlite3_column_type(st, 1) != SQLITE_NULL)
                    c.zeroAutorise = sqlite3_column_int(st, 1) != 0;
                if (sqlite3_column_type(st, 2) != SQLITE_NULL)
                    c.requis = c.requis || sqlite3_column_int(st, 2) != 0;
                c.regle = texteColonne(st, 3);
                c.texteRegle = texteColonne(st, 4);
            }
        }
        e = {};
    }
    {
        sqlite3_stmt* st = preparer(
            QStringLiteral(
                "SELECT name, \"unique\", origin, partial FROM pragma_index_list(?1, ?2) ORDER BY seq DESC"),
            e);
        if (!st) return nullptr;
        std::vector<IndexInfo> liste;
        {
            Remise r{st};
            lier(st, 1, Valeur(nomReel));
            lier(st, 2, Valeur(schema));
            while (sqlite3_step(st) == SQLITE_ROW) {
                IndexInfo ix;
                ix.nomSql = texteColonne(st, 0);
                ix.unique = sqlite3_column_int(st, 1) != 0;
                const QString origine = texteColonne(st, 2);
                ix.ignorerNuls = sqlite3_column_int(st, 3) != 0;
                if (origine == QLatin1String("pk")) {
                    ix.nom = QStringLiteral("PrimaryKey");
                    ix.primaire = true;
                } else {
                    const qsizetype point = ix.nomSql.indexOf(QLatin1Char('.'));
                    ix.nom = point >= 0 ? ix.nomSql.mid(point + 1) : ix.nomSql;
                    ix.primaire = memeNom(ix.nom, QStringLiteral("PrimaryKey"));
                }
                liste.push_back(ix);
            }
        }
        sqlite3_stmt* si =
            preparer(QStringLiteral("SELECT name FROM pragma_index_info(?1, ?2) ORDER BY seqno"), e);
        if (!si) return nullptr;
        for (auto& ix : liste) {
            Remise r{si};
            lier(si, 1, Valeur(ix.nomSql));
            lier(si, 2, Valeur(schema));
            while (sqlite3_step(si) == SQLITE_ROW)
                ix.colonnes.push_back(t->indiceColonne(texteColonne(si, 0)));
        }
        for (auto& ix : liste)
            if (std::find(ix.colonnes.begin(), ix.colonnes.end(), -1) == ix.colonnes.end() &&
                !ix.colonnes.empty())
                t->index.push_back(ix);
    }
    const bool clePrimaireVue =
        std::any_of(t->index.begin(), t->index.end(), [](const IndexInfo& i) { return i.primaire; });
    if (!clePrimaireVue && colonnesCle.size() == 1 && t->colonnes[colonnesCle[0]].aliasRowid) {
        IndexInfo ix;
        ix.nom = QStringLiteral("PrimaryKey");
        ix.primaire = ix.unique = true;
        ix.colonnes = colonnesCle;
        t->index.insert(t->index.begin(), ix);
    }
    for (const auto& ix : t->index)
        if (ix.primaire)
            for (int i : ix.colonnes)
                t->colonnes[i].requis = true;
    t->listeSelect = QStringLiteral("rowid");
    for (const auto& c : t->colonnes)
        t->listeSelect += QStringLiteral(", ") + guillemets(c.nom);
    tables.insert(cle, t);
    e = {};
    return t;
}

// ---------------------------------------------------------------- Espace

Espace::Espace() : m_cnx(std::make_unique<Connexion>()) {}
Espace::~Espace() {
    fermerTout();
}

sqlite3* Espace::connexion() const {
    return m_cnx->db;
}

void Espace::definirDelaiAttente(int ms) {
    m_cnx->delai = ms;
    if (m_cnx->db) sqlite3_busy_timeout(m_cnx->db, ms);
}

void Espace::definirAttenteMaintenance(int ms) {
    m_cnx->attenteMaintenance = ms;
}

namespace {
QString uriFichier(const QString& chemin, bool lectureSeule = false) {
    const QString absolu = QFileInfo(chemin).absoluteFilePath();
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(absolu, "/")) +
           (lectureSeule ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw"));
}

// A write needs the file and its folder (the journal is made beside it).
bool ecritureAutorisee(const QString& chemin) {
    const QFileInfo fi(chemin);
    return ::access(QFile::encodeName(chemin).constData(), W_OK) == 0 &&
           ::access(QFile::encodeName(fi.absolutePath()).constData(), W_OK | X_OK) == 0;
}

Erreur refusDeDroits(const QString& chemin, bool lecture) {
    return {
        code::AccesRefuse,
        (lecture
             ? QStringLiteral("Vous n'avez pas l'autorisation de lire le fichier '%1' : vérifiez ses droits "
                              "d'accès.")
             : QStringLiteral("Vous n'avez pas l'autorisation d'écrire dans le fichier '%1' ou dans son "
                              "dossier : vérifiez leurs droits d'accès."))
            .arg(chemin)};
}

Erreur ouvrirConnexion(Connexion& c, const QString& uriPrincipale) {
    const int rc = sqlite3_open_v2(uriPrincipale.toUtf8().constData(), &c.db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        Erreur e = c.erreurSqlite(rc, Contexte::Ouverture, uriPrincipale);
        sqlite3_close_v2(c.db);
        c.db = nullptr;
        return e;
    }
    sqlite3_busy_timeout(c.db, c.delai);
    sqlite3_extended_result_codes(c.db, 1);
    return {};
}

Erreur reglerSchema(Connexion& c, const QString& schema, const QString& chemin) {
    // Rollback journal, never WAL: the group base may sit in a folder that
    // several workstations share, where WAL's shared memory does not work.
    const QString s = guillemets(schema);
    for (const QString& p :
         {QStringLiteral("PRAGMA %1.journal_mode=DELETE"), QStringLiteral("PRAGMA %1.synchronous=FULL")}) {
        char* msg = nullptr;
        const int rc = sqlite3_exec(c.db, p.arg(s).toUtf8().constData(), nullptr, nullptr, &msg);
        sqlite3_free(msg);
        if (rc != SQLITE_OK) return c.erreurSqlite(rc, Contexte::Ouverture, chemin);
    }
    // A read of the schema tells a damaged file or one held by another
    // process at once, as the old engine's opening did.
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(
        c.db, QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(s).toUtf8().constData(), -1, &st,
        nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        return c.erreurSqlite(rc, Contexte::Ouverture, chemin);
    }
    return {};
}

Erreur attacher(Connexion& c, const QString& chemin, const QString& schema, bool lectureSeule = false) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(c.db, "ATTACH DATABASE ?1 AS ?2", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        lier(st, 1, Valeur(uriFichier(chemin, lectureSeule)));
        lier(st, 2, Valeur(schema));
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE && rc != SQLITE_OK) return c.erreurSqlite(rc, Contexte::Ouverture, chemin);
    return {};
}

void detacher(Connexion& c, const QString& schema) {
    c.viderCaches();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c.db, "DETACH DATABASE ?1", -1, &st, nullptr) == SQLITE_OK) {
        lier(st, 1, Valeur(schema));
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
}
} // namespace

Erreur Espace::ouvrir(const QString& chemin, const QString& nom, Base& base, Acces acces) {
    Connexion& c = *m_cnx;
    const QFileInfo fi(chemin);
    if (chemin.isEmpty() || !fi.exists()) return erreur(code::FichierIntrouvable, chemin);
    // A folder, a device or an empty file is no base: SQLite would take an
    // empty file for a new empty base and every table would be missing.
    if (!fi.isFile()) return erreur(code::BaseEndommagee, chemin);
    if (!fi.isReadable()) return refusDeDroits(chemin, true);
    bool lectureSeule = false;
    if (!ecritureAutorisee(chemin)) {
        if (acces != Acces::LectureSeuleSiProtegee) return refusDeDroits(chemin, false);
        lectureSeule = true;
    }
    if (fi.size() == 0) return erreur(code::BaseEndommagee, chemin);
    const QString canonique = fi.canonicalFilePath();
    for (auto& a : c.bases)
        if (a.canonique == canonique) {
            ++a.references;
            base.m_cnx = &c;
            base.m_schema = a.schema;
            base.m_chemin = chemin;
            base.m_lectureSeule = a.lectureSeule;
            return {};
        }
    const bool locale = nom == QLatin1String("main");
    for (const auto& a : c.bases)
        if (a.schema == nom)
            return erreur(code::OperationInvalide,
                          QStringLiteral("le nom de base %1 est déjà pris").arg(nom));
    // Held from before the opening to the closing: no repair or compaction
    // of another run rewrites the file meanwhile. A lock file that cannot be
    // made (a folder the user may not write) leaves the base usable, as the
    // maintenance cannot be made there either.
    auto verrou = std::make_shared<VerrouUtilisation>();
    if (Erreur v = verrou->prendre(canonique, VerrouUtilisation::Mode::Partage, c.attenteMaintenance);
        v.echec()) {
        if (v.numero == code::BaseOuverteExclusivement) return v;
        verrou.reset();
    }
    if (locale && c.db && !c.principaleEstLocale) {
        // The local base must be `main` for one transaction to span every
        // file: reopen the connection on it and attach the others again.
        if (c.recordsets > 0 || c.niveau > 0)
            return erreur(code::OperationInvalide, QStringLiteral("recordsets ou transaction en cours"));
        auto anciennes = c.bases;
        c.fermerConnexion();
        if (Erreur e = ouvrirConnexion(c, uriFichier(chemin, lectureSeule)); e.echec()) return e;
        for (const auto& a : anciennes)
            if (attacher(c, a.chemin, a.schema, a.lectureSeule).ok()) c.bases.push_back(a);
    } else if (!c.db) {
        if (Erreur e =
                ouvrirConnexion(c, locale ? uriFichier(chemin, lectureSeule) : QStringLiteral(":memory:"));
            e.echec())
            return e;
        // A base opened alone (the dictionary of a card listing) is attached
        // to the empty connection under its own name.
        if (!locale)
            if (Erreur e = attacher(c, chemin, nom, lectureSeule); e.echec()) return e;
    } else if (!locale) {
        if (Erreur e = attacher(c, chemin, nom, lectureSeule); e.echec()) return e;
    } else {
        return erreur(code::OperationInvalide, QStringLiteral("base locale déjà ouverte"));
    }
    if (Erreur e = reglerSchema(c, nom, chemin); e.echec()) {
        if (locale) {
            auto autres = c.bases;
            c.fermerConnexion();
            // Keep the bases opened before usable.
            if (!autres.empty() && ouvrirConnexion(c, QStringLiteral(":memory:")).ok())
                for (const auto& a : autres)
                    if (attacher(c, a.chemin, a.schema, a.lectureSeule).ok()) c.bases.push_back(a);
        } else {
            detacher(c, nom);
        }
        return e;
    }
    if (locale) c.principaleEstLocale = true;
    c.bases.push_back({nom, chemin, canonique, 1, lectureSeule, verrou});
    base.m_cnx = &c;
    base.m_schema = nom;
    base.m_chemin = chemin;
    base.m_lectureSeule = lectureSeule;
    return {};
}

void Espace::fermer(Base& base) {
    Connexion& c = *m_cnx;
    if (base.m_cnx != &c) {
        base = Base();
        return;
    }
    for (auto it = c.bases.begin(); it != c.bases.end(); ++it) {
        if (it->schema != base.m_schema) continue;
        if (--it->references == 0) {
            if (it->schema == QLatin1String("main")) {
                // main cannot be detached: the others move to a fresh connection.
                auto autres = c.bases;
                autres.erase(autres.begin() + (it - c.bases.begin()));
                c.fermerConnexion();
                if (!autres.empty() && ouvrirConnexion(c, QStringLiteral(":memory:")).ok())
                    for (const auto& a : autres)
                        if (attacher(c, a.chemin, a.schema, a.lectureSeule).ok()) c.bases.push_back(a);
            } else {
                detacher(c, it->schema);
                c.bases.erase(it);
                if (c.bases.empty()) c.fermerConnexion();
            }
        }
        break;
    }
    base = Base();
}

void Espace::fermerTout() {
    m_cnx->fermerConnexion();
}

int Espace::niveauTransaction() const {
    return m_cnx->niveau;
}

Erreur Espace::commencerTransaction() {
    Connexion& c = *m_cnx;
    if (!c.db) return erreur(code::OperationInvalide, QStringLiteral("aucune base ouverte"));
    const Erreur e = c.executerSimple(c.niveau == 0 ? QStringLiteral("BEGIN")
                                                    : QStringLiteral("SAVEPOINT t%1").arg(c.niveau),
                                      Contexte::Lecture);
    if (e.ok()) ++c.niveau;
    return e;
}

Erreur Espace::commencerTransactionEcriture(const QList<const Base*>& ecrites) {
    Connexion& c = *m_cnx;
    if (!c.db) return erreur(code::OperationInvalide, QStringLiteral("aucune base ouverte"));
    if (c.niveau > 0) return commencerTransaction();
    if (ecrites.isEmpty()) {
        const Erreur e = c.executerSimple(QStringLiteral("BEGIN IMMEDIATE"), Contexte::Ecriture);
        if (e.ok()) ++c.niveau;
        return e;
    }
    // SQLite takes the write lock of one base alone through a write to it: a
    // header value set to what it holds changes nothing. The value is read
    // before the transaction, so that the write is the first thing the
    // transaction does on that base.
    QList<std::pair<QString, qint64>> verrous;
    for (const Base* b : ecrites) {
        if (!b || b->m_cnx != &c || b->lectureSeule()) continue;
        const QString s = guillemets(b->schema());
        if (std::any_of(verrous.begin(), verrous.end(), [&](const auto& v) { return v.first == s; }))
            continue;
        Erreur e;
        sqlite3_stmt* st = c.preparer(QStringLiteral("PRAGMA %1.user_version").arg(s), e);
        if (!st) return e;
        Remise r{st};
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) return c.erreurSqlite(rc, Contexte::Lecture);
        verrous.append({s, sqlite3_column_int64(st, 0)});
    }
    if (Erreur e = c.executerSimple(QStringLiteral("BEGIN"), Contexte::Lecture); e.echec()) return e;
    for (const auto& [s, valeur] : verrous) {
        char* msg = nullptr;
        const int rc = sqlite3_exec(
            c.db, QStringLiteral("PRAGMA %1.user_version = %2").arg(s).arg(valeur).toUtf8().constData(),
            nullptr, nullptr, &msg);
        sqlite3_free(msg);
        if (rc != SQLITE_OK) {
            const Erreur e = c.erreurSqlite(rc, Contexte::Ecriture);
            sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
            return e;
        }
    }
    ++c.niveau;
    return {};
}

Erreur Espace::validerTransaction(bool) {
    Connexion& c = *m_cnx;
    if (c.niveau == 0) return erreur(code::PasDeTransaction);
    const Erreur e = c.executerSimple(c.niveau == 1 ? QStringLiteral("COMMIT")
                                                    : QStringLiteral("RELEASE t%1").arg(c.niveau - 1),
                                      Contexte::Ecriture);
    if (e.ok()) --c.niveau;
    return e;
}

Erreur Espace::annulerTransaction() {
    Connexion& c = *m_cnx;
    if (c.niveau == 0) return erreur(code::PasDeTransaction);
    Erreur e;
    if (c.niveau == 1) {
        e = c.executerSimple(QStringLiteral("ROLLBACK"), Contexte::Lecture);
        if (e.echec() && sqlite3_get_autocommit(c.db)) e = {}; // SQLite already rolled back
    } else {
        e = c.executerSimple(QStringLiteral("ROLLBACK TO t%1").arg(c.niveau - 1), Contexte::Lecture);
        if (e.ok()) e = c.executerSimple(QStringLiteral("RELEASE t%1").arg(c.niveau - 1), Contexte::Lecture);
    }
    --c.niveau;
    c.tables.clear(); // a rolled-back definition change
    return e;
}

// ---------------------------------------------------------------- Base

QString Base::qualifier(const QString& sql) const {
    return qualifierSql(sql, m_schema);
}

QString Base::nomReel(const QString& nom, bool* estRequete) const {
    if (!m_cnx) return {};
    return m_cnx->nomReel(m_schema, nom, estRequete);
}

Erreur Base::executer(const QString& sql, const QList<Valeur>& parametres, int* lignesTouchees) const {
    if (lignesTouchees) *lignesTouchees = 0;
    if (!m_cnx) return erreur(code::OperationInvalide, QStringLiteral("base non ouverte"));
    const QString texte = qualifier(sql);
    const QString debut = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    const bool definition = debut == u"CREATE" || debut == u"ALTER" || debut == u"DROP";
    // Statements that change the schema are not kept in the cache.
    sqlite3_stmt* st = nullptr;
    const QByteArray u = texte.toUtf8();
    int rc = sqlite3_prepare_v2(m_cnx->db, u.constData(), int(u.size()), &st, nullptr);
    if (rc != SQLITE_OK) return m_cnx->erreurSqlite(rc, Contexte::Ecriture);
    for (int i = 0; i < parametres.size(); ++i)
        lier(st, i + 1, parametres[i]);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    Erreur e;
    if (rc != SQLITE_DONE) e = m_cnx->erreurSqlite(rc, Contexte::Ecriture);
    sqlite3_finalize(st);
    if (e.ok() && lignesTouchees) *lignesTouchees = sqlite3_changes(m_cnx->db);
    if (definition) m_cnx->viderCaches();
    return e;
}

QStringList Base::tables() const {
    QStringList l;
    if (!m_cnx) return l;
    Erreur e;
    sqlite3_stmt* st = m_cnx->preparer(
        QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' "
                       "ESCAPE '\\' AND name NOT LIKE '\\_\\_%' ESCAPE '\\' ORDER BY rowid")
            .arg(guillemets(m_schema)),
        e);
    if (!st) return l;
    Remise r{st};
    while (sqlite3_step(st) == SQLITE_ROW)
        l << texteColonne(st, 0);
    return l;
}

QStringList Base::requetes() const {
    QStringList l;
    if (!m_cnx) return l;
    Erreur e;
    sqlite3_stmt* st =
        m_cnx->preparer(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='view' ORDER BY name")
                            .arg(guillemets(m_schema)),
                        e);
    if (!st) return l;
    Remise r{st};
    while (sqlite3_step(st) == SQLITE_ROW)
        l << texteColonne(st, 0);
    return l;
}

Erreur Base::creerRequete(const QString& nom, const QString& sql) const {
    if (!m_cnx) return erreur(code::OperationInvalide);
    if (!nomReel(nom).isEmpty()) return erreur(code::TableExiste, nom);
    return executer(QStringLiteral("CREATE VIEW %1 AS %2").arg(guillemets(nom), sql));
}

Erreur Base::supprimerRequete(const QString& nom) const {
    bool requete = false;
    const QString reel = nomReel(nom, &requete);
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
    lier(st, 1, Valeur(reel));
    if (sqlite3_step(st) == SQLITE_ROW) {
        const QString t = texteColonne(st, 0);
        // "CREATE VIEW name AS body": the body after the first AS that follows the name.
        const auto j = decouper(t);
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
    const bool utile = !c.zeroAutorise || !c.regleValidation.isEmpty() || requisHorsSql;
    if (!utile && b.nomReel(QStringLiteral("__champs")).isEmpty()) return {};
    if (Erreur e = b.executer(
            QStringLiteral("CREATE TABLE IF NOT EXISTS \"__champs\" (nom_table TEXT(255) NOT NULL, nom_champ "
                           "TEXT(255) NOT NULL, zero_autorise YESNO, requis YESNO, regle LONGTEXT, "
                           "texte_regle LONGTEXT, PRIMARY KEY (nom_table, nom_champ))"));
        e.echec())
        return e;
    if (Erreur e = b.executer(
            QStringLiteral("DELETE FROM \"__champs\" WHERE nom_table = ? AND nom_champ = ?"), {table, c.nom});
        e.echec())
        return e;
    if (!utile) return {};
    return b.executer(QStringLiteral("INSERT INTO \"__champs\" VALUES (?, ?, ?, ?, ?, ?)"),
                      {table, c.nom, Valeur(c.zeroAutorise), requisHorsSql ? Valeur(true) : Valeur(),
                       c.regleValidation, c.texteValidation});
}

QString creationIndex(const QString& schema, const QString& table, const DefinitionIndex& ix,
                      const TableInfo* t) {
    QStringList cols;
    for (const auto& ch : ix.champs) {
        const int i = t ? t->indiceColonne(ch) : -1;
        cols << guillemets(i >= 0 ? t->colonnes[i].nom : ch);
    }
    QString s = QStringLiteral("CREATE %1INDEX %2.%3 ON %4 (%5)")
                    .arg(ix.unique || ix.primaire ? QStringLiteral("UNIQUE ") : QString(), guillemets(schema),
                         guillemets(table + QLatin1Char('.') + ix.nom), guillemets(table),
                         cols.join(QStringLiteral(", ")));
    if (ix.ignorerNuls) {
        QStringList nuls;
        for (const auto& c : cols)
            nuls << c + QStringLiteral(" IS NOT NULL");
        s += QStringLiteral(" WHERE ") + nuls.join(QStringLiteral(" OR "));
    }
    return s;
}
} // namespace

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
        m_cnx->tables.clear();
        Erreur e2;
        auto t = m_cnx->table(m_schema, def.nom, e2);
        e = t ? m_cnx->executerSimple(creationIndex(m_schema, def.nom, def.index[i], t.get())) : e2;
    }
    if (e.echec()) m_cnx->executerSimple(QStringLiteral("ROLLBACK TO definition"));
    m_cnx->executerSimple(QStringLiteral("RELEASE definition"));
    m_cnx->viderCaches();
    return e;
}

Erreur Base::ajouterIndex(const QString& table, const DefinitionIndex& index) const {
    DefinitionTable def;
    if (Erreur e = definitionTable(table, def); e.echec()) return e;
    if (def.indexNomme(index.nom)) return erreur(code::IndexExiste, index.nom);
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
        ch.requis = false;
        cols << declarationSql(ch);
    }
    QStringList copie;
    for (const auto& n : colonnesCopiees)
        copie << guillemets(n);
    if (selection.isEmpty()) selection = copie;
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
    if (e.ok()) e = b.executer(QStringLiteral("DROP TABLE %1").arg(guillemets(def.nom)));
    if (e.ok())
        e = c.executerSimple(QStringLiteral("ALTER TABLE %1.%2 RENAME TO %3")
                                 .arg(guillemets(b.schema()), guillemets(temporaire), guillemets(def.nom)));
    c.viderCaches();
    std::shared_ptr<TableInfo> t;
    if (e.ok()) t = c.table(b.schema(), def.nom, e);
    for (std::size_t i = 0; e.ok() && i < def.index.size(); ++i) {
        if (t) {
            bool deja = false;
            for (const auto& ix : t->index)
                deja = deja || memeNom(ix.nom, def.index[i].nom);
            if (deja) continue;
        }
        e = c.executerSimple(creationIndex(b.schema(), def.nom, def.index[i], t.get()));
    }
    for (std::size_t i = 0; e.ok() && i < def.champs.size(); ++i)
        e = ecrireCatalogue(b, def.nom, def.champs[i], def.champs[i].requis && !def.champs[i].compteur);
    if (e.echec()) c.executerSimple(QStringLiteral("ROLLBACK TO reconstruction"));
    c.executerSimple(QStringLiteral("RELEASE reconstruction"));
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
    DefinitionChamp ajoute = champ;
    if (requisHorsSql) ajoute.requis = false;
    Erreur e = m_cnx->executerSimple(QStringLiteral("SAVEPOINT definition"));
    if (e.echec()) return e;
    e = executer(
        QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(guillemets(def.nom), declarationSql(ajoute)));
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
    const QString reel = c->nom;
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
    if (de == 0 || vers == 0 || de == vers) return c;
    const bool flottant = apres == TypeChamp::Simple || apres == TypeChamp::Double;
    const QString facteur = vers > de ? QStringLiteral("%1 * %2").arg(c).arg(vers / de)
                                      : QStringLiteral("%1 / %2.0").arg(c).arg(de / vers);
    return flottant ? facteur : QStringLiteral("round(%1)").arg(facteur);
}
} // namespace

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
            selection.last() = valeurConvertie(nom, d.type, champ.type);
            d = champ;
            d.nom = nom;
            trouve = true;
        }
    }
    if (!trouve) return erreur(code::ElementIntrouvable, champ.nom);
    return reconstruire(*this, *m_cnx, def, toutes, selection);
}

} // namespace db
