// The engine's names: how it folds and compares table and field names, and
// the field types a declaration names.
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

// Two names are the same name exactly when their folded forms are equal, so a map keyed by this
// form must be searched with a name folded here too. "Référence" and "REFERENCE" both give
// "reference".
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
    // Form D splits "é" into "e" and a combining accent, and only the accent is skipped. Letters
    // with no decomposition, such as "œ", stay as they are.
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing) r.append(c);
    return r;
}

bool memeNom(const QString& a, const QString& b) {
    return nomReplie(a) == nomReplie(b);
}

// Names cannot be bound as parameters, so they are spliced into the SQL text: an inner quote is
// doubled to keep it from ending the identifier, a"b becoming "a""b".
QString guillemets(const QString& nom) {
    QString n = nom;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// The pointer aims into `champs`: it is lost once the vector reallocates or the definition goes.
// Null when no field matches.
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
    // The word ends at the first space or parenthesis: "varchar(50)" gives VARCHAR. An empty
    // declaration leaves it empty and the type Inconnu.
    for (QChar c : d) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_')) break;
        mot.append(c);
    }
    int n = 0;
    const qsizetype p = d.indexOf(QLatin1Char('('));
    // Only the part before a comma counts, so "(10,2)" gives 10; a size that is not a number gives
    // 0.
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
        // A missing or out-of-range size becomes 255: TEXT and VARCHAR(300) both end there,
        // VARCHAR(50) keeps 50.
        if (n <= 0 || n > 255) n = 255;
    } else if (mot == u"LONGTEXT" || mot == u"MEMO" || mot == u"NOTE" || mot == u"CLOB") {
        t = TypeChamp::Memo;
    } else if (mot == u"BYTE" || mot == u"TINYINT") {
        t = TypeChamp::Octet;
    } else if (mot == u"SMALLINT" || mot == u"SHORT" || mot == u"INTEGER2") {
        t = TypeChamp::Entier;
    } else if (mot == u"INTEGER" || mot == u"LONG" || mot == u"INT" || mot == u"INTEGER4") {
        t = TypeChamp::Long;
        // The keyword follows the type here, as in "INTEGER PRIMARY KEY AUTOINCREMENT", so the
        // whole declaration is searched rather than its first word.
        cpt = d.contains(QLatin1String("AUTOINCREMENT"));
    } else if (mot == u"COUNTER" || mot == u"AUTOINCREMENT" || mot == u"AUTONUMBER") {
        t = TypeChamp::Long;
        cpt = true;
    } else if (mot == u"SINGLE" || mot == u"REAL" || mot == u"FLOAT4") {
        t = TypeChamp::Simple;
    } else if (mot == u"DOUBLE" || mot == u"FLOAT" || mot == u"FLOAT8" || mot == u"NUMERIC") {
        // NUMERIC is read as floating point; only DECIMAL selects the exact type.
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
    // A size parsed for any other type is dropped: DECIMAL(10,2) reports 0.
    if (taille) *taille = t == TypeChamp::Texte ? n : 0;
    if (compteur) *compteur = cpt;
    return t;
}

} // namespace db
