/*
 * Deletes, totals and lists the payments that share a group, through one common visit of PAIEMENTS
 * along its group index. The visit finds the first row and hands the rows one by one to a
 * callback, which reads its row and then moves the recordset on. Deletion first looks the payment
 * up by its key to learn its group, and validates its transaction only once the last row is gone.
 * The two readers open no transaction.
 */
#include "receipts/GroupesPaiements.h"

#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/Paiements.h"

#include <functional>

namespace {

const QString kTable = QStringLiteral("PAIEMENTS");
const QString kIndexGroupe = QStringLiteral("IndexGroupe");
const QString kChampGroupe = QStringLiteral("IdGroupePmt");

QString colonneMontant(bool euros) {
    return euros ? QStringLiteral("Montant_E") : QStringLiteral("Montant");
}

// Visits the group's rows in index order, from the first; false when the
// table or its index cannot be used or a step of the visit fails. The
// visitor moves on itself (a deletion moves the recordset too).
bool parcourirGroupe(const db::Base& base, std::int32_t groupe, db::Recordset& rs,
                     const std::function<db::Erreur(db::Recordset&)>& visiter) {
    if (base.ouvrirTable(kTable, rs).echec() || rs.definirIndex(kIndexGroupe).echec()) return false;
    if (rs.chercher(QStringLiteral("="), {groupe}).echec()) return false;
    // A group without rows counts as a completed visit, so callers end with a zero total or an
    // empty list, not with a failure.
    if (rs.aucuneCorrespondance()) return true;
    // Rows of one group are neighbours in this index, so the first row with another IdGroupePmt
    // ends the group.
    while (!rs.finFichier() && rs.champ(kChampGroupe).entier() == groupe)
        if (visiter(rs).echec()) return false;
    return true;
}

} // namespace

std::optional<Montant> SupprimerPaiementGroupe(EtatRecettes& recettes, db::BasesOuvertes& bases,
                                               std::int32_t IdEnreg, bool groupeEntier, bool euros) {
    if (!BaseComptaEstOuverte(recettes)) return std::nullopt;
    TransactionRecettes transaction(bases);
    if (!transaction.commencee() || GarderIndexVorna(bases).echec()) return std::nullopt;
    db::Recordset rs;
    if (db::chercherParCle(bases.BaseCompta, kTable, {IdEnreg}, rs).echec() || rs.aucuneCorrespondance())
        return std::nullopt;
    // A payment in no group holds 0 here, so it takes the single deletion even when the whole
    // group was asked for.
    const std::int64_t groupe = groupeEntier ? rs.champ(kChampGroupe).entier() : 0;
    Montant total;
    if (groupe == 0) {
        // The amount is read before the deletion, while the row can still be read.
        total = rs.champ(colonneMontant(euros)).montant().arrondiCentime();
        if (rs.supprimer().echec()) return std::nullopt;
    } else {
        rs.fermer();
        const bool ok =
            parcourirGroupe(bases.BaseCompta, static_cast<std::int32_t>(groupe), rs, [&](db::Recordset& r) {
                // Rounding comes before adding, so the total matches the amounts one by one:
                // 10.004 twice gives 20.00, where rounding the sum 20.008 would give 20.01.
                total += r.champ(colonneMontant(euros)).montant().arrondiCentime();
                if (db::Erreur e = r.supprimer(); e.echec()) return e;
                return r.suivant();
            });
        if (!ok) return std::nullopt;
    }
    rs.fermer();
    if (transaction.valider().echec()) return std::nullopt;
    return total;
}

Montant TotalGroupePaiements(const db::BasesOuvertes& bases, std::int32_t IdGroupePmt, bool euros) {
    // 0 marks payments without a group; visiting it would add up unrelated payments.
    if (IdGroupePmt == 0) return {};
    Montant total;
    db::Recordset rs;
    parcourirGroupe(bases.BaseCompta, IdGroupePmt, rs, [&](db::Recordset& r) {
        total += r.champ(colonneMontant(euros)).montant();
        return r.suivant();
    });
    return total;
}

QString ListePaiementsGroupe(const EtatRecettes& recettes, const db::BasesOuvertes& bases,
                             std::int32_t IdGroupePmt) {
    if (IdGroupePmt == 0 || !BaseComptaEstOuverte(recettes)) return {};
    QString liste;
    db::Recordset rs;
    parcourirGroupe(bases.BaseCompta, IdGroupePmt, rs, [&](db::Recordset& r) {
        const QString cle = QString::number(r.champ(QStringLiteral("IdEnreg")).entier()) + u',';
        // The head goes in front wherever the index puts it: rows met as 9, 12, 15 in group 12
        // give "12,9,15,".
        if (r.champ(QStringLiteral("IdEnreg")).entier() == IdGroupePmt)
            liste.prepend(cle);
        else
            liste.append(cle);
        return r.suivant();
    });
    return liste;
}
