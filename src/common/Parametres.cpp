#include "common/Parametres.h"

#include "foundation/Cp1252.h"
#include "foundation/Nombres.h"

#include <QFile>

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

void ExporterParametres(ContexteExecution& ctx, const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    db::Recordset rs;
    if (ctx.bases.BaseLocale.ouvrirTable(kTable, rs).echec()) return; // the file stays empty
    if (rs.definirIndex(QStringLiteral("PrimaryKey")).echec()) return;
    for (rs.premier(); !rs.finFichier(); rs.suivant()) {
        const qint64 code = rs.champ(QStringLiteral("Code")).entier();
        const QString ligne =
            (code < 0 ? QString::number(code) : QString::number(code).rightJustified(3, QLatin1Char('0'))) +
            QLatin1Char(':') + rs.champ(QStringLiteral("Libelle")).texte() + QStringLiteral("\r\n");
        f.write(cp1252::encoder(ligne));
    }
}

} // namespace parametres
