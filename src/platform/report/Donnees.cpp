/*
 * Turns a layout's table description into one SELECT, binds the job's parameter values to it and
 * delivers the rows, either in memory or through a temporary file. BaseEtat holds the connection;
 * lire and LignesEnReserve::remplir both go through ouvrirLecture, where the SQL is built. remplir
 * spools values with ecrireValeur and suivante takes them back with lireValeur, so those two must
 * agree on what is stored for each kind. After remplir the file stands at its end: rembobiner must
 * be called before the first suivante.
 */
#include "platform/report/Donnees.h"

#include <QDataStream>
#include <QTemporaryFile>

namespace etats {

namespace {
QString identifiant(const QString& nom) {
    // Doubling the inner quotes keeps a name from ending the identifier early: a"b becomes "a""b".
    return u'"' + QString(nom).replace(u'"', QStringLiteral("\"\"")) + u'"';
}
} // namespace

BaseEtat::BaseEtat() = default;
BaseEtat::~BaseEtat() {
    if (m_espace) m_espace->fermerTout();
}

db::Erreur BaseEtat::ouvrir(const QString& chemin) {
    // The paths are compared as text, so another spelling of the same file opens it again.
    if (m_espace && m_chemin == chemin) return {};
    m_espace = std::make_unique<db::Espace>();
    m_base = db::Base();
    m_chemin = chemin;
    const db::Erreur e = m_espace->ouvrir(chemin, QStringLiteral("main"), m_base);
    // With m_espace gone, the other methods see a closed base, and a retry with the same path is
    // not mistaken for an open one although m_chemin is already set.
    if (e.echec()) m_espace.reset();
    return e;
}

QString BaseEtat::nomReel(const QString& nom) const {
    return m_espace ? m_base.nomReel(nom) : QString();
}

db::Erreur BaseEtat::ouvrirLecture(const Table& t, const QHash<QString, db::Valeur>& parametres,
                                   db::TypeRecordset type, db::Recordset& rs, QString* manquant,
                                   bool ordreComplet) const {
    bool requete = false;
    const QString reel = m_espace ? m_base.nomReel(t.nom, &requete) : QString();
    if (reel.isEmpty()) return db::erreur(db::code::ObjetIntrouvable, t.nom);
    QString sql = QStringLiteral("SELECT * FROM ") + identifiant(reel);
    QStringList conditions;
    QList<db::Valeur> valeurs;
    for (const Filtre& f : t.filtres) {
        // The lookup uses the folded name, so the map's keys must have been folded by nomReplie
        // too.
        const auto it = parametres.constFind(db::nomReplie(f.parametre));
        if (it == parametres.cend()) {
            if (f.facultatif) continue;
            if (manquant) *manquant = f.parametre;
            return db::erreur(db::code::ElementIntrouvable, f.parametre);
        }
        // Conditions and values grow together, so each ? meets its own value; a skipped optional
        // filter adds to neither. The operator goes in as text, which relies on lireTable in
        // Modele.cpp accepting six comparison signs only.
        conditions << identifiant(f.champ) + u' ' + f.operateur + QStringLiteral(" ?");
        valeurs << *it;
    }
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    QStringList ordre;
    {
        QStringList champs;
        // The parameter's fields come before the layout's own and so sort first: "Ville;Nom desc"
        // with a layout order of Code gives "Ville", "Nom" DESC, "Code".
        if (!t.triParametre.isEmpty())
            if (const auto it = parametres.constFind(db::nomReplie(t.triParametre)); it != parametres.cend())
                for (const QString& c : it->texte().split(u';', Qt::SkipEmptyParts))
                    champs << c.trimmed();
        champs += t.tri;
        // Field names only, quoted: no parameter adds anything else to the
        // statement.
        for (const QString& c : std::as_const(champs)) {
            // "Champ desc" orders that field from the highest.
            if (c.endsWith(QLatin1String(" desc"), Qt::CaseInsensitive))
                ordre << identifiant(c.chopped(5).trimmed()) + QStringLiteral(" DESC");
            else
                ordre << identifiant(c);
        }
    }
    // Placed last, the rowid only decides between rows whose other keys are equal. A saved query
    // is left out, having no rowid of its own to count on.
    if (ordreComplet && !requete) ordre << QStringLiteral("rowid");
    if (!ordre.isEmpty()) sql += QStringLiteral(" ORDER BY ") + ordre.join(QStringLiteral(", "));
    return m_base.ouvrirRequete(sql, valeurs, rs, type);
}

db::Erreur BaseEtat::lire(const Table& t, const QHash<QString, db::Valeur>& parametres, Jeu& jeu,
                          QString* manquant) const {
    // Cleared first, so a failed opening leaves no earlier rows. A failure while walking leaves
    // the rows read so far: the caller must look at the error, not at the row count.
    jeu = Jeu{};
    db::Recordset rs;
    if (const db::Erreur e = ouvrirLecture(t, parametres, db::TypeRecordset::Snapshot, rs, manquant);
        e.echec())
        return e;
    for (int i = 0; i < rs.nombreChamps(); ++i)
        jeu.champs << rs.nomChamp(i);
    while (rs.courant()) {
        jeu.lignes << ligneCourante(rs);
        if (const db::Erreur e = rs.suivant(); e.echec()) return e;
    }
    return {};
}

namespace {
// A value as written in the reserve: its kind, then what it holds, so that
// it is read back the same.
void ecrireValeur(QDataStream& f, const db::Valeur& v) {
    using S = db::Valeur::Sorte;
    f << quint8(v.sorte());
    switch (v.sorte()) {
    case S::Null:
        break;
    case S::OuiNon:
        f << v.oui();
        break;
    case S::Entier:
        f << qint64(v.entier());
        break;
    case S::Reel:
        f << v.reel();
        break;
    case S::Monnaie:
        // Stored as a whole count, with no rounding through a double: 12.5 is written as 125000.
        f << qint64(v.montant().dixMilliemes());
        break;
    case S::Date:
        f << v.date();
        break;
    case S::Texte:
        f << v.texte();
        break;
    case S::Octets:
        f << v.octets();
        break;
    case S::Decimal:
        f << qint64(v.taux().millioniemes());
        break;
    }
}

db::Valeur lireValeur(QDataStream& f) {
    using S = db::Valeur::Sorte;
    quint8 sorte = 0;
    f >> sorte;
    // Each branch must read the very type ecrireValeur wrote. The stream holds no lengths between
    // values, so one wrong width would shift all that follows.
    switch (S(sorte)) {
    case S::Null:
        return {};
    case S::OuiNon: {
        bool b = false;
        f >> b;
        return b;
    }
    case S::Entier: {
        qint64 n = 0;
        f >> n;
        return n;
    }
    case S::Reel: {
        double d = 0;
        f >> d;
        return d;
    }
    case S::Monnaie: {
        qint64 n = 0;
        f >> n;
        return Montant::depuisDixMilliemes(n);
    }
    case S::Date: {
        QDateTime d;
        f >> d;
        return d;
    }
    case S::Texte: {
        QString t;
        f >> t;
        return t;
    }
    case S::Octets: {
        QByteArray o;
        f >> o;
        return o;
    }
    case S::Decimal: {
        qint64 n = 0;
        f >> n;
        return Taux::depuisMillioniemes(n);
    }
    }
    // Reached for a kind number that no branch knows; the status makes suivante stop instead of
    // returning a false Null.
    f.setStatus(QDataStream::ReadCorruptData);
    return {};
}
} // namespace

struct LignesEnReserve::Etat {
    // Declared before the stream, so that the stream is destroyed first, while its device still
    // exists.
    QTemporaryFile fichier;
    QDataStream flux;
};

LignesEnReserve::LignesEnReserve() : m_e(std::make_unique<Etat>()) {}
LignesEnReserve::~LignesEnReserve() = default;

db::Erreur LignesEnReserve::remplir(const BaseEtat& base, const Table& t,
                                    const QHash<QString, db::Valeur>& parametres, QString* manquant) {
    m_champs.clear();
    m_nombre = 0;
    m_lues = 0;
    if (!m_e->fichier.open()) return db::erreur(db::code::AccesChemin, m_e->fichier.errorString());
    m_e->flux.setDevice(&m_e->fichier);
    db::Recordset rs;
    if (const db::Erreur e =
            base.ouvrirLecture(t, parametres, db::TypeRecordset::EnAvant, rs, manquant, true);
        e.echec())
        return e;
    for (int i = 0; i < rs.nombreChamps(); ++i)
        m_champs << rs.nomChamp(i);
    while (rs.courant()) {
        for (int i = 0; i < rs.nombreChamps(); ++i)
            ecrireValeur(m_e->flux, rs.champ(i));
        ++m_nombre;
        if (const db::Erreur e = rs.suivant(); e.echec()) return e;
    }
    // Closed before the flush, so the base is released without waiting for the disk.
    rs.fermer();
    // The << operators report nothing themselves: a failed write shows up only in the stream's
    // status or in this flush.
    if (m_e->flux.status() != QDataStream::Ok || !m_e->fichier.flush())
        return db::erreur(db::code::DisqueSature, m_e->fichier.errorString());
    return {};
}

bool LignesEnReserve::rembobiner() {
    m_lues = 0;
    // A stream keeps its first error until reset; without this, one failed read would spoil the
    // following passes too.
    m_e->flux.resetStatus();
    return m_e->fichier.seek(0);
}

bool LignesEnReserve::suivante(QList<db::Valeur>& ligne) {
    if (m_lues >= m_nombre) return false;
    ligne.clear();
    ligne.reserve(m_champs.size());
    for (qsizetype i = 0; i < m_champs.size(); ++i)
        ligne << lireValeur(m_e->flux);
    // False here means a failed read, not the end, and ligne may then hold partial or default
    // values.
    if (m_e->flux.status() != QDataStream::Ok) return false;
    ++m_lues;
    return true;
}

QList<db::Valeur> ligneCourante(const db::Recordset& rs) {
    QList<db::Valeur> ligne;
    ligne.reserve(rs.nombreChamps());
    for (int i = 0; i < rs.nombreChamps(); ++i)
        ligne << rs.champ(i);
    return ligne;
}

} // namespace etats
