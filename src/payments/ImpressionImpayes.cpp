#include "payments/ImpressionImpayes.h"

#include "platform/db/BasesOuvertes.h"
#include "printing/TravauxImpression.h"
#include "receipts/TablesEdition.h"

QString ClauseTriImpayes(std::int16_t colonne, std::int16_t sens, bool euros) {
    QString clause;
    switch (colonne) {
    case 1:
        clause = QStringLiteral("Cotation %1, DateFS %1");
        break;
    case 2:
        clause = QStringLiteral("Nom %1, Prenom %1, DateFS %1");
        break;
    case 3:
        clause =
            euros ? QStringLiteral("Honoraires_E %1, DateFS %1") : QStringLiteral("Honoraires %1, DateFS %1");
        break;
    case 4:
        clause = euros ? QStringLiteral("ResteDu_E %1, DateFS %1") : QStringLiteral("ResteDu %1, DateFS %1");
        break;
    case 9:
        clause = QStringLiteral("PayeurParDefaut %1, DateFS %1");
        break;
    default:
        clause = QStringLiteral("DateFS %1");
        break;
    }
    return clause.replace(QStringLiteral("%1"), sens == 0 ? QStringLiteral("ASC") : QStringLiteral("DESC"));
}

QString LibelleSelectionImpayes(std::int32_t nombre, bool deuxListes) {
    return QStringLiteral("Les %1 éléments sélectionnés dans ").arg(nombre) +
           (deuxListes ? QStringLiteral("les listes") : QStringLiteral("la liste"));
}

db::Erreur PreparerListeImpayes(EtatRecettes& recettes, db::BasesOuvertes& bases,
                                const QList<std::int32_t>& ids, std::int16_t colonne, std::int16_t sens,
                                bool euros) {
    {
        RemplissageEdition table(recettes, bases, QStringLiteral("TMP_FS"));
        if (table.erreur().echec()) return table.erreur();
        for (const std::int32_t id : ids) {
            if (id == 0) continue;
            db::Recordset rs;
            if (const db::Erreur e =
                    bases.BaseCompta.ouvrirRequete(QStringLiteral("SELECT * FROM FSOINS WHERE ID = ?"), {id},
                                                   rs, db::TypeRecordset::Snapshot);
                e.echec())
                return e;
            rs.premier();
            if (rs.courant() && !table.copier(rs)) return table.erreur();
        }
        if (const db::Erreur e = table.terminer(); e.echec()) return e;
    }
    // The sort is the window's, its clause made of fixed field names only.
    // The patient as the list shows it: a series' label, cut over the two
    // name fields, joined back whole.
    const QString sql =
        QStringLiteral("SELECT *, CASE WHEN RangGem = 99 THEN IFNULL(Nom, '') || IFNULL(Prenom, '') ELSE "
                       "IFNULL(Nom, '') || ' ' || IFNULL(Prenom, '') END AS Patient FROM TMP_FS ORDER BY ") +
        ClauseTriImpayes(colonne, sens, euros) + u';';
    // Replaced in one transaction: another workstation never finds the
    // query missing, and a replacement that failed leaves the old one whole
    // and stops the print.
    db::Erreur e = bases.espace.commencerTransactionEcriture({&bases.BaseCompta});
    if (e.echec()) return e;
    e = AssurerRequete(bases.BaseCompta, kRequeteListeImpayes, sql);
    if (e.ok()) e = bases.espace.validerTransaction(true);
    if (e.echec()) bases.espace.annulerTransaction();
    return e;
}
