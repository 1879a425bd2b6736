// Values and stored columns: binding a value, reading a column as its
// field's type, converting a value to what a column takes, and the SQL text
// of a value and of a field's declaration.
#include "foundation/Dates.h"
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

std::string_view octetsColonne(sqlite3_stmt* st, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return {p, std::size_t(sqlite3_column_bytes(st, i))};
}

namespace {
QString texteDe(std::string_view octets) {
    return QString::fromUtf8(octets.data(), qsizetype(octets.size()));
}
} // namespace

QString texteColonne(sqlite3_stmt* st, int i) {
    return texteDe(octetsColonne(st, i));
}

namespace {

Valeur naturelle(sqlite3_stmt* st, int i, int sorte, std::string_view octets) {
    switch (sorte) {
    case SQLITE_INTEGER:
        return Valeur(static_cast<std::int64_t>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return Valeur(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        return Valeur(texteDe(octets));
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
    const int sorte = sqlite3_column_type(st, i);
    return lireColonne(st, i, type, sorte, sorte == SQLITE_TEXT ? octetsColonne(st, i) : std::string_view());
}

Valeur lireColonne(sqlite3_stmt* st, int i, TypeChamp type, int sorte, std::string_view octets) {
    const int t = sorte;
    if (t == SQLITE_NULL) return {};
    switch (type) {
    case TypeChamp::OuiNon:
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return Valeur(sqlite3_column_double(st, i) != 0.0);
        return Valeur(naturelle(st, i, t, octets).oui());
    case TypeChamp::Octet:
    case TypeChamp::Entier:
    case TypeChamp::Long:
        if (t == SQLITE_INTEGER) return Valeur(static_cast<std::int64_t>(sqlite3_column_int64(st, i)));
        return Valeur(naturelle(st, i, t, octets).entier());
    case TypeChamp::Simple:
    case TypeChamp::Double:
        if (t == SQLITE_TEXT) return Valeur(naturelle(st, i, t, octets).reel());
        return Valeur(sqlite3_column_double(st, i));
    case TypeChamp::Monnaie:
        if (t == SQLITE_INTEGER) return Valeur(Montant::depuisDixMilliemes(sqlite3_column_int64(st, i)));
        if (t == SQLITE_FLOAT)
            return Valeur(Montant::depuisDixMilliemes(std::llround(sqlite3_column_double(st, i))));
        return Valeur(naturelle(st, i, t, octets).montant());
    case TypeChamp::Decimal:
        if (t == SQLITE_INTEGER) return Valeur(Taux::depuisMillioniemes(sqlite3_column_int64(st, i)));
        if (t == SQLITE_FLOAT)
            return Valeur(Taux::depuisMillioniemes(std::llround(sqlite3_column_double(st, i))));
        return Valeur(naturelle(st, i, t, octets).taux());
    case TypeChamp::DateHeure: {
        const QString s = t == SQLITE_TEXT ? texteDe(octets) : texteColonne(st, i);
        const QDateTime d = dateDepuisTexte(s);
        return d.isValid() ? Valeur(d) : Valeur(s);
    }
    case TypeChamp::Texte:
    case TypeChamp::Memo:
        if (t == SQLITE_BLOB) return Valeur(QString::fromUtf8(naturelle(st, i, t, octets).octets()));
        return Valeur(t == SQLITE_TEXT ? texteDe(octets) : texteColonne(st, i));
    case TypeChamp::BinaireLong: {
        if (t == SQLITE_TEXT) return Valeur(texteDe(octets).toUtf8());
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, i));
        return Valeur(QByteArray(p, sqlite3_column_bytes(st, i)));
    }
    case TypeChamp::Inconnu:
        break;
    }
    return naturelle(st, i, t, octets);
}

void lireColonneSur(Valeur& v, sqlite3_stmt* st, int i, TypeChamp type, int sorte, std::string_view octets) {
    if (sorte == SQLITE_TEXT && (type == TypeChamp::Texte || type == TypeChamp::Memo))
        v.devenirTexteUtf8(QByteArrayView(octets.data(), qsizetype(octets.size())));
    else
        v = lireColonne(st, i, type, sorte, octets);
}

namespace {
// What a column of SQLite's kind `type` in a field of type `champ` keeps
// unconverted in a raw row: the common pairs, converted below as
// lireColonne converts them; any other pair is converted when captured.
bool gardeeBrute(int type, TypeChamp champ) {
    switch (type) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
        return champ != TypeChamp::DateHeure && champ != TypeChamp::Texte && champ != TypeChamp::Memo &&
               champ != TypeChamp::BinaireLong;
    case SQLITE_FLOAT:
        return champ == TypeChamp::OuiNon || champ == TypeChamp::Simple || champ == TypeChamp::Double ||
               champ == TypeChamp::Monnaie || champ == TypeChamp::Decimal || champ == TypeChamp::Inconnu;
    case SQLITE_TEXT:
        return champ == TypeChamp::Texte || champ == TypeChamp::Memo || champ == TypeChamp::DateHeure ||
               champ == TypeChamp::Inconnu;
    case SQLITE_BLOB:
        return champ == TypeChamp::BinaireLong || champ == TypeChamp::Inconnu;
    default:
        return false;
    }
}

Valeur convertirCellule(const LigneBrute::Cellule& c, const char* octets) {
    switch (c.type) {
    case SQLITE_INTEGER:
        switch (c.champ) {
        case TypeChamp::OuiNon:
            return Valeur(c.entier != 0);
        case TypeChamp::Simple:
        case TypeChamp::Double:
            return Valeur(static_cast<double>(c.entier));
        case TypeChamp::Monnaie:
            return Valeur(Montant::depuisDixMilliemes(c.entier));
        case TypeChamp::Decimal:
            return Valeur(Taux::depuisMillioniemes(c.entier));
        default:
            return Valeur(c.entier);
        }
    case SQLITE_FLOAT:
        switch (c.champ) {
        case TypeChamp::OuiNon:
            return Valeur(c.reel != 0.0);
        case TypeChamp::Monnaie:
            return Valeur(Montant::depuisDixMilliemes(std::llround(c.reel)));
        case TypeChamp::Decimal:
            return Valeur(Taux::depuisMillioniemes(std::llround(c.reel)));
        default:
            return Valeur(c.reel);
        }
    case SQLITE_TEXT: {
        const QString s = QString::fromUtf8(octets + c.debut, c.longueur);
        if (c.champ != TypeChamp::DateHeure) return Valeur(s);
        const QDateTime d = dateDepuisTexte(s);
        return d.isValid() ? Valeur(d) : Valeur(s);
    }
    case SQLITE_BLOB:
        return Valeur(QByteArray(octets + c.debut, c.longueur));
    default:
        return {};
    }
}
} // namespace

void LigneBrute::capturer(sqlite3_stmt* st, int premiere, const std::vector<Colonne>& colonnes) {
    const std::size_t n = colonnes.size();
    m_cellules.resize(n);
    m_octets.clear();
    m_octets.reserve(256); // most rows' texts in one allocation
    m_valeurs.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const int col = premiere + int(i);
        Cellule& c = m_cellules[i];
        // The column's value read through sqlite3_value_*, one call into the
        // statement per column rather than two or three; this connection is
        // used by one thread only, as that reading requires.
        sqlite3_value* v = sqlite3_column_value(st, col);
        c.type = sqlite3_value_type(v);
        c.champ = colonnes[i].type;
        c.convertie = false;
        const void* p = nullptr;
        switch (c.type) {
        case SQLITE_INTEGER:
            c.entier = sqlite3_value_int64(v);
            break;
        case SQLITE_FLOAT:
            c.reel = sqlite3_value_double(v);
            break;
        case SQLITE_TEXT:
            p = sqlite3_value_text(v);
            break;
        case SQLITE_BLOB:
            p = sqlite3_value_blob(v);
            break;
        default:
            break;
        }
        if (c.type == SQLITE_TEXT || c.type == SQLITE_BLOB) {
            c.longueur = sqlite3_value_bytes(v);
            c.debut = qsizetype(m_octets.size());
            if (p)
                m_octets.insert(m_octets.end(), static_cast<const char*>(p),
                                static_cast<const char*>(p) + c.longueur);
            else
                c.longueur = 0;
        }
        // After the stored value is kept: reading a number as text changes
        // what the statement holds.
        if (!gardeeBrute(c.type, c.champ)) {
            m_valeurs[i] = lireColonne(st, col, c.champ);
            c.convertie = true;
        }
    }
}

void LigneBrute::lier(sqlite3_stmt* st, int parametre, int i) const {
    const Cellule& c = m_cellules[i];
    switch (c.type) {
    case SQLITE_INTEGER:
        sqlite3_bind_int64(st, parametre, c.entier);
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(st, parametre, c.reel);
        break;
    case SQLITE_TEXT:
        sqlite3_bind_text(st, parametre, m_octets.data() + c.debut, c.longueur, SQLITE_TRANSIENT);
        break;
    case SQLITE_BLOB:
        sqlite3_bind_blob(st, parametre, m_octets.data() + c.debut, c.longueur, SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_bind_null(st, parametre);
        break;
    }
}

const Valeur& LigneBrute::valeur(int i) const {
    const Cellule& c = m_cellules[i];
    if (!c.convertie) {
        m_valeurs[i] = convertirCellule(c, m_octets.data());
        c.convertie = true;
    }
    return m_valeurs[i];
}

const std::vector<Valeur>& LigneBrute::toutes() const {
    for (int i = 0; i < taille(); ++i)
        valeur(i);
    return m_valeurs;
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
                const QDate f = LireDateAuFormat(s, FormatDate::JJMMAAAA);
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

} // namespace db
