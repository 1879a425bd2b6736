/*
 * Keeps the receipts table FSOINS: a pending record becomes a row, whose key then serves to add
 * acts, change the amount due, read the row back or delete it with all that hangs on it. Creating
 * a receipt, changing its amount due and deleting it also note its patient file in the list held
 * by EtatRecettes, which grows until ViderDossiersModifies empties it. The steps of a write are
 * gathered in one error state, so that a row is saved, or a deletion committed, only when each
 * step before it went well.
 */
#include "receipts/Recettes.h"

#include "common/IssueIncertaineHote.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "printing/TableEditionFSE.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/Paiements.h"

namespace {

const QString kTable = QStringLiteral("FSOINS");

// The receipt's row on its key; false when it cannot be read or is missing.
bool trouverRecette(const db::BasesOuvertes& bases, std::int32_t id, db::Recordset& rs) {
    // A search that finds no row is no error, so both answers are tested before the caller may
    // read a field.
    return db::chercherParCle(bases.BaseCompta, kTable, {id}, rs).ok() && !rs.aucuneCorrespondance();
}

} // namespace

QString FormatDossier(std::int64_t numero) {
    // The sign is put on after the padding, so -12 gives "-00012"; a number longer than five
    // digits is kept whole, 123456 staying "123456".
    const QString chiffres = QString::number(numero < 0 ? -numero : numero).rightJustified(5, u'0');
    return numero < 0 ? u'-' + chiffres : chiffres;
}

// The other operations pass a stored file text through here before noting it, so "12" and "00012"
// end up as the same entry of the list.
std::int64_t NumeroDossier(const QString& dossier) {
    return ValEntier(dossier);
}

std::int32_t EnregistrerRecetteFS(EtatRecettes& recettes, db::BasesOuvertes& bases,
                                  const QString& MonnaieSaisie, const QString& PayeurParDefaut) {
    if (!BaseComptaEstOuverte(recettes)) return 0;
    FeuilleSoinsPaiement& f = recettes.feuilleSoinsPaiement;
    // Gathers the result of each step below; the save and the returned key both depend on it, so
    // no step needs a test of its own.
    EtapesEcriture etapes;
    db::Recordset rs;
    etapes(bases.BaseCompta.ouvrirTable(kTable, rs));
    etapes(rs.ajouter());
    // A receipt without a patient file is stored under "00000". Its number is 0, which
    // AjouterDossierModifie ignores, so it adds nothing to the list of changed files.
    etapes(rs.definir(QStringLiteral("Dossier"),
                      f.Dossier.isEmpty() ? QStringLiteral("00000") : f.Dossier.left(10)));
    etapes(rs.definir(QStringLiteral("DateFS"), ValeurDate(f.DateFS)));
    etapes(rs.definir(QStringLiteral("Cotation"), f.Cotation.left(100)));
    etapes(rs.definir(QStringLiteral("NumFSE"), f.NumFSE.left(10)));
    etapes(rs.definir(QStringLiteral("Nom"), f.Nom.left(30)));
    etapes(rs.definir(QStringLiteral("Prenom"), f.Prenom.left(30)));
    etapes(rs.definir(QStringLiteral("DateNaiss"), f.DateNaiss.left(10)));
    etapes(rs.definir(QStringLiteral("RangGem"), f.RangGem));
    etapes(rs.definir(QStringLiteral("NumSS"), f.NumSS.left(15)));
    etapes(rs.definir(QStringLiteral("InfosSupp"), f.InfosSupp));
    etapes(rs.definir(QStringLiteral("HorsConvention"), f.HorsConvention));
    const bool euro = EstMontantEuro(MonnaieSaisie) != 0;
    etapes(rs.definir(QStringLiteral("Monnaie"), euro ? QStringLiteral("E") : QStringLiteral("F")));
    // The direction given to ConvertirFrancEuro: 0 turns Euros into Francs, 1 Francs into Euros.
    // Columns ending in "_E" hold Euros, those without a suffix Francs. For an entry in Euros, the
    // fees go as typed to Honoraires_E and converted to Honoraires.
    const std::int16_t versAutre = euro ? 0 : 1;
    const QString suffixeSaisi = euro ? QStringLiteral("_E") : QString();
    const QString suffixeAutre = euro ? QString() : QStringLiteral("_E");
    etapes(rs.definir(QStringLiteral("Honoraires") + suffixeSaisi, f.Honoraires));
    etapes(rs.definir(QStringLiteral("ResteDu") + suffixeSaisi, f.ResteDu));
    etapes(
        rs.definir(QStringLiteral("Honoraires") + suffixeAutre, ConvertirFrancEuro(f.Honoraires, versAutre)));
    etapes(rs.definir(QStringLiteral("ResteDu") + suffixeAutre, ConvertirFrancEuro(f.ResteDu, versAutre)));
    if (!PayeurParDefaut.isEmpty()) etapes(rs.definir(QStringLiteral("PayeurParDefaut"), PayeurParDefaut));
    // The insured's details are written only when the pending record is flagged as carrying them.
    // The flag is cleared once used, so that the next receipt does not take over these details
    // unless it is set again.
    if (f.ComplementAssure != 0) {
        etapes(rs.definir(QStringLiteral("NomAssure"), f.NomAssure.left(60)));
        etapes(rs.definir(QStringLiteral("CMU_Compl"), f.CMU_Compl));
        etapes(rs.definir(QStringLiteral("Mutuelle"), f.Mutuelle.left(10)));
        etapes(rs.definir(QStringLiteral("CoordCaisse"), f.CoordCaisse.left(9)));
        etapes(rs.definir(QStringLiteral("GrpInfos"), f.GrpInfos));
        f.ComplementAssure = 0;
    }
    std::int32_t id = 0;
    etapes.enregistrer(rs);
    if (etapes.ok()) {
        // The key is given by the base, so the recordset must first be moved to the row just saved
        // before ID can be read. If that move fails, the answer is 0.
        etapes(rs.allerA(rs.dernierModifie()));
        id = static_cast<std::int32_t>(rs.champ(QStringLiteral("ID")).entier());
    }
    rs.fermer();
    AjouterDossierModifie(recettes, NumeroDossier(f.Dossier));
    return etapes.ok() ? id : 0;
}

bool EnregistrerFSoinsActe(EtatRecettes& recettes, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                           const QString& ID_FACTURE, std::int32_t ID_FSOINS, const QString& CODE_ACTE,
                           Taux COEFF_ACTE, const QString& DATE_EXEC, Montant MONTANT_ACTE) {
    // Before any opening was tried nothing can be written, and saying so is
    // the caller's: every other operation answers its failure as silently.
    if (recettes.BaseComptaOuverte == 0) return false;
    db::Recordset rs;
    db::Erreur e = bases.BaseCompta.ouvrirTable(QStringLiteral("FSOINS_ACTES"), rs);
    // Keeps the first error only. With the test before each step, no later step runs after a
    // failure, and the box tells the error that stopped the work.
    const auto etape = [&e](const db::Erreur& suivante) {
        if (e.ok()) e = suivante;
    };
    if (e.ok()) etape(rs.ajouter());
    if (e.ok()) etape(rs.definir(QStringLiteral("ID_FSOINS"), ID_FSOINS));
    if (e.ok()) etape(rs.definir(QStringLiteral("ID_FACTURE"), ID_FACTURE));
    if (e.ok()) etape(rs.definir(QStringLiteral("CODE_ACTE"), CODE_ACTE));
    if (e.ok()) etape(rs.definir(QStringLiteral("DATE_EXEC"), DATE_EXEC));
    if (e.ok()) etape(rs.definir(QStringLiteral("COEFF_ACTE"), COEFF_ACTE));
    if (e.ok()) etape(rs.definir(QStringLiteral("MONTANT_ACTE"), MONTANT_ACTE));
    if (e.ok()) etape(rs.miseAJour());
    if (e.echec()) {
        rs.annulerMiseAJour();
        ihm.message({QStringLiteral("Une erreur s'est produite : %1\r\n%2").arg(e.numero).arg(e.description),
                     QStringLiteral("EnregistrerFSoinsActe"), dialogues::Icone::Critique,
                     dialogues::Boutons::OK, 0});
    }
    rs.fermer();
    return e.ok();
}

bool MajResteDu(EtatRecettes& recettes, db::BasesOuvertes& bases, bool Ajouter, std::int32_t IdFSoins,
                Montant montant, bool Euros) {
    if (!BaseComptaEstOuverte(recettes)) return false;
    db::Recordset rs;
    if (db::chercherParCle(bases.BaseCompta, kTable, {IdFSoins}, rs).echec()) return false;
    if (rs.aucuneCorrespondance()) return true;
    EtapesEcriture etapes;
    etapes(rs.modifier());
    // Read while the row is still open: the file is noted as changed after the recordset is
    // closed.
    const QString dossier = rs.champ(QStringLiteral("Dossier")).texte();
    // The caller's currency chooses the column that is read and changed, whatever the receipt's
    // own Monnaie says; the other column is then recomputed from the result.
    const QString saisi = Euros ? QStringLiteral("ResteDu_E") : QStringLiteral("ResteDu");
    const QString autre = Euros ? QStringLiteral("ResteDu") : QStringLiteral("ResteDu_E");
    Montant nouveau = montant;
    if (Ajouter) {
        // A stored amount that cannot be read would give a wrong sum: it
        // fails the update rather than replace the amount due.
        db::Valeur actuel;
        etapes(rs.lire(saisi, actuel));
        nouveau = actuel.montant() + montant;
        // Only a sum is held at 0: with 20.00 due, adding -25.00 stores 0 and not -5.00. A
        // replacing amount is stored as given, apart from the rounding.
        if (nouveau < Montant()) nouveau = Montant();
    }
    // Rounded before either column is written, so that the conversion starts from the very amount
    // stored in the first one.
    nouveau = nouveau.arrondiCentime();
    etapes(rs.definir(saisi, nouveau));
    etapes(rs.definir(autre, ConvertirFrancEuro(nouveau, Euros ? 0 : 1)));
    etapes.enregistrer(rs);
    rs.fermer();
    AjouterDossierModifie(recettes, NumeroDossier(dossier));
    return etapes.ok();
}

bool LireResteDu(const EtatRecettes& recettes, const db::BasesOuvertes& bases, std::int32_t IdFSoins,
                 Montant& montant, QString& Monnaie) {
    // Both results are cleared before any test, so a caller that gets false finds 0 and an empty
    // letter, not values left from an earlier call.
    montant = Montant();
    Monnaie.clear();
    if (IdFSoins == 0 || !BaseComptaEstOuverte(recettes)) return false;
    db::Recordset rs;
    if (!trouverRecette(bases, IdFSoins, rs)) return false;
    Monnaie = rs.champ(QStringLiteral("Monnaie")).texte().left(1).toUpper();
    // Only the letter "E" reads the Euro column; any other letter, or none, reads the Franc one.
    montant = rs.champ(Monnaie == u"E" ? QStringLiteral("ResteDu_E") : QStringLiteral("ResteDu")).montant();
    return true;
}

bool SupprimerRecette(EtatRecettes& recettes, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                      std::int32_t IdFSoins, db::Erreur* doute) {
    if (IdFSoins == 0 || !BaseComptaEstOuverte(recettes)) return false;
    QString dossier;
    bool ok = false;
    db::Erreur validation;
    {
        // The block ends the life of the transaction object before any message box is shown, so it
        // is not held while the user reads. The results needed afterwards are declared outside.
        TransactionRecettes transaction(bases);
        EtapesEcriture etapes;
        etapes(transaction.debut());
        db::Recordset fsoins, paiements;
        etapes(db::ouvrirSurCle(bases.BaseCompta, kTable, fsoins));
        etapes(bases.BaseCompta.ouvrirTable(QStringLiteral("PAIEMENTS"), paiements));
        etapes(paiements.definirIndex(QStringLiteral("IndexFSE")));
        // Must come before the payments are deleted: if the highest index, say 000120, stood only
        // in one of these rows, a later payment could otherwise be given it again.
        etapes(GarderIndexVorna(bases));
        if (etapes.ok()) {
            // The payments of one receipt follow one another in the index.
            etapes(paiements.chercher(QStringLiteral("="), {IdFSoins}));
            // In PAIEMENTS, ID is the receipt's key, not the payment's. The walk stops at the
            // first row of another receipt or at the end of the table; a receipt without payments
            // skips it, which is no failure.
            if (etapes.ok() && !paiements.aucuneCorrespondance())
                while (etapes.ok() && !paiements.finFichier() &&
                       paiements.champ(QStringLiteral("ID")).entier() == IdFSoins) {
                    etapes(paiements.supprimer());
                    etapes(paiements.suivant());
                }
            // Its acts go with it: a key the base gives again to a later
            // receipt must not find them.
            etapes(bases.BaseCompta.executer(QStringLiteral("DELETE FROM FSOINS_ACTES WHERE ID_FSOINS = ?"),
                                             {IdFSoins}));
            // A receipt that is already missing does not fail the deletion: its payments and acts
            // still go, the answer is true, and the empty file text adds nothing to the list.
            if (etapes.ok() && db::trouverCle(fsoins, {IdFSoins})) {
                dossier = fsoins.champ(QStringLiteral("Dossier")).texte();
                etapes(fsoins.supprimer());
            }
        }
        fsoins.fermer();
        paiements.fermer();
        // The commit's error is kept apart from those of the steps, because only a commit can
        // leave its outcome in doubt. The test below needs to tell that case from a plain failure,
        // where nothing was deleted.
        if (etapes.ok()) validation = transaction.valider();
        etapes(validation);
        ok = etapes.ok();
    }
    if (!ok && db::issueIncertaine(validation)) {
        // Maybe deleted: said so, never "not deleted".
        if (doute)
            *doute = validation;
        else
            DireIssueIncertaine(ihm, validation, QStringLiteral("Suppression de recette"));
        return false;
    }
    if (!ok) {
        ihm.message({QStringLiteral("Problème d'accès à la base de données des recettes, \r\nL'information "
                                    "paiement de la Feuille de Soins n'a pas pu être supprimée."),
                     QStringLiteral("Suppression de recette"), dialogues::Icone::Exclamation,
                     dialogues::Boutons::OK, 0});
        return false;
    }
    AjouterDossierModifie(recettes, NumeroDossier(dossier));
    return true;
}

bool LireIdentitePatientFS(const EtatRecettes& recettes, const db::BasesOuvertes& bases,
                           std::int32_t IdFSoins, InfosEditionFSE& identite, QByteArray& GrpInfos,
                           const LectureNomCaisse& nomCaisse) {
    // Cleared first, so that a failed reading does not leave another patient's details on the
    // sheet. Only the fields filled here are touched.
    identite.NomBeneficiaire.clear();
    identite.NomAssure.clear();
    identite.IdentificationMutuelle.clear();
    identite.DestNomCaisse.clear();
    identite.CmuComplementaire = false;
    GrpInfos.clear();
    if (!BaseComptaEstOuverte(recettes)) return false;
    db::Recordset rs;
    if (!trouverRecette(bases, IdFSoins, rs)) return false;
    identite.NomBeneficiaire =
        rs.champ(QStringLiteral("Nom")).texte() + u' ' + rs.champ(QStringLiteral("Prenom")).texte();
    identite.CmuComplementaire = rs.champ(QStringLiteral("CMU_Compl")).oui();
    identite.NomAssure = rs.champ(QStringLiteral("NomAssure")).texte();
    identite.IdentificationMutuelle = rs.champ(QStringLiteral("Mutuelle")).texte();
    GrpInfos = rs.champ(QStringLiteral("GrpInfos")).octets();
    const QString coord = rs.champ(QStringLiteral("CoordCaisse")).texte();
    // The nine characters hold regime (2), caisse (3) and centre (4) end to end: "017510000" is
    // looked up as "01", "751" and "0000". Without a lookup function the office name stays empty.
    if (nomCaisse) identite.DestNomCaisse = nomCaisse(coord.mid(0, 2), coord.mid(2, 3), coord.mid(5, 4));
    return true;
}

std::int16_t LireRangGem(const EtatRecettes& recettes, const db::BasesOuvertes& bases,
                         std::int32_t IdFSoins) {
    if (!BaseComptaEstOuverte(recettes)) return -1;
    db::Recordset rs;
    if (!trouverRecette(bases, IdFSoins, rs)) return -1;
    return static_cast<std::int16_t>(rs.champ(QStringLiteral("RangGem")).entier());
}

void AjouterDossierModifie(EtatRecettes& recettes, std::int64_t Dossier) {
    if (Dossier <= 0) return;
    const QString numero = FormatDossier(Dossier);
    // The commas on both sides make the search match whole numbers: without them "00012" would be
    // found inside "100012". The one put before the list lets its first entry match as well.
    if ((u',' + recettes.DossiersModifies).contains(u',' + numero + u',', Qt::CaseInsensitive)) return;
    recettes.DossiersModifies += numero + u',';
}

// Each number is followed by a comma, the last included, as in "00012,00345,"; the text is empty
// when no file was noted.
QString GetDossiersModifies(const EtatRecettes& recettes) {
    return recettes.DossiersModifies;
}

void ViderDossiersModifies(EtatRecettes& recettes) {
    recettes.DossiersModifies.clear();
}
