/*
 * Keeps the overpayment of each patient file in two currency columns, and the directory of paying
 * centres. LireTropPercuDossier does the reading and returns the error, while LireTropPercu adds
 * the checks on the base and the number and reduces the outcome to a bool. The writers pass the
 * result of each recordset step to an EtapesEcriture, whose ok() decides the return value at the
 * end. The receipts base must already be open, except for RemplirListeCentresPayeurs, which tries
 * to open it.
 */
#include "receipts/TropPercus.h"

#include "foundation/Monnaie.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/Recettes.h"

namespace {

const QString kDossiers = QStringLiteral("DOSSIERS");

QString colonne(bool euros) {
    return euros ? QStringLiteral("TropPercu_E") : QStringLiteral("TropPercu");
}

} // namespace

db::Erreur LireTropPercuDossier(const db::BasesOuvertes& bases, const QString& dossier, Montant& montant,
                                bool euros) {
    // Set first, so that a failed read or a missing row leaves 0 in the caller's variable.
    montant = Montant();
    db::Recordset rs;
    if (db::Erreur e = db::chercherParCle(bases.BaseCompta, kDossiers, {dossier}, rs); e.echec()) return e;
    // A missing row is a success with an amount of 0, not an error.
    if (rs.aucuneCorrespondance()) return {};
    db::Valeur v;
    if (db::Erreur e = rs.lire(colonne(euros), v); e.echec()) return e;
    // A negative stored amount reads as 0.
    montant = std::max(v.montant(), Montant());
    return {};
}

bool LireTropPercu(const EtatRecettes& recettes, const db::BasesOuvertes& bases, const QString& dossier,
                   Montant& montant, bool euros) {
    montant = Montant();
    if (dossier.trimmed().isEmpty() || !BaseComptaEstOuverte(recettes)) return false;
    return LireTropPercuDossier(bases, dossier, montant, euros).ok();
}

bool EnregistrerTropPercu(EtatRecettes& recettes, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                          bool ajouter, const QString& dossier, Montant montant, bool euros) {
    if (dossier.trimmed().isEmpty() || !BaseComptaEstOuverte(recettes)) return false;
    db::Recordset rs;
    if (const db::Erreur e = db::ouvrirSurCle(bases.BaseCompta, kDossiers, rs); e.echec()) {
        ihm.message({QStringLiteral("Erreur %1 pendant l'enregistrement du trop perçu.\r\n%2")
                         .arg(e.numero)
                         .arg(e.description),
                     QStringLiteral("Enregistrement du trop perçu"), dialogues::Icone::Critique,
                     dialogues::Boutons::OK, 0});
        return false;
    }
    EtapesEcriture etape;
    // The sign is dropped before anything is added, so -20.00 with `ajouter` on a stored 15.00
    // gives 35.00.
    Montant valeur = montant < Montant() ? -montant : montant;
    const bool existe = db::trouverCle(rs, {dossier});
    if (existe) {
        if (ajouter) {
            db::Valeur stocke;
            etape(rs.lire(colonne(euros), stocke));
            // The sum can be negative only if the stored amount is: -50.00 plus 20.00 gives
            // -30.00, kept as 0. Without a row there is nothing to add to, and the amount itself
            // is used.
            valeur = std::max(stocke.montant() + valeur, Montant());
        }
    }
    // Rounded before the conversion, so both columns derive from the same amount, and before the
    // test for zero, so 0.004 removes the row instead of storing a fraction of a cent.
    valeur = valeur.arrondiCentime();
    const Montant autre = ConvertirFrancEuro(valeur, euros ? 0 : 1);
    if (valeur.estNul()) {
        // No row stands for 0; a patient file without one keeps none.
        if (existe) etape(rs.supprimer());
    } else {
        // The row must be put in edit or add mode before its fields are set, and enregistrer comes
        // last to save them. The key is written for a new row only.
        etape(existe ? rs.modifier() : rs.ajouter());
        if (!existe) etape(rs.definir(QStringLiteral("Dossier"), dossier));
        etape(rs.definir(colonne(euros), valeur));
        etape(rs.definir(colonne(!euros), autre));
        etape.enregistrer(rs);
    }
    rs.fermer();
    AjouterDossierModifie(recettes, NumeroDossier(dossier));
    return etape.ok();
}

std::int32_t EnregistrerCentrePayeur(const EtatRecettes& recettes, db::BasesOuvertes& bases,
                                     const CentrePayeur& c) {
    if (!BaseComptaEstOuverte(recettes)) return 0;
    db::Recordset rs;
    if (bases.BaseCompta.ouvrirTable(QStringLiteral("CENTRES_PAYEURS"), rs).echec()) return 0;
    EtapesEcriture etape;
    etape(rs.ajouter());
    // Texts are cut to a fixed length before being stored; Notes alone is passed on whole.
    etape(rs.definir(QStringLiteral("Nom"), c.Nom.left(100)));
    etape(rs.definir(QStringLiteral("Adr1"), c.Adr1.left(50)));
    etape(rs.definir(QStringLiteral("Adr2"), c.Adr2.left(50)));
    etape(rs.definir(QStringLiteral("CP"), c.CP.left(5)));
    etape(rs.definir(QStringLiteral("Ville"), c.Ville.left(50)));
    etape(rs.definir(QStringLiteral("Tel"), c.Tel.left(20)));
    etape(rs.definir(QStringLiteral("Fax"), c.Fax.left(20)));
    etape(rs.definir(QStringLiteral("NumCTRE"), c.NumCTRE.left(50)));
    etape(rs.definir(QStringLiteral("Notes"), c.Notes));
    etape.enregistrer(rs);
    // The ID is read from the current row, so the recordset is first moved to the row just saved.
    // If that move fails, 0 is returned although the row has been saved.
    if (etape.ok()) etape(rs.allerA(rs.dernierModifie()));
    if (!etape.ok()) return 0;
    return static_cast<std::int32_t>(rs.champ(QStringLiteral("ID")).entier());
}

bool RemplirListeCentresPayeurs(EtatRecettes& recettes, db::BasesOuvertes& bases, const EtatRequete& requete,
                                dialogues::Dialogues& ihm, QStringList& liste) {
    OuvrirBasePaiements(recettes, bases, requete, ihm, true);
    if (!BaseComptaEstOuverte(recettes)) return false;
    db::Recordset rs;
    if (bases.BaseCompta
            .ouvrirRequete(QStringLiteral("SELECT CENTRES_PAYEURS.Nom FROM CENTRES_PAYEURS WHERE "
                                          "CENTRES_PAYEURS.Nom <> '' ORDER BY CENTRES_PAYEURS.Nom ASC;"),
                           {}, rs)
            .echec())
        return false;
    // Having no named centre gives the same false as a failed read.
    if (rs.premier().echec() || rs.finFichier()) return false;
    while (!rs.finFichier()) {
        // Names are not made distinct, so two centres with the same name appear twice. If a later
        // step fails, the names already added stay in the caller's list.
        liste << rs.champ(0).texte();
        if (rs.suivant().echec()) return false;
    }
    return true;
}
