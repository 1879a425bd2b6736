/*
 * Finds care sheets by date through the DateFSE index of the FSE table. The recordset must be
 * opened here first: both searches seek on that index, and they return an empty result when it is
 * closed or the date is invalid. Each search starts with its own seek, so neither depends on the
 * row the other left current.
 */
#include "dashboard/RechercheParDate.h"

#include "foundation/Dates.h"
#include "platform/db/Moteur.h"

namespace tableau {

bool OuvrirFSEParDate(const db::Base& groupe, db::Recordset& rs, int& numero, QString& description) {
    db::Erreur e = groupe.ouvrirTable(QStringLiteral("FSE"), rs);
    if (e.ok()) e = rs.definirIndex(QStringLiteral("DateFSE"));
    numero = e.numero;
    description = e.description;
    if (e.echec()) rs.fermer();
    return e.ok();
}

QList<Dossier> DossiersDuJour(db::Recordset& rs, const QDate& date) {
    QList<Dossier> dossiers;
    if (!rs.ouvert() || !date.isValid()) return dossiers;
    const QString cle = FormatAAAAMMJJ(date);
    if (rs.chercher(QStringLiteral("="), {cle}).echec() || rs.aucuneCorrespondance()) return dossiers;
    // The walk follows the index from the row found, so the first row with another date ends the
    // day.
    for (; rs.courant(); rs.suivant()) {
        const QString d = rs.champ(QStringLiteral("Date facture")).texte();
        if (d != cle) break;
        dossiers.append({d, FormatDateAAAAMMJJ(d), rs.champ(QStringLiteral("NoInterne")).texte(),
                         rs.champ(QStringLiteral("Nom Beneficiaire")).texte()});
    }
    return dossiers;
}

QDate RechercherDateVoisine(db::Recordset& rs, const QDate& date, int direction) {
    if (!rs.ouvert() || !date.isValid()) return {};
    const QString cle = FormatAAAAMMJJ(date);
    // Stored dates are YYYYMMDD, so text order is date order: from 20240131, ">" reaches 20240201
    // before 20240315.
    if (rs.chercher(direction == 1 ? QStringLiteral(">") : QStringLiteral("<"), {cle}).echec() ||
        rs.aucuneCorrespondance() || !rs.courant())
        return {};
    return LireDateAuFormat(rs.champ(QStringLiteral("Date facture")).texte(), FormatDate::AAAAMMJJ);
}

QStringList ReponseDossier(const QString& dateRecherche, const QString& dossier) {
    return {QStringLiteral("ERR0000"), dateRecherche, dossier};
}

} // namespace tableau
