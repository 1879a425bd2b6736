#include "platform/db/Interne.h"

#include <QHash>
#include <QVarLengthArray>
#include <string>
#include <string_view>
#include <utility>

namespace db {

// The texts a read's columns held in the row before: a text met again just
// below in its column (a receipt's patient on each of its acts, a date, a
// key letter) takes the value made from it then, neither decoded nor parsed
// again.
class TextesLigneAvant {
public:
    explicit TextesLigneAvant(std::size_t colonnes = 0) { dimensionner(colonnes); }
    void dimensionner(std::size_t colonnes) {
        m_textes.resize(colonnes);
        m_texte.resize(colonnes, 0);
    }
    void pasUnTexte(std::size_t c) { m_texte[c] = 0; }
    // True when the column held that text in the row before; otherwise the
    // text is kept for the next row.
    bool revu(std::size_t c, std::string_view texte) {
        if (m_texte[c] && m_textes[c] == texte) return true;
        m_textes[c].assign(texte);
        m_texte[c] = 1;
        return false;
    }

private:
    std::vector<std::string> m_textes;
    std::vector<char> m_texte;
};

struct Recordset::Etat {
    Connexion* cnx = nullptr;
    TypeRecordset type = TypeRecordset::Table;
    quint64 generation = 0;

    // Table-type.
    std::shared_ptr<TableInfo> table;
    int index = -1; // -1: stored order
    // The few shapes a recordset runs, searched in order.
    QVarLengthArray<std::pair<int, sqlite3_stmt*>, 4> instructions;

    enum class Position { Vide, Avant, Ligne, Apres, Supprimee, Indefinie } position = Position::Vide;
    // The first row in the index order, not read yet: an index is mostly set
    // to seek at once, and the read would be thrown away. A failure of the
    // read, once made, is given by the next call that returns an error.
    bool premierDiffere = false;
    Erreur erreurDifferee;
    qint64 rowid = 0;
    // The walk of the moves, watched for a loop (see deplacer): the row it
    // stood on after its last move and which way, the files' state then,
    // and a row met before with the count of moves since.
    struct Parcours {
        bool actif = false;
        bool avant = true;
        qint64 dernier = 0;
        unsigned version = 0;
        sqlite3_int64 changements = 0;
        qint64 repere = 0;
        quint64 pas = 0;
        quint64 longueur = 1;
    } parcours;
    // As stored: the moves take its index fields from it.
    LigneBrute ligne;

    // Dynasets and snapshots: rows read at opening. A forward-only
    // recordset holds its current row alone, and its running query.
    std::vector<QString> noms;
    // The columns' names folded, and as callers write them (a field read
    // at every row is folded once).
    std::shared_ptr<const DescriptionRequete> description;
    std::vector<TypeChamp> types;
    std::vector<std::vector<Valeur>> lignes;
    int curseur = -1;
    std::shared_ptr<TableInfo> origine; // the one table the rows come from, when editable
    std::vector<int> colonneOrigine;
    sqlite3_stmt* enAvant = nullptr;
    bool avance = false;          // a forward-only recordset left its first row
    TextesLigneAvant textesAvant; // of a forward-only recordset

    enum class Mode { Aucun, Edition, Ajout } mode = Mode::Aucun;
    std::vector<Valeur> tampon;
    std::vector<char> modifie, morceauCommence;

    ~Etat() {
        sqlite3_finalize(enAvant);
        if (cnx) --cnx->recordsets;
        if (table) std::swap(table->ligneLibre, ligne);
    }

    int nbChamps() const { return table ? int(table->colonnes.size()) : int(noms.size()); }
    bool aLigne() const {
        if (table) return position == Position::Ligne;
        return curseur >= 0 && curseur < int(lignes.size());
    }
    // A field of the current row (aLigne() holds).
    const Valeur& valeurCourante(int i) const { return table ? ligne.valeur(i) : lignes[curseur][i]; }
    std::vector<Valeur> ligneEntiere() const { return table ? ligne.toutes() : lignes[curseur]; }
    sqlite3_stmt* instruction(int forme, const std::function<QString()>& texte, Erreur& e) {
        if (generation != cnx->generation) {
            instructions.clear();
            generation = cnx->generation;
        }
        for (const auto& [f, st] : instructions)
            if (f == forme) return st;
        // A text is built, and its statement found, once per table, index
        // and shape, not per recordset.
        const qint64 cle = (qint64(index + 1) << 32) | quint32(forme);
        TableInfo& t = *table;
        if (t.generationPreparees != cnx->generation) {
            t.preparees.clear();
            t.generationPreparees = cnx->generation;
        }
        sqlite3_stmt* st = t.preparees.value(cle);
        if (!st) {
            auto itT = t.requetes.constFind(cle);
            const QString sql =
                itT != t.requetes.constEnd() ? itT.value() : t.requetes.insert(cle, texte()).value();
            st = cnx->preparer(sql, e);
            if (st) t.preparees.insert(cle, st);
        }
        if (st) instructions.emplace_back(forme, st);
        return st;
    }
};

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

bool Recordset::ouvert() const {
    return m_e != nullptr;
}
void Recordset::fermer() {
    m_e.reset();
}
TypeRecordset Recordset::type() const {
    return m_e ? m_e->type : TypeRecordset::Table;
}

// ---------------------------------------------------------------- opening

namespace {
// The table named `table` of a base, its real name in `reel`; none, with
// the error in `e`, for a saved query or a name the base does not hold.
auto tableNommee(Connexion& cnx, const QString& schema, const QString& table, QString& reel, Erreur& e)
    -> decltype(cnx.table(schema, table, e)) {
    bool requete = false;
    Erreur lecture;
    reel = cnx.nomReel(schema, table, &requete, &lecture);
    // A base that cannot be read (locked, damaged) says so rather than "no such table".
    if (reel.isEmpty()) {
        e = lecture.echec() ? lecture : erreur(code::ObjetIntrouvable, table);
        return {};
    }
    if (requete) {
        e = erreur(code::OperationInvalide, reel);
        return {};
    }
    return cnx.table(schema, reel, e);
}
} // namespace

Erreur Base::ouvrirTable(const QString& table, Recordset& rs) const {
    rs.fermer();
    if (!m_cnx) return erreur(code::OperationInvalide, QStringLiteral("base non ouverte"));
    QString reel;
    Erreur e;
    auto t = tableNommee(*m_cnx, m_schema, table, reel, e);
    if (!t) return e;
    auto etat = std::make_unique<Recordset::Etat>();
    etat->cnx = m_cnx;
    ++m_cnx->recordsets;
    etat->type = TypeRecordset::Table;
    etat->table = t;
    std::swap(etat->ligne, t->ligneLibre);
    rs.m_aucuneCorrespondance = false;
    // The old engine opened a table on its first row. While this run holds
    // the base's read lock (grouped look-ups or a transaction that read it)
    // no other workstation can lock it away: the row is read when first
    // needed, as after an index's setting (a table is mostly opened to seek
    // at once). Otherwise it is read now, so that opening tells a locked or
    // damaged base.
    if (sqlite3_txn_state(m_cnx->db, t->schemaUtf8.constData()) >= SQLITE_TXN_READ) {
        etat->premierDiffere = true;
        rs.m_e = std::move(etat);
        return {};
    }
    rs.m_e = std::move(etat);
    const Erreur p = rs.premier();
    if (p.echec() && p.numero != code::PasEnregistrementCourant) {
        rs.fermer();
        return p;
    }
    return {};
}

namespace {
// A forward-only recordset's next row read in place of the current one; at
// the end, no row and the query finished (its lock given up).
Erreur avancer(Recordset::Etat& e) {
    const int rc = sqlite3_step(e.enAvant);
    if (rc == SQLITE_ROW) {
        e.lignes.resize(1);
        std::vector<Valeur>& l = e.lignes.front();
        l.resize(e.types.size());
        e.textesAvant.dimensionner(e.types.size());
        for (std::size_t i = 0; i < e.types.size(); ++i) {
            const int sorte = sqlite3_column_type(e.enAvant, int(i));
            if (sorte != SQLITE_TEXT) {
                e.textesAvant.pasUnTexte(i);
                lireColonneSur(l[i], e.enAvant, int(i), e.types[i], sorte, {});
                continue;
            }
            const std::string_view texte = octetsColonne(e.enAvant, int(i));
            // A text seen again keeps its value, in place.
            if (!e.textesAvant.revu(i, texte))
                lireColonneSur(l[i], e.enAvant, int(i), e.types[i], sorte, texte);
        }
        e.curseur = 0;
        return {};
    }
    sqlite3_finalize(std::exchange(e.enAvant, nullptr));
    e.lignes.clear();
    e.curseur = 0;
    return rc == SQLITE_DONE ? Erreur() : e.cnx->erreurSqlite(rc, Contexte::Lecture);
}
} // namespace

namespace {
// A text that is plainly a statement, not the name of a table or saved
// query (a name is looked up by folding every table's name).
bool estInstruction(const QString& texte) {
    for (const QLatin1String mot : {QLatin1String("SELECT"), QLatin1String("WITH")})
        if (texte.size() > mot.size() && texte.startsWith(mot, Qt::CaseInsensitive) &&
            texte[mot.size()].isSpace())
            return true;
    return false;
}

// What a query's statement says of its columns, read once per statement
// of the connection's cache (`garder`); a statement of its own is finalized
// with its recordset, and another may then come at its address.
std::shared_ptr<const DescriptionRequete> decrire(Connexion& cnx, sqlite3_stmt* st, bool garder) {
    if (garder)
        if (auto d = cnx.descriptions.value(st)) return d;
    auto d = std::make_shared<DescriptionRequete>();
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i) {
        d->noms.push_back(QString::fromUtf8(sqlite3_column_name(st, i)));
        const char* decl = sqlite3_column_decltype(st, i);
        d->types.push_back(decl ? typeDepuisDeclaration(QString::fromUtf8(decl)) : TypeChamp::Inconnu);
        const char* col = sqlite3_column_origin_name(st, i);
        d->colonnesOrigine.push_back(col ? QString::fromUtf8(col) : QString());
        const char* tab = sqlite3_column_table_name(st, i);
        const char* sch = sqlite3_column_database_name(st, i);
        if (!tab || !sch) continue;
        if (d->tableOrigine.isEmpty()) {
            d->tableOrigine = QString::fromUtf8(tab);
            d->schemaOrigine = QString::fromUtf8(sch);
        } else if (d->tableOrigine != QString::fromUtf8(tab) || d->schemaOrigine != QString::fromUtf8(sch)) {
            d->uneSeuleTable = false;
        }
    }
    for (int i = n - 1; i >= 0; --i)
        d->parNom.insert(nomReplie(d->noms[std::size_t(i)]), i);
    if (garder) cnx.descriptions.insert(st, d);
    return d;
}
} // namespace

Erreur Base::ouvrirRequete(const QString& sql, const QList<Valeur>& parametres, Recordset& rs,
                           TypeRecordset type) const {
    rs.fermer();
    if (!m_cnx) return erreur(code::OperationInvalide, QStringLiteral("base non ouverte"));
    QString texte = sql.trimmed();
    // The name of a table or saved query alone opens all its rows.
    if (!estInstruction(texte))
        if (const QString reel = nomReel(texte); !reel.isEmpty())
            texte = QStringLiteral("SELECT * FROM ") + guillemets(reel);
    texte = qualifier(texte);
    // A query with parameters read whole at its opening takes the
    // connection's prepared statement of that text (one is mostly run per
    // row) and hands it back reset; a forward-only one keeps a statement of
    // its own while it moves, and one holding its values in its text is not
    // kept.
    const bool enAvant = type == TypeRecordset::EnAvant;
    const bool garder = !enAvant && !parametres.isEmpty();
    sqlite3_stmt* st = nullptr;
    int rc = SQLITE_OK;
    if (!garder) {
        const QByteArray u = texte.toUtf8();
        rc = sqlite3_prepare_v2(m_cnx->db, u.constData(), int(u.size()), &st, nullptr);
        if (rc != SQLITE_OK) return m_cnx->erreurSqlite(rc, Contexte::Lecture);
        if (!st) return erreur(code::SyntaxeSQL, QStringLiteral("requête vide"));
    } else {
        Erreur e;
        st = m_cnx->preparer(texte, e);
        if (!st) return e;
    }
    struct Fin {
        sqlite3_stmt* s;
        bool propre;
        ~Fin() {
            if (!s) return;
            if (propre) {
                sqlite3_finalize(s);
            } else {
                sqlite3_reset(s);
                sqlite3_clear_bindings(s);
            }
        }
    } fin{st, !garder};
    if (sqlite3_stmt_readonly(st) == 0 || sqlite3_column_count(st) == 0)
        return erreur(code::OperationInvalide, QStringLiteral("la requête ne renvoie pas d'enregistrements"));
    for (int i = 0; i < parametres.size(); ++i)
        lier(st, i + 1, parametres[i]);
    auto etat = std::make_unique<Recordset::Etat>();
    etat->cnx = m_cnx;
    ++m_cnx->recordsets;
    etat->type = type == TypeRecordset::Table ? TypeRecordset::Dynaset : type;
    const auto d = decrire(*m_cnx, st, garder);
    const int n = int(d->noms.size());
    etat->noms = d->noms;
    etat->types = d->types;
    etat->description = d;
    if (etat->type == TypeRecordset::Dynaset && d->uneSeuleTable && !d->tableOrigine.isEmpty()) {
        Erreur e;
        etat->origine = m_cnx->table(d->schemaOrigine, d->tableOrigine, e);
        if (etat->origine)
            for (const QString& col : d->colonnesOrigine)
                etat->colonneOrigine.push_back(col.isNull() ? -1 : etat->origine->indiceColonne(col));
    }
    if (etat->type == TypeRecordset::EnAvant) {
        etat->enAvant = std::exchange(fin.s, nullptr);
        if (const Erreur e = avancer(*etat); e.echec()) return e;
        rs.m_e = std::move(etat);
        rs.m_aucuneCorrespondance = false;
        return {};
    }
    // A text seen again shares the characters of the value above.
    TextesLigneAvant textesAvant(static_cast<std::size_t>(n));
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // Each value made in its place: ten thousand rows are not made
        // empty first and then filled.
        std::vector<Valeur> l;
        l.reserve(std::size_t(n));
        const std::vector<Valeur>* dessus = etat->lignes.empty() ? nullptr : &etat->lignes.back();
        for (int i = 0; i < n; ++i) {
            const auto c = std::size_t(i);
            const int sorte = sqlite3_column_type(st, i);
            if (sorte != SQLITE_TEXT) {
                textesAvant.pasUnTexte(c);
                l.push_back(lireColonne(st, i, etat->types[c], sorte, {}));
                continue;
            }
            const std::string_view texte = octetsColonne(st, i);
            if (textesAvant.revu(c, texte) && dessus)
                l.push_back((*dessus)[c]);
            else
                l.push_back(lireColonne(st, i, etat->types[c], sorte, texte));
        }
        etat->lignes.push_back(std::move(l));
    }
    if (rc != SQLITE_DONE) return m_cnx->erreurSqlite(rc, Contexte::Lecture);
    etat->curseur = etat->lignes.empty() ? -1 : 0;
    rs.m_e = std::move(etat);
    rs.m_aucuneCorrespondance = false;
    return {};
}

// ---------------------------------------------------------------- table-type moves

namespace {
enum Forme { Premier = 1, Dernier, Suivant, Precedent, ParRowid, Cherche };

// A value bound into a positioning query: a key given by the caller, or
// an index field exactly as the row holds it.
struct Lien {
    const Valeur* v = nullptr;
    const LigneBrute* stockee = nullptr;
    int colonne = 0;
    bool nul() const { return stockee ? stockee->nulle(colonne) : v->estNul(); }
    // A text key's UTF-8 kept in `utf8`, which outlives the statement's
    // bindings, so that SQLite need not copy it.
    void lierA(sqlite3_stmt* st, int i, QByteArray& utf8) const {
        if (stockee) {
            stockee->lier(st, i, colonne);
        } else if (v->sorte() == Valeur::Sorte::Texte) {
            utf8 = v->texte().toUtf8();
            sqlite3_bind_text(st, i, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
        } else {
            lier(st, i, *v);
        }
    }
};

// An index field (or, `colonne` -1, the rowid) and its value.
struct Terme {
    int colonne;
    Lien l;
};

// Kept off the heap: a seek or move makes them at every call.
using Termes = QVarLengthArray<Terme, 6>;
using Liens = QVarLengthArray<Lien, 8>;

QString expression(const TableInfo& tab, const Terme& t) {
    return t.colonne < 0 ? QStringLiteral("rowid") : guillemets(tab.colonnes[t.colonne].nom);
}

// One query of a positioning. The index fields before `prefixe` equal
// the key's (Null matching Null); then, for `Plus`… the fields from
// `prefixe` to `fin` (excluded) compared with the key's as one row value
// (none when `fin` is `prefixe`: equality alone), for `NonNul` and `Nul`
// the field at `prefixe` tested for Null.
struct Tranche {
    enum Op { Plus = 1, PlusOuEgal, Moins, MoinsOuEgal, NonNul, Nul };
    int prefixe = 0;
    int fin = 0;
    Op op = Plus;
};
using Tranches = QVarLengthArray<Tranche, 8>;

// The first row after the key (`plusGrand`) or the last one before it, in
// index order with Null first, is found by a few queries tried in turn, each
// one range of the index: the rows that share the longest prefix with the
// key lie nearest to it, so the deepest field comes first. An OR of every
// case in one query would make SQLite collect and sort all the rows still
// ahead at every move, and a walk grow with the square of the table.
//
// Consecutive fields whose key value is not Null share one row-value
// comparison: a row holding Null where the comparison is decided compares
// as Null, and such a row lies before the key anyway. Going back, the
// rows with Null in a field come after those with a smaller value there,
// so each field takes two queries. The rowid (a move's last term) stays a
// query of its own, on the whole key: in a row value SQLite would seek on
// the fields alone and scan every row sharing them. A unique index holds
// no two rows with the same key unless it has a Null, so the rowid's query
// is left out there.
Tranches tranches(const Termes& t, bool plusGrand, bool inclusif, bool unique) {
    Tranches r;
    const int m = int(t.size());
    bool nulle = false;
    for (const Terme& x : t)
        nulle = nulle || (x.colonne >= 0 && x.l.nul());
    // The last query takes the next field into its row value.
    bool ouverte = false;
    if (inclusif) {
        r.push_back({m, m, plusGrand ? Tranche::PlusOuEgal : Tranche::MoinsOuEgal});
        ouverte = true;
    }
    for (int i = m - 1; i >= 0; --i) {
        if (t[i].colonne < 0) {
            if (!unique || nulle) r.push_back({i, i + 1, plusGrand ? Tranche::Plus : Tranche::Moins});
            ouverte = false;
        } else if (t[i].l.nul()) {
            if (plusGrand) r.push_back({i, i + 1, Tranche::NonNul});
            ouverte = false;
        } else {
            if (ouverte)
                r.back().prefixe = i;
            else
                r.push_back({i, i + 1, plusGrand ? Tranche::Plus : Tranche::Moins});
            ouverte = plusGrand;
            if (!plusGrand) r.push_back({i, i + 1, Tranche::Nul});
        }
    }
    return r;
}

// The shape of a query: what decides its text (the Nulls of its equal
// prefix included), as one number under `forme`.
int formeTranche(int forme, const Tranche& x, const Termes& t) {
    int masque = 0;
    for (int i = 0; i < x.prefixe; ++i)
        if (t[i].l.nul()) masque |= 1 << i;
    Q_ASSERT(x.fin < 16);
    return (forme << 27) | (int(x.op) << 24) | (x.prefixe << 20) | (x.fin << 16) | masque;
}

// The values the query binds, in order.
void liensTranche(const Tranche& x, const Termes& t, Liens& liees) {
    for (int i = 0; i < x.prefixe; ++i)
        if (!t[i].l.nul()) liees << t[i].l;
    if (x.op != Tranche::NonNul && x.op != Tranche::Nul)
        for (int i = x.prefixe; i < x.fin; ++i)
            liees << t[i].l;
}

// Its condition.
QString conditionTranche(const TableInfo& tab, const Tranche& x, const Termes& t) {
    QStringList et;
    for (int i = 0; i < x.prefixe; ++i)
        et << expression(tab, t[i]) + (t[i].l.nul() ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?"));
    if (x.op == Tranche::NonNul || x.op == Tranche::Nul) {
        et << expression(tab, t[x.prefixe]) +
                  (x.op == Tranche::Nul ? QStringLiteral(" IS NULL") : QStringLiteral(" IS NOT NULL"));
    } else if (x.fin > x.prefixe) {
        static const char* const kOps[] = {"", ">", ">=", "<", "<="};
        QStringList champs, valeurs;
        for (int i = x.prefixe; i < x.fin; ++i) {
            champs << expression(tab, t[i]);
            valeurs << QStringLiteral("?");
        }
        const QString op = QLatin1String(kOps[x.op]);
        if (champs.size() == 1)
            et << champs[0] + u' ' + op + QStringLiteral(" ?");
        else
            et << QStringLiteral("(%1) %2 (%3)")
                      .arg(champs.join(QStringLiteral(", ")), op, valeurs.join(QStringLiteral(", ")));
    }
    return et.isEmpty() ? QStringLiteral("1") : et.join(QStringLiteral(" AND "));
}

QString ordre(const TableInfo& t, int index, bool descendant) {
    QStringList o;
    if (index >= 0)
        for (int c : t.index[index].colonnes)
            o << guillemets(t.colonnes[c].nom) + (descendant ? QStringLiteral(" DESC") : QString());
    o << (descendant ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    return o.join(QStringLiteral(", "));
}

QString filtreIndex(const TableInfo& t, int index) {
    if (index < 0 || !t.index[index].ignorerNuls) return QStringLiteral("1");
    QStringList l;
    for (int c : t.index[index].colonnes)
        l << guillemets(t.colonnes[c].nom) + QStringLiteral(" IS NOT NULL");
    return QLatin1Char('(') + l.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// Reads the row a stepped statement stands on: rowid then every column.
void lireLigne(sqlite3_stmt* st, const TableInfo& t, qint64& rowid, std::vector<Valeur>& ligne) {
    rowid = sqlite3_column_int64(st, 0);
    ligne.resize(t.colonnes.size());
    for (std::size_t i = 0; i < t.colonnes.size(); ++i)
        ligne[i] = lireColonne(st, int(i) + 1, t.colonnes[i].type);
}
} // namespace

Erreur Recordset::definirIndex(const QString& nom) {
    if (!m_e) return erreur(code::OperationInvalide);
    if (m_e->type != TypeRecordset::Table) return erreur(code::OperationNonSupportee);
    const auto& t = *m_e->table;
    for (int i = 0; i < int(t.index.size()); ++i)
        if (t.index[i].nom == nom || memeNom(t.index[i].nom, nom)) {
            m_e->index = i;
            m_e->instructions.clear();
            // As the old engine did: setting the index moves to its first row
            // (read when first needed).
            annulerMiseAJour();
            m_e->premierDiffere = true;
            m_e->erreurDifferee = {};
            return {};
        }
    return erreur(code::IndexIntrouvable, nom);
}

Erreur Base::ouvrirSelonIndex(const QString& table, const QString& index, Recordset& rs,
                              const QStringList& colonnes) const {
    rs.fermer();
    if (!m_cnx) return erreur(code::OperationInvalide, QStringLiteral("base non ouverte"));
    QString reel;
    Erreur e;
    const auto t = tableNommee(*m_cnx, m_schema, table, reel, e);
    if (!t) return e;
    // The fields named as the table spells them: only the table's own
    // names reach the statement's text.
    QStringList champs;
    for (const QString& nom : colonnes) {
        const int c = t->indiceColonne(nom);
        if (c < 0) return erreur(code::ElementIntrouvable, nom);
        champs << guillemets(t->colonnes[std::size_t(c)].nom);
    }
    const QString liste = champs.isEmpty() ? QStringLiteral("*") : champs.join(QStringLiteral(", "));
    for (int i = 0; i < int(t->index.size()); ++i)
        if (t->index[i].nom == index || memeNom(t->index[i].nom, index))
            // The rows a table-type recordset on the index walks, in its
            // order: the same filter and order as its moves.
            return ouvrirRequete(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                                     .arg(liste, guillemets(reel), filtreIndex(*t, i), ordre(*t, i, false)),
                                 {}, rs, TypeRecordset::EnAvant);
    return erreur(code::IndexIntrouvable, index);
}

QString Recordset::index() const {
    if (!m_e || !m_e->table || m_e->index < 0) return {};
    return m_e->table->index[m_e->index].nom;
}

namespace {
// Runs one positioning query of a table-type recordset; true when it found a row.
bool executerPositionnement(Recordset::Etat& e, sqlite3_stmt* st, const Liens& liees, Erreur& err) {
    QVarLengthArray<QByteArray, 4> textes(liees.size());
    Remise r{st}; // before the texts go
    for (int i = 0; i < liees.size(); ++i)
        liees[i].lierA(st, i + 1, textes[i]);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        e.rowid = sqlite3_column_int64(st, 0);
        e.ligne.capturer(st, 1, e.table->colonnes);
        return true;
    }
    if (rc != SQLITE_DONE) err = e.cnx->erreurSqlite(rc, Contexte::Lecture);
    return false;
}

Termes termesCourants(const Recordset::Etat& e, Valeur& rowid) {
    Termes t;
    const auto& tab = *e.table;
    if (e.index >= 0) {
        const auto& colonnes = tab.index[e.index].colonnes;
        for (std::size_t i = 0; i < colonnes.size(); ++i) {
            Lien l;
            l.stockee = &e.ligne;
            l.colonne = colonnes[i];
            t.push_back({colonnes[i], l});
        }
    }
    rowid = Valeur(static_cast<std::int64_t>(e.rowid));
    t.push_back({-1, Lien{&rowid, {}}});
    return t;
}

// Runs the queries of a positioning in turn, ordered ascending
// (`plusGrand`) or descending; true at the first that finds a row.
bool positionnerParTranches(Recordset::Etat& e, int forme, const Termes& t, const Tranches& liste,
                            bool plusGrand, Erreur& err) {
    const TableInfo& tab = *e.table;
    for (const Tranche& x : liste) {
        sqlite3_stmt* st = e.instruction(
            formeTranche(forme, x, t),
            [&] {
                return QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 ORDER BY %5 LIMIT 1")
                    .arg(tab.listeSelect, tab.source, filtreIndex(tab, e.index), conditionTranche(tab, x, t),
                         ordre(tab, e.index, !plusGrand));
            },
            err);
        if (!st) return false;
        Liens liees;
        liensTranche(x, t, liees);
        if (executerPositionnement(e, st, liees, err)) return true;
        if (err.echec()) return false;
    }
    return false;
}

bool indexUnique(const Recordset::Etat& e) {
    return e.index >= 0 && e.table->index[e.index].unique;
}
} // namespace

namespace {
// The first (fin false) or last row of a table-type recordset in its order.
Erreur positionnerExtremite(Recordset::Etat& e, bool fin) {
    e.premierDiffere = false;
    e.erreurDifferee = {};
    Erreur err;
    sqlite3_stmt* st = e.instruction(
        fin ? Dernier : Premier,
        [&] {
            return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                .arg(e.table->listeSelect, e.table->source, filtreIndex(*e.table, e.index),
                     ordre(*e.table, e.index, fin));
        },
        err);
    if (!st) return err;
    if (executerPositionnement(e, st, {}, err)) {
        e.position = Recordset::Etat::Position::Ligne;
        return {};
    }
    e.position = Recordset::Etat::Position::Vide;
    return err.echec() ? err : erreur(code::PasEnregistrementCourant);
}

// The first row the index's setting left to read, read now.
void resoudre(Recordset::Etat& e) {
    if (!e.premierDiffere) return;
    const Erreur err = positionnerExtremite(e, false);
    if (err.numero != code::PasEnregistrementCourant) e.erreurDifferee = err;
}

// The same, for a call that returns an error: that of the read, once.
Erreur resoudreEtRendre(Recordset::Etat& e) {
    resoudre(e);
    return std::exchange(e.erreurDifferee, Erreur());
}
} // namespace

Erreur Recordset::premier() {
    return extremite(false);
}

Erreur Recordset::dernier() {
    return extremite(true);
}

Erreur Recordset::extremite(bool fin) {
    if (!m_e) return erreur(code::OperationInvalide);
    annulerMiseAJour();
    if (m_e->type == TypeRecordset::EnAvant && (fin || m_e->avance))
        return erreur(code::OperationNonSupportee);
    if (m_e->type != TypeRecordset::Table) {
        if (m_e->lignes.empty()) return erreur(code::PasEnregistrementCourant);
        m_e->curseur = fin ? int(m_e->lignes.size()) - 1 : 0;
        return {};
    }
    return positionnerExtremite(*m_e, fin);
}

namespace {
Erreur deplacer(Recordset& rs, Recordset::Etat& e, bool avant) {
    using P = Recordset::Etat::Position;
    if (avant && e.position == P::Avant) return rs.premier();
    if (!avant && e.position == P::Apres) return rs.dernier();
    if (e.position == P::Vide || e.position == P::Indefinie || (avant && e.position == P::Apres) ||
        (!avant && e.position == P::Avant))
        return erreur(code::PasEnregistrementCourant);
    Valeur rowid;
    const auto termes = termesCourants(e, rowid);
    Erreur err;
    const qint64 depart = e.rowid;
    if (positionnerParTranches(e, avant ? Suivant : Precedent, termes,
                               tranches(termes, avant, false, indexUnique(e)), avant, err)) {
        e.position = P::Ligne;
        // Each move asks for a row strictly beyond the current one in the
        // index's order: a walk that meets a row again while the files
        // did not change is going round a damaged index (SQLite answering
        // from entries that no longer match their rows), and a caller
        // reading to the end would never get there. A row met before is
        // kept at every power of two moves (Brent's way): any loop is
        // caught within twice its length, in constant memory.
        unsigned version = 0;
        sqlite3_file_control(e.cnx->db, e.table->schemaUtf8.constData(), SQLITE_FCNTL_DATA_VERSION, &version);
        const sqlite3_int64 changements = sqlite3_total_changes64(e.cnx->db);
        auto& p = e.parcours;
        if (!p.actif || p.avant != avant || p.dernier != depart || p.version != version ||
            p.changements != changements)
            p = {true, avant, depart, version, changements, depart, 0, 1};
        if (e.rowid == p.repere) {
            // The walk ends there, with the failure: a caller that reads
            // to the end without looking at each move's answer stops too.
            p.actif = false;
            e.position = avant ? P::Apres : P::Avant;
            return erreur(code::BaseEndommagee, e.table->nom);
        }
        if (++p.pas == p.longueur) {
            p.repere = e.rowid;
            p.pas = 0;
            p.longueur *= 2;
        }
        p.dernier = e.rowid;
        return {};
    }
    if (err.echec()) {
        // A damaged page ends the walk as well; a locked base leaves the
        // row where it is, for the move to be tried again.
        if (err.numero == code::BaseEndommagee) e.position = avant ? P::Apres : P::Avant;
        return err;
    }
    e.position = avant ? P::Apres : P::Avant;
    return {};
}
} // namespace

Erreur Recordset::suivant() {
    if (!m_e) return erreur(code::OperationInvalide);
    annulerMiseAJour();
    if (Erreur x = resoudreEtRendre(*m_e); x.echec()) return x;
    if (m_e->type == TypeRecordset::EnAvant) {
        if (!m_e->enAvant) return erreur(code::PasEnregistrementCourant);
        m_e->avance = true;
        return avancer(*m_e);
    }
    if (m_e->type != TypeRecordset::Table) {
        if (m_e->curseur >= int(m_e->lignes.size())) return erreur(code::PasEnregistrementCourant);
        ++m_e->curseur;
        return {};
    }
    return deplacer(*this, *m_e, true);
}

Erreur Recordset::precedent() {
    if (!m_e) return erreur(code::OperationInvalide);
    annulerMiseAJour();
    if (Erreur x = resoudreEtRendre(*m_e); x.echec()) return x;
    if (m_e->type == TypeRecordset::EnAvant) return erreur(code::OperationNonSupportee);
    if (m_e->type != TypeRecordset::Table) {
        if (m_e->curseur < 0) return erreur(code::PasEnregistrementCourant);
        --m_e->curseur;
        return {};
    }
    return deplacer(*this, *m_e, false);
}

bool Recordset::finFichier() const {
    if (!m_e) return true;
    resoudre(*m_e);
    if (m_e->type != TypeRecordset::Table)
        return m_e->lignes.empty() || m_e->curseur >= int(m_e->lignes.size());
    return m_e->position == Etat::Position::Vide || m_e->position == Etat::Position::Apres;
}

bool Recordset::debutFichier() const {
    if (!m_e) return true;
    resoudre(*m_e);
    if (m_e->type != TypeRecordset::Table) return m_e->lignes.empty() || m_e->curseur < 0;
    return m_e->position == Etat::Position::Vide || m_e->position == Etat::Position::Avant;
}

bool Recordset::courant() const {
    if (!m_e) return false;
    resoudre(*m_e);
    return m_e->aLigne();
}

int Recordset::nombreEnregistrements() {
    if (!m_e) return 0;
    if (m_e->type != TypeRecordset::Table) return int(m_e->lignes.size());
    Erreur err;
    sqlite3_stmt* st = m_e->instruction(
        ParRowid + 100, [&] { return QStringLiteral("SELECT count(*) FROM %1").arg(m_e->table->source); },
        err);
    if (!st) return 0;
    Remise r{st};
    return sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
}

Erreur Recordset::chercher(const QString& op, const QList<Valeur>& cle) {
    if (!m_e) return erreur(code::OperationInvalide);
    if (m_e->type != TypeRecordset::Table) return erreur(code::OperationNonSupportee);
    if (m_e->index < 0) return erreur(code::OperationSansIndex);
    annulerMiseAJour();
    auto& e = *m_e;
    const auto& t = *e.table;
    const auto& ix = t.index[e.index];
    int sens = 0; // 1 "=", 2 ">=", 3 ">", 4 "<=", 5 "<"
    const QString o = op.trimmed();
    if (o == u"=")
        sens = 1;
    else if (o == u">=")
        sens = 2;
    else if (o == u">")
        sens = 3;
    else if (o == u"<=")
        sens = 4;
    else if (o == u"<")
        sens = 5;
    else
        return erreur(code::OperationInvalide, op);
    if (cle.isEmpty() || cle.size() > int(ix.colonnes.size()))
        return erreur(code::OperationInvalide, QStringLiteral("clé de recherche"));
    // The seek moves anyway: the first row is not read.
    e.premierDiffere = false;
    e.erreurDifferee = {};
    // Key values take the type of their field, as the old engine compared them.
    QVarLengthArray<Valeur, 4> valeurs(cle.size());
    for (int i = 0; i < cle.size(); ++i) {
        Erreur c = convertir(t.colonnes[ix.colonnes[i]], cle[i], valeurs[i]);
        if (c.echec()) {
            // A key that the field cannot hold matches nothing.
            e.position = Etat::Position::Indefinie;
            m_aucuneCorrespondance = true;
            return {};
        }
    }
    Termes termes;
    for (int i = 0; i < cle.size(); ++i)
        termes.push_back({ix.colonnes[i], Lien{&valeurs[i], {}}});
    // "=" is the first query of ">=": the rows whose fields equal the key.
    const int n = int(termes.size());
    const bool plusGrand = sens <= 3;
    const Tranches liste = sens == 1 ? Tranches{Tranche{n, n, Tranche::PlusOuEgal}}
                                     : tranches(termes, plusGrand, sens == 2 || sens == 4, false);
    Erreur err;
    const bool trouve = positionnerParTranches(e, Cherche, termes, liste, plusGrand, err);
    if (trouve) {
        e.position = Etat::Position::Ligne;
        m_aucuneCorrespondance = false;
        return {};
    }
    e.position = Etat::Position::Indefinie;
    m_aucuneCorrespondance = true;
    return err;
}

qint64 Recordset::signet() const {
    if (!m_e) return 0;
    resoudre(*m_e);
    if (m_e->type == TypeRecordset::Table) return m_e->position == Etat::Position::Ligne ? m_e->rowid : 0;
    return m_e->curseur + 1;
}

Erreur Recordset::allerA(qint64 signet) {
    if (!m_e) return erreur(code::OperationInvalide);
    annulerMiseAJour();
    // A bookmark not found leaves the recordset where it stood.
    resoudre(*m_e);
    if (m_e->type == TypeRecordset::EnAvant) return erreur(code::OperationNonSupportee);
    if (m_e->type != TypeRecordset::Table) {
        if (signet < 1 || signet > qint64(m_e->lignes.size())) return erreur(code::PasEnregistrementCourant);
        m_e->curseur = int(signet - 1);
        return {};
    }
    Erreur err;
    sqlite3_stmt* st = m_e->instruction(
        ParRowid,
        [&] {
            return QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                .arg(m_e->table->listeSelect, m_e->table->source);
        },
        err);
    if (!st) return err;
    const Valeur r(static_cast<std::int64_t>(signet));
    if (executerPositionnement(*m_e, st, {Lien{&r, {}}}, err)) {
        m_e->position = Etat::Position::Ligne;
        return {};
    }
    return err.echec() ? err : erreur(code::PasEnregistrementCourant);
}

// ---------------------------------------------------------------- fields

int Recordset::nombreChamps() const {
    return m_e ? m_e->nbChamps() : 0;
}

QString Recordset::nomChamp(int i) const {
    if (!m_e || i < 0 || i >= m_e->nbChamps()) return {};
    return m_e->table ? m_e->table->colonnes[i].nom : m_e->noms[i];
}

TypeChamp Recordset::typeChamp(int i) const {
    if (!m_e || i < 0 || i >= m_e->nbChamps()) return TypeChamp::Inconnu;
    if (m_e->table) return m_e->table->colonnes[i].type;
    if (m_e->types[i] == TypeChamp::Inconnu && m_e->origine && m_e->colonneOrigine[i] >= 0)
        return m_e->origine->colonnes[m_e->colonneOrigine[i]].type;
    return m_e->types[i];
}

int Recordset::indiceChamp(const QString& nom) const {
    if (!m_e) return -1;
    if (m_e->table) return m_e->table->indiceColonne(nom);
    return m_e->description->indice(nom);
}

Valeur Recordset::champ(int i) const {
    if (!m_e || i < 0 || i >= m_e->nbChamps()) return {};
    resoudre(*m_e);
    if (m_e->mode != Etat::Mode::Aucun) return m_e->tampon[i];
    return m_e->aLigne() ? m_e->valeurCourante(i) : Valeur();
}

Valeur Recordset::champ(const QString& nom) const {
    return champ(indiceChamp(nom));
}

Erreur Recordset::lire(const QString& nom, Valeur& v) const {
    v = Valeur();
    if (!m_e) return erreur(code::OperationInvalide);
    const int i = indiceChamp(nom);
    if (i < 0) return erreur(code::ElementIntrouvable, nom);
    if (Erreur x = resoudreEtRendre(*m_e); x.echec()) return x;
    if (m_e->mode == Etat::Mode::Aucun && !m_e->aLigne()) return erreur(code::PasEnregistrementCourant);
    v = champ(i);
    return {};
}

namespace {
const Colonne* colonneEcrite(const Recordset::Etat& e, int i) {
    if (e.table) return &e.table->colonnes[i];
    if (e.origine && i < int(e.colonneOrigine.size()) && e.colonneOrigine[i] >= 0)
        return &e.origine->colonnes[e.colonneOrigine[i]];
    return nullptr;
}
} // namespace

Erreur Recordset::definir(int i, const Valeur& v) {
    if (!m_e || i < 0 || i >= m_e->nbChamps()) return erreur(code::ElementIntrouvable, QString::number(i));
    if (m_e->mode == Etat::Mode::Aucun) return erreur(code::MiseAJourSansEdition);
    const Colonne* c = colonneEcrite(*m_e, i);
    if (!c) return erreur(code::LectureSeule, nomChamp(i));
    Valeur converti;
    if (Erreur e = convertir(*c, v, converti); e.echec()) return e;
    m_e->tampon[i] = converti;
    m_e->modifie[i] = 1;
    return {};
}

Erreur Recordset::definir(const QString& nom, const Valeur& v) {
    const int i = indiceChamp(nom);
    if (i < 0) return erreur(code::ElementIntrouvable, nom);
    return definir(i, v);
}

Erreur Recordset::tailleChamp(const QString& nom, qsizetype& taille) const {
    Valeur v;
    if (Erreur e = lire(nom, v); e.echec()) return e;
    taille = v.taille();
    return {};
}

Erreur Recordset::lireMorceau(const QString& nom, qsizetype offset, qsizetype longueur,
                              Valeur& morceau) const {
    Valeur v;
    if (Erreur e = lire(nom, v); e.echec()) return e;
    if (v.estNul()) {
        morceau = Valeur();
        return {};
    }
    if (v.sorte() == Valeur::Sorte::Octets)
        morceau = Valeur(v.octets().mid(offset, longueur));
    else
        morceau = Valeur(v.texte().mid(offset, longueur));
    return {};
}

Erreur Recordset::ajouterMorceau(const QString& nom, const Valeur& morceau) {
    if (!m_e) return erreur(code::OperationInvalide);
    const int i = indiceChamp(nom);
    if (i < 0) return erreur(code::ElementIntrouvable, nom);
    if (m_e->mode == Etat::Mode::Aucun) return erreur(code::MiseAJourSansEdition);
    const Colonne* c = colonneEcrite(*m_e, i);
    if (!c) return erreur(code::LectureSeule, nom);
    if (c->type != TypeChamp::Memo && c->type != TypeChamp::BinaireLong && c->type != TypeChamp::Inconnu)
        return erreur(code::OperationNonSupportee);
    Valeur& cible = m_e->tampon[i];
    if (!m_e->morceauCommence[i]) {
        cible = c->type == TypeChamp::BinaireLong ? Valeur(morceau.octets()) : Valeur(morceau.texte());
        m_e->morceauCommence[i] = 1;
    } else if (c->type == TypeChamp::BinaireLong) {
        cible = Valeur(cible.octets() + morceau.octets());
    } else {
        cible = Valeur(cible.texte() + morceau.texte());
    }
    m_e->modifie[i] = 1;
    return {};
}

// ---------------------------------------------------------------- changes

namespace {
// Rows that cannot be changed: a snapshot's, a forward-only recordset's, a
// query's over several tables.
bool enLectureSeule(const Recordset::Etat& e) {
    return e.type == TypeRecordset::Snapshot || e.type == TypeRecordset::EnAvant ||
           (e.type == TypeRecordset::Dynaset && !e.origine);
}
} // namespace

Erreur Recordset::ajouter() {
    if (!m_e) return erreur(code::OperationInvalide);
    if (enLectureSeule(*m_e)) return erreur(code::LectureSeule);
    annulerMiseAJour();
    if (Erreur x = resoudreEtRendre(*m_e); x.echec()) return x;
    auto& e = *m_e;
    const int n = e.nbChamps();
    e.tampon.assign(n, Valeur());
    e.modifie.assign(n, 0);
    e.morceauCommence.assign(n, 0);
    for (int i = 0; i < n; ++i) {
        const Colonne* c = colonneEcrite(e, i);
        if (c && !c->defaut.estNul()) {
            Valeur v;
            if (convertir(*c, c->defaut, v).ok()) e.tampon[i] = v;
        }
    }
    e.mode = Etat::Mode::Ajout;
    return {};
}

Erreur Recordset::modifier() {
    if (!m_e) return erreur(code::OperationInvalide);
    if (enLectureSeule(*m_e)) return erreur(code::LectureSeule);
    if (Erreur x = resoudreEtRendre(*m_e); x.echec()) return x;
    if (!m_e->aLigne()) return erreur(code::PasEnregistrementCourant);
    m_e->tampon = m_e->ligneEntiere();
    m_e->modifie.assign(m_e->tampon.size(), 0);
    m_e->morceauCommence.assign(m_e->tampon.size(), 0);
    m_e->mode = Etat::Mode::Edition;
    return {};
}

void Recordset::annulerMiseAJour() {
    if (!m_e) return;
    m_e->mode = Etat::Mode::Aucun;
    m_e->tampon.clear();
}

namespace {
Erreur verifierRegle(Connexion& c, const Colonne& col, const Valeur& v) {
    if (col.regle.trimmed().isEmpty() || v.estNul()) return {};
    Erreur e;
    sqlite3_stmt* st = c.preparer(QStringLiteral("SELECT (?1 %1)").arg(col.regle), e);
    if (!st) return {}; // a rule SQLite cannot read is not enforced
    Remise r{st};
    lier(st, 1, v);
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL &&
        sqlite3_column_int(st, 0) == 0) {
        Erreur refus = erreur(code::RegleValidation, col.nom);
        if (!col.texteRegle.isEmpty()) refus.description = col.texteRegle;
        return refus;
    }
    return {};
}

} // namespace

Erreur executerEcriture(Connexion& c, const QString& sql, const QList<Valeur>& params, int* changes) {
    Erreur e;
    sqlite3_stmt* st = c.preparer(sql, e, Contexte::Ecriture);
    if (!st) return e;
    Remise r{st};
    for (int i = 0; i < params.size(); ++i)
        lier(st, i + 1, params[i]);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) return c.erreurSqlite(rc, Contexte::Ecriture);
    if (changes) *changes = sqlite3_changes(c.db);
    return {};
}

Erreur Recordset::miseAJour() {
    if (!m_e) return erreur(code::OperationInvalide);
    auto& e = *m_e;
    if (e.mode == Etat::Mode::Aucun) return erreur(code::MiseAJourSansEdition);
    const TableInfo& t = e.table ? *e.table : *e.origine;
    const bool ajout = e.mode == Etat::Mode::Ajout;
    // Checks of the old engine that SQLite does not make.
    std::vector<Valeur> valeursTable(t.colonnes.size());
    std::vector<char> ecrites(t.colonnes.size(), 0);
    for (int i = 0; i < e.nbChamps(); ++i) {
        const int ci = e.table ? i : e.colonneOrigine[i];
        if (ci < 0) continue;
        valeursTable[ci] = e.tampon[i];
        ecrites[ci] = e.modifie[i] || (ajout && !e.tampon[i].estNul());
    }
    for (std::size_t ci = 0; ci < t.colonnes.size(); ++ci) {
        const Colonne& c = t.colonnes[ci];
        const Valeur& v = valeursTable[ci];
        if (!ajout && !ecrites[ci]) continue;
        if (v.estNul() && c.requis && !c.compteur && !(ajout && !c.defaut.estNul() && !ecrites[ci]))
            return erreur(code::ChampRequis, c.nom);
        if (!c.zeroAutorise && v.sorte() == Valeur::Sorte::Texte && v.texte().isEmpty() &&
            (c.type == TypeChamp::Texte || c.type == TypeChamp::Memo))
            return erreur(code::ChaineVide, c.nom);
        if (Erreur r = verifierRegle(*e.cnx, c, v); r.echec()) return r;
    }
    qint64 rowid = 0;
    if (ajout) {
        QStringList cols, vals;
        QList<Valeur> params;
        const Colonne* compteur = nullptr; // a counter the row takes its number from
        qsizetype rangCompteur = 0;        // its parameter
        for (std::size_t ci = 0; ci < t.colonnes.size(); ++ci) {
            const Colonne& c = t.colonnes[ci];
            if (c.compteur && valeursTable[ci].estNul()) {
                if (c.aliasRowid) continue;
                if (!compteur) {
                    compteur = &c;
                    rangCompteur = params.size();
                    cols << guillemets(c.nom);
                    vals << QStringLiteral("?");
                    params << Valeur();
                    continue;
                }
                cols << guillemets(c.nom);
                vals << QStringLiteral("(SELECT COALESCE(MAX(%1), 0) + 1 FROM %2)")
                            .arg(guillemets(c.nom), t.source);
                continue;
            }
            if (!ecrites[ci]) continue;
            cols << guillemets(c.nom);
            vals << QStringLiteral("?");
            params << valeursTable[ci];
        }
        const QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t.source)
                                           : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                 .arg(t.source, cols.join(QStringLiteral(", ")),
                                                      vals.join(QStringLiteral(", ")));
        if (compteur) {
            std::int64_t numero = 0;
            const auto inserer = [&] {
                params[rangCompteur] = Valeur(numero);
                return executerEcriture(*e.cnx, sql, params);
            };
            if (Erreur x = ecrireAvecNumero(*e.cnx, t, *compteur, numero, inserer); x.echec()) return x;
        } else if (Erreur x = executerEcriture(*e.cnx, sql, params); x.echec()) {
            return x;
        }
        rowid = sqlite3_last_insert_rowid(e.cnx->db);
    } else {
        QStringList sets;
        QList<Valeur> params;
        for (std::size_t ci = 0; ci < t.colonnes.size(); ++ci)
            if (ecrites[ci]) {
                sets << guillemets(t.colonnes[ci].nom) + QStringLiteral(" = ?");
                params << valeursTable[ci];
            }
        if (e.table) {
            rowid = e.rowid;
            if (!sets.isEmpty()) {
                params << Valeur(static_cast<std::int64_t>(rowid));
                int n = 0;
                if (Erreur x = executerEcriture(*e.cnx,
                                                QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                                    .arg(t.source, sets.join(QStringLiteral(", "))),
                                                params, &n);
                    x.echec())
                    return x;
                if (n == 0) return erreur(code::PasEnregistrementCourant);
            }
        } else {
            // A dynaset row is found again by the values it was read with.
            const auto& avant = e.lignes[e.curseur];
            QStringList conds;
            QList<Valeur> cles;
            for (int i = 0; i < e.nbChamps(); ++i)
                if (e.colonneOrigine[i] >= 0) {
                    conds << guillemets(t.colonnes[e.colonneOrigine[i]].nom) + QStringLiteral(" IS ?");
                    cles << avant[i];
                }
            Erreur x;
            sqlite3_stmt* st = e.cnx->preparer(QStringLiteral("SELECT rowid FROM %1 WHERE %2 LIMIT 1")
                                                   .arg(t.source, conds.join(QStringLiteral(" AND "))),
                                               x);
            if (!st) return x;
            {
                Remise r{st};
                for (int i = 0; i < cles.size(); ++i)
                    lier(st, i + 1, cles[i]);
                if (sqlite3_step(st) != SQLITE_ROW) return erreur(code::PasEnregistrementCourant);
                rowid = sqlite3_column_int64(st, 0);
            }
            if (!sets.isEmpty()) {
                params << Valeur(static_cast<std::int64_t>(rowid));
                if (x = executerEcriture(*e.cnx,
                                         QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                             .arg(t.source, sets.join(QStringLiteral(", "))),
                                         params);
                    x.echec())
                    return x;
            }
        }
    }
    m_dernierModifie = rowid;
    // What was stored, read back (autonumbers, conversions).
    if (e.table) {
        if (!ajout) {
            Erreur x;
            sqlite3_stmt* st = e.instruction(
                ParRowid,
                [&] {
                    return QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(t.listeSelect, t.source);
                },
                x);
            const Valeur r(static_cast<std::int64_t>(rowid));
            if (st) executerPositionnement(e, st, {Lien{&r, {}}}, x);
        }
    } else {
        Erreur x;
        sqlite3_stmt* st = e.cnx->preparer(
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(t.listeSelect, t.source), x);
        std::vector<Valeur> lu;
        qint64 r = 0;
        if (st) {
            Remise rem{st};
            lier(st, 1, Valeur(static_cast<std::int64_t>(rowid)));
            if (sqlite3_step(st) == SQLITE_ROW) lireLigne(st, t, r, lu);
        }
        std::vector<Valeur> ligne = e.tampon;
        for (int i = 0; i < e.nbChamps(); ++i)
            if (e.colonneOrigine[i] >= 0 && !lu.empty()) ligne[i] = lu[e.colonneOrigine[i]];
        if (ajout)
            e.lignes.push_back(std::move(ligne));
        else
            e.lignes[e.curseur] = std::move(ligne);
    }
    e.mode = Etat::Mode::Aucun;
    e.tampon.clear();
    return {};
}

Erreur Recordset::supprimer() {
    if (!m_e) return erreur(code::OperationInvalide);
    auto& e = *m_e;
    if (enLectureSeule(e)) return erreur(code::LectureSeule);
    annulerMiseAJour();
    if (Erreur x = resoudreEtRendre(e); x.echec()) return x;
    if (!e.aLigne()) return erreur(code::PasEnregistrementCourant);
    if (Erreur x = garderMarqueTable(*e.cnx, e.table ? *e.table : *e.origine); x.echec()) return x;
    if (e.table) {
        if (Erreur x = executerEcriture(*e.cnx,
                                        QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(e.table->source),
                                        {Valeur(static_cast<std::int64_t>(e.rowid))});
            x.echec())
            return x;
        e.position = Etat::Position::Supprimee; // moves go on from its key
        return {};
    }
    const TableInfo& t = *e.origine;
    QStringList conds;
    QList<Valeur> cles;
    for (int i = 0; i < e.nbChamps(); ++i)
        if (e.colonneOrigine[i] >= 0) {
            conds << guillemets(t.colonnes[e.colonneOrigine[i]].nom) + QStringLiteral(" IS ?");
            cles << e.lignes[e.curseur][i];
        }
    if (Erreur x = executerEcriture(
            *e.cnx,
            QStringLiteral("DELETE FROM %1 WHERE rowid = (SELECT rowid FROM %1 WHERE %2 LIMIT 1)")
                .arg(t.source, conds.join(QStringLiteral(" AND "))),
            cles);
        x.echec())
        return x;
    e.lignes.erase(e.lignes.begin() + e.curseur);
    // The cursor now stands before the next row: a move forward reaches it.
    --e.curseur;
    return {};
}

} // namespace db
