/*
 * Builds the lines of the care-sheet lists. RechercheFSEPDT queries the database and passes each
 * row through TexteMontant and LigneFSE, so its lines are made of finished texts; AddLListeTLA
 * instead appends to the list held in the window state and keeps the matching counters in step.
 * Colours matter only in the second path, where they decide what is counted.
 */
#include "tla/ListesTLA.h"

#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "platform/db/Moteur.h"

namespace tla {

LigneListe LigneFSE(const QString& dateAAAAMMJJ, const QString& nom, const QString& matricule,
                    const QString& cotation, const QString& montant, const QString& numero) {
    return {
        {FormatDateAAAAMMJJ(dateAAAAMMJJ), nom, matricule, cotation, montant, numero, QStringLiteral("0")}};
}

QString TexteMontant(const db::Valeur& montant, const db::Valeur& monnaie) {
    // A sheet keeps the currency it was made in.
    const bool francs = !monnaie.estNul() && monnaie.texte().trimmed() == u"F";
    // A missing currency, or any text but "F", is shown in euros.
    return FormatMontantGroupe(montant.montant()) + (francs ? QStringLiteral(" F") : QStringLiteral(" €"));
}

Liste RechercheFSEPDT(const db::Base& groupe, int statut, const QString& numeroPS, const QString& noSerie) {
    QString sql = QStringLiteral(
        "SELECT FSE.\"Date facture\" AS DateFSE, FSE.\"Nom Beneficiaire\" AS Nom, FSE.\"Matricule Assure\" "
        "AS "
        "Matricule, FSE.Cotation AS Cotation, FSE.\"Montant Total\" AS Montant, FSE.Monnaie AS Monnaie, "
        "FACT_TLA.No_Facture AS NoFSE "
        "FROM FACT_TLA INNER JOIN FSE ON FACT_TLA.No_Facture = FSE.No_Facture "
        "WHERE FSE.StatutTLA = ? AND FACT_TLA.NumFacturation = ?");
    // Bound in the order of the question marks; the serial number must be appended last, like its
    // condition.
    QList<db::Valeur> parametres = {statut, numeroPS};
    // The sheets waiting for a reader are every reader's; the others belong
    // to the reader they were loaded into.
    if (statut != kStatutEnAttente) {
        sql += QStringLiteral(" AND FACT_TLA.NumSerieTLA = ?");
        parametres.append(noSerie);
    }
    // Added last because ORDER BY has to follow the whole WHERE clause.
    sql += QStringLiteral(" ORDER BY FACT_TLA.No_Facture");
    Liste liste;
    db::Recordset rs;
    // A failed query gives an empty list, just as no match does.
    if (groupe.ouvrirRequete(sql, parametres, rs, db::TypeRecordset::Snapshot).echec()) return liste;
    if (rs.premier().echec()) return liste;
    for (; rs.courant(); rs.suivant()) {
        const auto texte = [&rs](const char* nom) { return rs.champ(QString::fromLatin1(nom)).texte(); };
        liste.append(
            LigneFSE(texte("DateFSE"), texte("Nom"), texte("Matricule"), texte("Cotation"),
                     TexteMontant(rs.champ(QStringLiteral("Montant")), rs.champ(QStringLiteral("Monnaie"))),
                     texte("NoFSE")));
    }
    return liste;
}

void AddLListeTLA(EtatTLA& etat, const QString& dateAAAAMMJJ, const QString& nomPrenom,
                  const QString& numImmat, const QString& cotation, const QString& montant,
                  const QString& noFSE, Couleur couleur) {
    etat.fpListeFSE_TLA.append(
        {{FormatDateAAAAMMJJ(dateAAAAMMJJ), nomPrenom, numImmat, cotation, montant, noFSE}, couleur});
    // A line in another colour is listed but raises neither counter.
    if (couleur == kCouleurOK) ++etat.NB_FSE_TLA_OK;
    if (couleur == kCouleurErreur) ++etat.NB_FSE_TLA_Erreur;
}

} // namespace tla
