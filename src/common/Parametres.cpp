#include "common/Parametres.h"

#include "common/FichierReponse.h"
#include "foundation/Montant.h"

#include <cmath>

namespace parametres {

namespace {
const QString kTable = QStringLiteral("PARAMETRES");

// The table to work on: the caller's, or one opened here.
db::Recordset* tableParametres(ContexteExecution& ctx, db::Recordset* donnee, db::Recordset& propre) {
    if (donnee) return donnee;
    if (ctx.bases.BaseLocale.ouvrirTable(kTable, propre).echec()) return nullptr;
    if (propre.definirIndex(QStringLiteral("PrimaryKey")).echec()) return nullptr;
    return &propre;
}
} // namespace

QString LireParametre(ContexteExecution& ctx, qint16 code, db::Recordset* table) {
    db::Recordset propre;
    db::Recordset* rs = tableParametres(ctx, table, propre);
    if (!rs) return {};
    if (rs->chercher(QStringLiteral("="), {db::Valeur(int(code))}).echec() || rs->aucuneCorrespondance())
        return {};
    return rs->champ(QStringLiteral("Libelle")).texte();
}

qint64 ConvertirEntier(const QString& texte, qint64 bas, qint64 haut) {
    QString s = texte.trimmed();
    if (s.isEmpty()) return 0;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const qint64 n = s.toLongLong(&ok);
    if (ok) return n < bas || n > haut ? 0 : n;
    const double d = s.toDouble(&ok);
    if (!ok || !std::isfinite(d) || d < double(bas) - 0.5 || d > double(haut) + 0.5) return 0;
    const qint64 r = arrondi::demiPair(d);
    return r < bas || r > haut ? 0 : r;
}

qint32 LireParametreLong(ContexteExecution& ctx, qint16 code, db::Recordset* table) {
    return qint32(ConvertirEntier(LireParametre(ctx, code, table), INT32_MIN, INT32_MAX));
}

qint16 LireParametreEntier(ContexteExecution& ctx, qint16 code, db::Recordset* table) {
    return qint16(ConvertirEntier(LireParametre(ctx, code, table), INT16_MIN, INT16_MAX));
}

bool EcrireParametre(ContexteExecution& ctx, qint16 code, const QString& valeur, const QString& commentaire,
                     db::Recordset* table) {
    const QString v = valeur.left(255);
    const QString c = commentaire.left(80);
    db::Recordset propre;
    db::Recordset* rs = tableParametres(ctx, table, propre);
    if (!rs) return false;
    if (rs->chercher(QStringLiteral("="), {db::Valeur(int(code))}).echec()) return false;
    if (rs->aucuneCorrespondance()) {
        if (rs->ajouter().echec()) return false;
        rs->definir(QStringLiteral("Code"), db::Valeur(int(code)));
    } else if (rs->modifier().echec()) {
        return false;
    }
    rs->definir(QStringLiteral("Libelle"), v);
    if (!c.isEmpty()) rs->definir(QStringLiteral("Commentaires"), c);
    if (rs->miseAJour().echec()) {
        rs->annulerMiseAJour();
        return false;
    }
    return true;
}

void ExporterParametres(ContexteExecution& ctx, const QString& fichier) {
    QStringList lignes;
    db::Recordset rs;
    // A table that cannot be read gives an empty list.
    if (ctx.bases.BaseLocale.ouvrirTable(kTable, rs).ok() &&
        rs.definirIndex(QStringLiteral("PrimaryKey")).ok()) {
        for (rs.premier(); !rs.finFichier(); rs.suivant()) {
            const qint64 code = rs.champ(QStringLiteral("Code")).entier();
            lignes << (code < 0 ? QString::number(code)
                                : QString::number(code).rightJustified(3, QLatin1Char('0'))) +
                          QLatin1Char(':') + rs.champ(QStringLiteral("Libelle")).texte();
        }
    }
    EcrireReponse(ctx, lignes, fichier);
}

} // namespace parametres
