/*
 * Reads the whole prescribers' table in key order into tab-separated lines.
 */
#include "reference/Prescripteurs.h"

#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"

QStringList RemplirListePrescripteurs(const db::Base& groupe) {
    QStringList lignes;
    db::Recordset rs;
    if (db::ouvrirSurCle(groupe, QStringLiteral("PRESCRIPTEUR"), rs).echec()) return lignes;
    // A Null field gives an empty text, so each line keeps its two tabs and its columns stay in
    // place.
    const auto texte = [&rs](const char* champ) {
        const db::Valeur v = rs.champ(QString::fromLatin1(champ));
        return v.estNul() ? QString() : v.texte();
    };
    for (rs.premier(); !rs.finFichier(); rs.suivant())
        lignes << texte("NomMedecin") + u'\t' + texte("NoIdentif") + u'\t' + texte("Specialite");
    return lignes;
}
