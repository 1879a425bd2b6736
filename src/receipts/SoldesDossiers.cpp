/*
 * Works out balances per patient file and answers them in an exchange file, and reads one patient
 * file number from a parameter file. EcrireSoldesDossiers removes the old answer, opens the base
 * and has TexteSoldesDossiers build the text. That one loads the amounts due in a single pass into
 * a hash, then walks the list and reads one overpayment per patient file. A database error travels
 * back up as db::Erreur, and the text built so far is then dropped for an ERR0999 line.
 */
#include "receipts/SoldesDossiers.h"

#include "common/EtatRequete.h"
#include "common/FichierBorne.h"
#include "common/FichiersEchange.h"
#include "common/FichiersRepertoires.h"
#include "common/MonnaieCourante.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/Recettes.h"
#include "receipts/TropPercus.h"

#include <QHash>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr std::int64_t kPlusGrandDossier = 99999;

// What each patient file's receipts still have due, each amount counted
// rounded to the cent.
db::Erreur lireRestesDus(const db::BasesOuvertes& bases, bool euros, QHash<QString, Montant>& restes) {
    const QString colonne = euros ? QStringLiteral("ResteDu_E") : QStringLiteral("ResteDu");
    db::Recordset rs;
    if (db::Erreur e = bases.BaseCompta.ouvrirRequete(
            QStringLiteral("SELECT Dossier, %1 FROM FSOINS WHERE %1 <> 0 ORDER BY Dossier ASC").arg(colonne),
            {}, rs, db::TypeRecordset::Snapshot);
        e.echec())
        return e;
    if (rs.premier().echec()) return {}; // no receipt has an amount due
    while (!rs.finFichier()) {
        // Rounding comes before the sum: two receipts of 10.004 give 20.00, while rounding their
        // sum would give 20.01. The key is the Dossier text as stored, so the later lookup needs
        // it to equal what FormatDossier returns.
        restes[rs.champ(0).texte()] += rs.champ(1).montant().arrondiCentime();
        if (db::Erreur e = rs.suivant(); e.echec()) return e;
    }
    return {};
}

} // namespace

db::Erreur TexteSoldesDossiers(const db::BasesOuvertes& bases, const EtatRequete& requete,
                               const QString& ListeDossiers, QString& texte) {
    const bool euros = MonnaieCourante(requete) != 0;
    const QString lettre = LibelleMonnaie(0, -1, requete);
    QHash<QString, Montant> restes;
    db::Erreur erreur = lireRestesDus(bases, euros, restes);
    // The success header is set even when the read above failed, so a caller must test the
    // returned error before using the text.
    texte = QStringLiteral("ERR0000 ") + kCrLf;
    // Commas on both sides make the search match whole numbers: after one patient file this holds
    // ",00012,", and neighbours share the comma between them.
    QString traites = QStringLiteral(",");
    QString liste = ListeDossiers;
    QString champ;
    while (erreur.ok() && ExtraireChamp(liste, champ, QStringLiteral(",")) >= 0) {
        const std::int64_t n = NumeroDossier(champ);
        // An entry that gives no positive number is skipped without a line or an error.
        if (n <= 0) continue;
        const QString numero = FormatDossier(n);
        if (traites.contains(u',' + numero + u',', Qt::CaseInsensitive)) continue;
        Montant tropPercu;
        erreur = LireTropPercuDossier(bases, numero, tropPercu, euros);
        // A patient file with no amount due is missing from the hash and counts as 0. An
        // overpayment of 10.00 with 23.50 due gives -13.50. After a failed read this line is still
        // added, but the loop then ends and the error is returned.
        texte += numero + u':' + FormatMontant2(tropPercu - restes.value(numero)) + u' ' + lettre + kCrLf;
        traites += numero + u',';
    }
    return erreur;
}

bool EcrireSoldesDossiers(EtatRecettes& recettes, db::BasesOuvertes& bases, const EtatRequete& requete,
                          dialogues::Dialogues& ihm, const QString& ListeDossiers, bool baseRequise) {
    const QString chemin = requete.RepEchange + QStringLiteral("B_SLD.REP");
    SupprimerFichier(chemin);
    // With nothing to list, success is answered without opening the base, unless the caller needs
    // the base proven open.
    if (ListeDossiers.isEmpty() && !baseRequise)
        return EcrireFichier(chemin, QStringLiteral("ERR0000 ") + kCrLf);
    OuvrirBasePaiements(recettes, bases, requete, ihm, false);
    if (!BaseComptaEstOuverte(recettes)) {
        EcrireFichier(chemin,
                      QStringLiteral("ERR0999 Problème d'ouverture de la base des paiements") + kCrLf);
        return false;
    }
    QString texte;
    const db::Erreur erreur = TexteSoldesDossiers(bases, requete, ListeDossiers, texte);
    // A balance missing a part would be a wrong balance answered as right.
    if (erreur.echec()) {
        ihm.message({QStringLiteral("Erreur %1\r\n%2").arg(erreur.numero).arg(erreur.description),
                     QStringLiteral("Lecture des montants dûs"), dialogues::Icone::Exclamation,
                     dialogues::Boutons::OK, 0});
        EcrireFichier(chemin, QStringLiteral("ERR0999 Anomalie DAO N° %1").arg(erreur.numero) + kCrLf);
        return false;
    }
    // Written whole at once: a failed write leaves no answer at all rather
    // than a success that misses balances.
    return EcrireFichier(chemin, texte);
}

bool LireParamsCompta(EtatRecettes& recettes, const QString& Chemin) {
    // Cleared first, so that each early return below leaves 0 and not the number of an earlier
    // call.
    recettes.NumDossierPatient = 0;
    const std::optional<QStringList> lues = LireLignesBornees(Chemin);
    if (!lues) return false;
    const QStringList& lignes = *lues;
    // Line 3 (the first two are not used); a missing line reads as empty.
    const QString ligne = lignes.size() > 2 ? lignes[2] : QString();
    const QString valeur = SansCommentaire(QString(ligne).replace(u'\t', u' ')).trimmed();
    // The lower bound is one above INT64_MIN because the negation below could not represent the
    // opposite of INT64_MIN.
    const std::int64_t numero = NombreEnTete(valeur).entierBorne(INT64_MIN + 1, INT64_MAX, Arrondi::DemiPair);
    const std::int64_t absolu = numero < 0 ? -numero : numero;
    // The sign is dropped, so -123 selects 123. This bound also guarantees that the cast to 32
    // bits loses nothing.
    if (absolu > kPlusGrandDossier) return false;
    recettes.NumDossierPatient = static_cast<std::int32_t>(absolu);
    return true;
}
