#include "platform/db/Compteurs.h"

namespace db {

namespace {
// The counters' table with the row of `cle` in it; its name.
Erreur preparer(const Base& base, const QString& cle, QString& table) {
    table = QStringLiteral("\"%1\"").arg(kTableCompteurs);
    if (Erreur e = base.executer(kDefinitionCompteurs.arg(table)); e.echec()) return e;
    return base.executer(SqlCreerCompteur(table), {cle});
}
} // namespace

Erreur NumeroSuivant(const Base& base, const QString& cle, std::int64_t plancher, std::int64_t& numero) {
    QString table;
    if (Erreur e = preparer(base, cle, table); e.echec()) return e;
    if (Erreur e = base.executer(SqlAvancerCompteur(table, QStringLiteral("?")), {plancher, cle}); e.echec())
        return e;
    Recordset rs;
    if (Erreur e = base.ouvrirRequete(SqlLireCompteur(table), {cle}, rs, TypeRecordset::Snapshot); e.echec())
        return e;
    if (rs.finFichier()) return erreur(code::PasEnregistrementCourant);
    numero = rs.champ(0).entier();
    return {};
}

Erreur GarderMarque(const Base& base, const QString& cle, const QString& plancherSql) {
    QString table;
    if (Erreur e = preparer(base, cle, table); e.echec()) return e;
    return base.executer(SqlGarderMarque(table, plancherSql), {cle});
}

} // namespace db
