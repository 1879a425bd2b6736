#include "platform/report/Donnees.h"

namespace etats {

namespace {
QString identifiant(const QString& nom) {
    return u'"' + QString(nom).replace(u'"', QStringLiteral("\"\"")) + u'"';
}
} // namespace

BaseEtat::BaseEtat() = default;
BaseEtat::~BaseEtat() {
    if (m_espace) m_espace->fermerTout();
}

db::Erreur BaseEtat::ouvrir(const QString& chemin) {
    if (m_espace && m_chemin == chemin) return {};
    m_espace = std::make_unique<db::Espace>();
    m_base = db::Base();
    m_chemin = chemin;
    const db::Erreur e = m_espace->ouvrir(chemin, QStringLiteral("main"), m_base);
    if (e.echec()) m_espace.reset();
    return e;
}

QString BaseEtat::nomReel(const QString& nom) const {
    return m_espace ? m_base.nomReel(nom) : QString();
}

db::Erreur BaseEtat::ouvrirLecture(const Table& t, const QHash<QString, db::Valeur>& parametres,
                                   db::TypeRecordset type, db::Recordset& rs, QString* manquant,
                                   const std::optional<std::pair<qint64, qint64>>& tranche) const {
    bool requete = false;
    const QString reel = m_espace ? m_base.nomReel(t.nom, &requete) : QString();
    if (reel.isEmpty()) return db::erreur(db::code::ObjetIntrouvable, t.nom);
    QString sql = QStringLiteral("SELECT * FROM ") + identifiant(reel);
    QStringList conditions;
    QList<db::Valeur> valeurs;
    for (const Filtre& f : t.filtres) {
        const auto it = parametres.constFind(db::nomReplie(f.parametre));
        if (it == parametres.cend()) {
            if (f.facultatif) continue;
            if (manquant) *manquant = f.parametre;
            return db::erreur(db::code::ElementIntrouvable, f.parametre);
        }
        conditions << identifiant(f.champ) + u' ' + f.operateur + QStringLiteral(" ?");
        valeurs << *it;
    }
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    QStringList ordre;
    {
        for (const QString& c : t.tri) {
            // "Champ desc" orders that field from the highest.
            if (c.endsWith(QLatin1String(" desc"), Qt::CaseInsensitive))
                ordre << identifiant(c.chopped(5).trimmed()) + QStringLiteral(" DESC");
            else
                ordre << identifiant(c);
        }
    }
    // A slice of the rows: a table's order made whole by its rowid, so
    // that the slices meet without a row twice or left out.
    if (tranche && !requete) ordre << QStringLiteral("rowid");
    if (!ordre.isEmpty()) sql += QStringLiteral(" ORDER BY ") + ordre.join(QStringLiteral(", "));
    if (tranche) {
        sql += QStringLiteral(" LIMIT ? OFFSET ?");
        valeurs << db::Valeur(tranche->first) << db::Valeur(tranche->second);
    }
    return m_base.ouvrirRequete(sql, valeurs, rs, type);
}

db::Erreur BaseEtat::lire(const Table& t, const QHash<QString, db::Valeur>& parametres, Jeu& jeu,
                          QString* manquant) const {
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

QList<db::Valeur> ligneCourante(const db::Recordset& rs) {
    QList<db::Valeur> ligne;
    ligne.reserve(rs.nombreChamps());
    for (int i = 0; i < rs.nombreChamps(); ++i)
        ligne << rs.champ(i);
    return ligne;
}

} // namespace etats
