/*
 * Converts the tariffs of the grouping base between francs and euros, in place, and records each
 * successful conversion. ConversionTarifs() first asks DerniereConversion() for the last recorded
 * currency and refuses to convert twice running to the same one. It then runs convertirTable() on
 * each entry of kTables and adds the record only if both passes succeed. No transaction is opened
 * or rolled back here, so a failure can come back with rows already updated.
 */
#include "settings/ConversionTarifs.h"

#include "common/ContexteExecution.h"
#include "foundation/Monnaie.h"
#include "platform/db/TableParCle.h"

#include <array>

namespace {

using dialogues::Icone;

// This title serves table access errors and the "already converted" message; kTitrePassage serves
// errors met on the rows.
const QString kTitreAcces = QStringLiteral("Conversion des tarifs");
const QString kTitrePassage = QStringLiteral("Conversion de tarifs");

// Names are held as UTF-8 and must be read with fromUtf8, since some field names carry an accent.
struct TableTarifs {
    const char* nom;
    std::array<const char*, 4> champs;
    const char* finPassage; // the end of the message after errors in the pass
};

// The base field is spelt "Secu" in one table and "Sécu" in the other.
const std::array<TableTarifs, 2> kTables = {{
    {"CODES ACTES", {"Montant_1", "Base Secu_1", "Montant_2", "Base Secu_2"}, "codes actes"},
    {"DEPASSEMENTS", {"Montant_1", "Base Sécu_1", "Montant_2", "Base Sécu_2"}, "dépassements"},
}};

// Does nothing when the table exists, so it can run before each record. The index is created only
// after the table, and the first error is returned.
db::Erreur creerTableConversions(const db::Base& groupe) {
    if (!groupe.nomReel(kTableConversionsTarifs).isEmpty()) return {};
    if (const db::Erreur e = groupe.executer(
            QStringLiteral("CREATE TABLE \"%1\" (\"IdConversion\" COUNTER NOT NULL, \"Monnaie\" SMALLINT, "
                           "\"DateConversion\" DATETIME)")
                .arg(kTableConversionsTarifs));
        e.echec())
        return e;
    return groupe.executer(
        QStringLiteral("CREATE UNIQUE INDEX \"%1.PrimaryKey\" ON \"%1\" (\"IdConversion\")")
            .arg(kTableConversionsTarifs));
}

// One table's pass, every row in key order; false after its message when
// the table could not be opened or a row could not be converted.
bool convertirTable(ContexteExecution& ctx, const TableTarifs& t, int monnaie) {
    const QString nom = QString::fromUtf8(t.nom);
    db::Recordset rs;
    if (const db::Erreur e = db::ouvrirSurCle(ctx.bases.BaseGroupe, nom, rs); e.echec()) {
        // The number is placed first, then the name and description in one arg() call, so a "%"
        // sequence inside the name is not taken for a placeholder.
        ctx.ihm().information(QStringLiteral("Erreur %1 lors de l'accès à la table '%2'\r\n%3")
                                  .arg(e.numero)
                                  .arg(nom, e.description),
                              kTitreAcces, Icone::Exclamation);
        return false;
    }
    bool erreur = false;
    db::Erreur e = rs.premier();
    for (; e.ok() && rs.courant(); e = rs.suivant()) {
        // r belongs to one row and e to the movement through the table: a row that fails is noted
        // and the pass goes on, while a failed move ends the loop.
        db::Erreur r = rs.modifier();
        for (const char* champ : t.champs) {
            if (r.echec()) break;
            const QString nomChamp = QString::fromUtf8(champ);
            db::Valeur v;
            r = rs.lire(nomChamp, v);
            // Null and zero amounts stay as they are. A failed read also comes through here and is
            // caught by the break at the top of the next turn, or by the tests after the loop.
            if (r.echec() || v.estNul() || v.montant().estNul()) continue;
            r = rs.definir(nomChamp, ConvertirFrancEuro(v.montant(), monnaie == 1 ? 1 : 0));
        }
        if (r.ok()) r = rs.miseAJour();
        if (r.echec()) {
            // Drops the pending edit, so a row is either written with all its fields or left
            // unchanged.
            rs.annulerMiseAJour();
            erreur = true;
        }
    }
    // A pass cut short by a failed move counts as an error too, even if every row reached was
    // converted.
    if (e.echec()) erreur = true;
    rs.fermer();
    if (erreur)
        ctx.ihm().information(QStringLiteral("Erreurs survenues pendant la conversion des tarifs ") +
                                  QString::fromUtf8(t.finPassage) + u'.',
                              kTitrePassage, Icone::Information);
    return !erreur;
}

} // namespace

// Gives nullopt alike for a missing table, a failed query and an empty table. The highest
// IdConversion is the latest record.
std::optional<ConversionEnregistree> DerniereConversion(const db::Base& groupe) {
    if (groupe.nomReel(kTableConversionsTarifs).isEmpty()) return std::nullopt;
    db::Recordset rs;
    if (groupe
            .ouvrirRequete(QStringLiteral("SELECT \"Monnaie\", \"DateConversion\" FROM \"%1\" ORDER BY "
                                          "\"IdConversion\" DESC LIMIT 1")
                               .arg(kTableConversionsTarifs),
                           {}, rs, db::TypeRecordset::Snapshot)
            .echec() ||
        !rs.courant())
        return std::nullopt;
    return ConversionEnregistree{rs.champ(0).entier() == 1 ? 1 : 0, rs.champ(1).date()};
}

IssueConversion ConversionTarifs(ContexteExecution& ctx, int monnaie) {
    // Brought to 0 or 1, as DerniereConversion() does with the stored value, so the two can be
    // compared.
    monnaie = monnaie == 1 ? 1 : 0;
    const db::Base& groupe = ctx.bases.BaseGroupe;
    // Only the latest record counts: after a conversion to euros (1), asking for 1 again is
    // refused but asking for francs (0) is accepted.
    if (const std::optional<ConversionEnregistree> d = DerniereConversion(groupe);
        d && d->Monnaie == monnaie) {
        ctx.ihm().information(
            QStringLiteral(
                "Les tarifs de la base de regroupement ont déjà été convertis en %1 le %2 à %3.\r\n"
                "Aucun tarif n'est converti de nouveau.")
                .arg(monnaie == 1 ? QStringLiteral("Euros") : QStringLiteral("Francs"),
                     d->DateConversion.toString(QStringLiteral("dd/MM/yyyy")),
                     d->DateConversion.toString(QStringLiteral("HH:mm"))),
            kTitreAcces, Icone::Information);
        return IssueConversion::DejaConvertis;
    }
    // The call stands to the left of && below, so the second table is converted even when the
    // first has failed.
    bool ok = true;
    // Both passes run, as each tells its own errors; one failure undoes both.
    for (const TableTarifs& t : kTables)
        ok = convertirTable(ctx, t, monnaie) && ok;
    if (!ok) return IssueConversion::Echec;
    db::Erreur e = creerTableConversions(groupe);
    db::Recordset rs;
    // Each step runs only if the previous ones succeeded, so e keeps the first error for the
    // message.
    if (e.ok()) e = db::ouvrirSurCle(groupe, kTableConversionsTarifs, rs);
    if (e.ok()) e = rs.ajouter();
    if (e.ok()) e = rs.definir(QStringLiteral("Monnaie"), monnaie);
    if (e.ok()) e = rs.definir(QStringLiteral("DateConversion"), ctx.horloge.maintenant());
    if (e.ok()) e = rs.miseAJour();
    rs.fermer();
    if (e.echec()) {
        ctx.ihm().information(QStringLiteral("Erreur %1 lors de l'accès à la table '%2'\r\n%3")
                                  .arg(e.numero)
                                  .arg(kTableConversionsTarifs, e.description),
                              kTitreAcces, Icone::Exclamation);
        return IssueConversion::Echec;
    }
    return IssueConversion::Convertis;
}
