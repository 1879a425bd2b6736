/*
 * Looks up the rate field of a coverage code in the dictionary, splits it into rate and exemption
 * code, and formats such a pair as an answer line; a failed lookup or an absent row yields empty
 * members, which that line then shows as "XXX" and "0".
 */
#include "cards/TauxCouvertureCarte.h"

#include "cards/LibellesSSV.h"
#include "cards/NombresCarte.h"
#include "foundation/Nombres.h"
#include "platform/db/TableParCle.h"

TauxCouverture TauxRemboursementTable8(const db::Base& dico, const QString& codeCouverture,
                                       const QString& categoriePS, bool ald) {
    TauxCouverture r;
    const QString table = categoriePS == u"AM" ? QStringLiteral("Table_8_2") : QStringLiteral("Table_8_1");
    std::optional<QList<db::Valeur>> ligne;
    if (db::lireLigneParCle(dico, table, {codeCouverture.right(4)},
                            {QStringLiteral("TauxStd"), QStringLiteral("TauxAld")}, ligne)
            .echec() ||
        !ligne)
        return r;
    QString champ = (*ligne)[0].texte().trimmed();
    if (ald && !(*ligne)[1].texte().trimmed().isEmpty()) champ = (*ligne)[1].texte().trimmed();
    // A field "65 4" is cut at its first blank: the rate "65" is stored as "065" and the code is
    // "4".
    const QString taux = champ.section(u' ', 0, 0);
    r.codeExoneration = champ.section(u' ', 1).trimmed();
    if (LireEntier(taux)) r.taux = FormatZeros(taux, 3);
    return r;
}

QString LigneTauxReponse(const db::Base& dico, const TauxCouverture& t) {
    QString taux = t.taux.isEmpty() ? QStringLiteral("XXX") : t.taux;
    if (taux.size() < 3) taux = FormatZeros(taux, 3);
    const QString exo = t.codeExoneration.isEmpty() ? QStringLiteral("0") : t.codeExoneration;
    return taux + u',' + exo + QStringLiteral(" ; ") + LibelleCodeSSV(dico, QStringLiteral("CJE"), exo);
}
