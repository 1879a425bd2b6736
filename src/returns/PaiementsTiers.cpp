/*
 * Builds the SQL text, the bound values, the headers and the cell texts of a list of payments over
 * a period, and launches its printed version. The query holds two placeholders that the value list
 * fills in the same order, so those two functions work as a pair, and headers match cells by
 * position alone. The printed list does not reuse that query: it needs a saved query with a fixed
 * text to be ready first, then passes the period and the state as report parameters.
 */
#include "returns/PaiementsTiers.h"

#include "common/ContexteExecution.h"
#include "common/Parametres.h"
#include "foundation/Nombres.h"
#include "platform/db/Moteur.h"
#include "printing/Impressions.h"
#include "printing/TravauxImpression.h"
#include "returns/BordereauRSP.h"

namespace retours {

QString RequetePaiements(const RecherchePaiements& r) {
    QString sql = QStringLiteral("SELECT * FROM PAIEMENTS WHERE (\"Date comptable\" BETWEEN ? AND ?) ");
    if (r.gestionRecettes) {
        // Tous adds no condition. A null NonAffecte satisfies neither comparison, so such a row is
        // listed only when no state filter applies.
        if (r.etat == EtatPaiements::Traites) sql += QStringLiteral("AND NonAffecte = 0 ");
        if (r.etat == EtatPaiements::NonTraites) sql += QStringLiteral("AND NonAffecte <> 0 ");
    }
    return sql + QStringLiteral("ORDER BY \"Date comptable\" DESC, Lot, Facture");
}

QList<db::Valeur> ValeursRequetePaiements(const RecherchePaiements& r) {
    // The start must come first to match the BETWEEN; a start later than the end selects no row.
    return {db::Valeur(r.debut), db::Valeur(r.fin)};
}

QStringList EntetesPaiements() {
    return {QStringLiteral("Lot"),
            QStringLiteral("Date du Lot"),
            QStringLiteral("N° Facture"),
            QStringLiteral("Emetteur"),
            QStringLiteral("Destinataire"),
            QStringLiteral("No Assuré"),
            QStringLiteral("Date Naiss."),
            QStringLiteral("Nom Prénom Bénéficiaire"),
            QStringLiteral("Date comptable"),
            QStringLiteral("Montant Payé"),
            QStringLiteral("Reliquat"),
            QStringLiteral("Nat Assurance"),
            QStringLiteral("N° lien d'archivage"),
            QStringLiteral("Affect"),
            QStringLiteral("ID")};
}

QString MontantPaiementTexte(const db::Valeur& montant, const QString& monnaie) {
    const QString lettre = monnaie.trimmed().isEmpty() ? QStringLiteral("F") : monnaie.trimmed().toUpper();
    return FormatMontantGroupe(montant.montant()) + u' ' + lettre;
}

QStringList CellulesPaiement(const db::Recordset& rs) {
    // The names are decoded as UTF-8 because some columns, such as "N° assuré", are not plain
    // ASCII.
    const auto texte = [&rs](const char* nom) { return rs.champ(QString::fromUtf8(nom)).texte(); };
    const QString monnaie = texte("Monnaie");
    const db::Valeur comptable = rs.champ(QStringLiteral("Date comptable"));
    const db::Valeur nonAffecte = rs.champ(QStringLiteral("NonAffecte"));
    const db::Valeur id = rs.champ(QStringLiteral("IdRSP"));
    // The order must follow EntetesPaiements, and "Affect" must stay at index 13 (kColonneAffect).
    // A null or zero NonAffecte gives "O", another value "N"; a null IdRSP gives "0".
    return {texte("Lot"),
            texte("DateLot"),
            texte("Facture"),
            texte("Emetteur"),
            texte("Destinataire"),
            texte("N° assuré"),
            texte("DateNaissanceBenef"),
            texte("NomPrenom"),
            comptable.estNul() ? QString() : comptable.date().date().toString(QStringLiteral("dd/MM/yyyy")),
            MontantPaiementTexte(rs.champ(QStringLiteral("Montant paiement")), monnaie),
            MontantPaiementTexte(rs.champ(QStringLiteral("Reliquat")), monnaie),
            LibelleNatureAssurance(texte("NatureAssurance")),
            texte("Lien Archivage"),
            !nonAffecte.estNul() && nonAffecte.entier() != 0 ? QStringLiteral("N") : QStringLiteral("O"),
            id.estNul() ? QStringLiteral("0") : id.texte()};
}

bool ImprimerListePaiements(ContexteExecution& ctx, const RecherchePaiements& r) {
    // One fixed text: two workstations printing at once each get their own period.
    if (!RequeteEtatPrete(ctx.ihm(), ctx.bases.BaseGroupe, kRequeteRSP, kTexteRequeteRSP,
                          QStringLiteral("Impression")))
        return false;
    ParametresEtat parametres{{QStringLiteral("DateDebut"), db::Valeur(r.debut)},
                              {QStringLiteral("DateFin"), db::Valeur(r.fin)}};
    // The parameter's name carries the state: both names go with the value 0, and at most one of
    // them is added.
    if (r.gestionRecettes && r.etat == EtatPaiements::Traites)
        parametres.append({QStringLiteral("Traites"), db::Valeur(0)});
    if (r.gestionRecettes && r.etat == EtatPaiements::NonTraites)
        parametres.append({QStringLiteral("NonTraites"), db::Valeur(0)});
    QString destination = parametres::LireParametre(ctx.bases, CodeParametre::ImprimanteListes);
    QString repEtats = ctx.requete.RepApplication;
    QString repBase = ctx.requete.RepBaseGroupe;
    return ImprimerEtat(ServicesImpressionDe(ctx), kEtatListeRSP, destination, repEtats, repBase, parametres);
}

} // namespace retours
