/*
 * Turns a discipline number into a family code, then uses that code to look tariff zones up in the
 * Code_zone_tarifaire table of BaseDico. Both lookups depend on FamillePS and give up without a
 * query when the family is empty. One builds the label of a single zone, the other appends the
 * ordered zones of a family and conventional code to a list. A query that fails shows a warning
 * box and then returns what an absent zone returns, so the value alone does not tell a caller
 * which happened.
 */
#include "common/ZonesTarifaires.h"

#include "common/EtatRequete.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"

namespace {

const QString kTitreZones = QStringLiteral("Lecture de la table des zones tarifiaires");

void AvertirErreurZones(dialogues::Dialogues& ihm, const db::Erreur& e) {
    ihm.information(QStringLiteral("Erreur %1\r\n%2").arg(e.numero).arg(e.description), kTitreZones,
                    dialogues::Icone::Exclamation);
}

// The code is compared as a number, not as text.
bool EstZoneNonSignificative(const QString& zone) {
    return ConvertirEnNombre(zone).vaut(99);
}

} // namespace

// Only 50 has no family. A number not listed here, 0 included, falls to the default and gets PR1,
// so a new discipline needs its own case if it belongs elsewhere.
QString FamillePS(std::int32_t specialite) {
    switch (specialite) {
    case 19:
        return QStringLiteral("PR2");
    case 21:
        return QStringLiteral("PR3");
    case 24:
        return QStringLiteral("AM1");
    case 26:
    case 27:
    case 28:
    case 29:
        return QStringLiteral("AM2");
    case 30:
    case 39:
    case 40:
        return QStringLiteral("LA1");
    case 38:
        return QStringLiteral("LA2");
    case 50:
        return {};
    default:
        return QStringLiteral("PR1");
    }
}

// The codes come from cards and from typed fields: they are bound as
// parameters, never pasted into the query text.
QString LibelleZoneTarifaire(const EtatRequete& requete, const db::BasesOuvertes& bases,
                             dialogues::Dialogues& ihm, const QString& zone, const QString& codeConventionnel,
                             bool zoneSeule) {
    return LibelleZoneTarifaire(bases, ihm, requete.SpecialitePS, zone, codeConventionnel, zoneSeule);
}

QString LibelleZoneTarifaire(const db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                             std::int32_t specialite, const QString& zone, const QString& codeConventionnel,
                             bool zoneSeule) {
    // Tested before the family, so zone 99 gets its fixed text even for discipline 50, and the
    // dictionary is not read.
    if (EstZoneNonSignificative(zone)) return QStringLiteral("Valeur non significative");
    const QString famille = FamillePS(specialite);
    if (famille.isEmpty()) return {};
    db::Recordset rs;
    const db::Erreur e = bases.BaseDico.ouvrirRequete(
        QStringLiteral("SELECT * FROM Code_zone_tarifaire WHERE [FamillePS] = ? AND [CodeConv] = ? "
                       "AND [CodeZT] = ?;"),
        {famille, codeConventionnel, zone}, rs);
    if (e.echec()) {
        AvertirErreurZones(ihm, e);
        return {};
    }
    // A query that succeeds but finds no row gives an empty label without a warning box.
    if (rs.premier().echec() || !rs.courant()) return {};
    const QString lettre = rs.champ(QStringLiteral("Zone")).texte();
    if (zoneSeule) return lettre;
    return QStringLiteral("Zone ") + lettre + QStringLiteral(": ") +
           rs.champ(QStringLiteral("Libelle")).texte();
}

// Rows are added after whatever the list already holds; a caller that wants only these zones
// passes an empty list.
bool ChargeListeZonesTarifaires(const db::BasesOuvertes& bases, dialogues::Dialogues& ihm, QStringList& liste,
                                const QString& codeConventionnel, std::int32_t specialite) {
    const QString famille = FamillePS(specialite);
    if (famille.isEmpty()) return false;
    db::Recordset rs;
    const db::Erreur e = bases.BaseDico.ouvrirRequete(
        QStringLiteral("SELECT * FROM Code_zone_tarifaire WHERE [FamillePS] = ? AND [CodeConv] = ? "
                       "ORDER BY [OrdreAff];"),
        {famille, codeConventionnel}, rs);
    if (e.echec()) {
        AvertirErreurZones(ihm, e);
        return false;
    }
    bool lignes = false;
    for (db::Erreur m = rs.premier(); m.ok() && rs.courant(); m = rs.suivant()) {
        // With CodeZT 1, Zone A and Libelle Centre, the row is 1, a tab, then "Zone A: Centre".
        liste << rs.champ(QStringLiteral("CodeZT")).texte() + QStringLiteral("\tZone ") +
                     rs.champ(QStringLiteral("Zone")).texte() + QStringLiteral(": ") +
                     rs.champ(QStringLiteral("Libelle")).texte();
        lignes = true;
    }
    return lignes;
}
