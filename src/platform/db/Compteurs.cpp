#include "platform/db/Compteurs.h"

namespace db {

Erreur NumeroSuivant(const Base& base, const QString& cle, std::int64_t plancher, std::int64_t& numero) {
    const QString table = QStringLiteral("\"%1\"").arg(kTableCompteurs);
    if (Erreur e = base.executer(kDefinitionCompteurs.arg(table)); e.echec()) return e;
    if (Erreur e = base.executer(
            QStringLiteral("INSERT OR IGNORE INTO %1 (cle, dernier) VALUES (?, 0)").arg(table), {cle});
        e.echec())
        return e;
    if (Erreur e = base.executer(
            QStringLiteral("UPDATE %1 SET dernier = MAX(dernier, ?) + 1 WHERE cle = ?").arg(table),
            {plancher, cle});
        e.echec())
        return e;
    Recordset rs;
    if (Erreur e = base.ouvrirRequete(QStringLiteral("SELECT dernier FROM %1 WHERE cle = ?").arg(table),
                                      {cle}, rs, TypeRecordset::Snapshot);
        e.echec())
        return e;
    if (rs.finFichier()) return erreur(code::PasEnregistrementCourant);
    numero = rs.champ(0).entier();
    return {};
}

} // namespace db
