/*
 * Moves one receipt between its FSOINS row and a RecetteEdition. A single lookup by key serves
 * both directions, and the direction flag then picks the helper that fills the record or the one
 * that updates the row. The row keeps a franc and a euro amount side by side while the record has
 * one amount and its currency, so the helpers translate between the two forms.
 */
#include "receipts/EditionRecette.h"

#include "foundation/Monnaie.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/Recettes.h"

namespace {

void avertir(dialogues::Dialogues& ihm, const QString& texte) {
    ihm.message({texte, QStringLiteral("Lecture de la table FSOINS"), dialogues::Icone::Exclamation,
                 dialogues::Boutons::OK, 0});
}

void lireRecette(const db::Recordset& rs, RecetteEdition& r) {
    r.DateFS = rs.champ(QStringLiteral("DateFS")).date().date();
    const QString nom = rs.champ(QStringLiteral("Nom")).texte();
    const QString prenom = rs.champ(QStringLiteral("Prenom")).texte();
    // An item of a series holds one label cut in two halves.
    r.Libelle = rs.champ(QStringLiteral("RangGem")).entier() == 99 ? nom + prenom : nom + u' ' + prenom;
    r.Cotation = rs.champ(QStringLiteral("Cotation")).texte();
    const QString dossier = rs.champ(QStringLiteral("Dossier")).texte();
    // A file number that evaluates to 0 means no patient file, which the record shows as an empty
    // string.
    r.Dossier = NumeroDossier(dossier) == 0 ? QString() : dossier;
    // Must be set before the amount, since it decides which of the two fee columns is read.
    r.Monnaie = EstMontantEuro(rs.champ(QStringLiteral("Monnaie")).texte());
    r.Montant =
        rs.champ(r.Monnaie == kMonnaieEuro ? QStringLiteral("Honoraires_E") : QStringLiteral("Honoraires"))
            .montant();
    r.PayeurParDefaut = rs.champ(QStringLiteral("PayeurParDefaut")).texte();
    r.HorsConvention = rs.champ(QStringLiteral("HorsConvention")).oui() ? 1 : 0;
}

db::Erreur ecrireRecette(db::Recordset& rs, const RecetteEdition& r) {
    EtapesEcriture etape;
    etape(rs.modifier());
    etape(rs.definir(QStringLiteral("DateFS"), ValeurDate(r.DateFS)));
    // Cut by position, not at a space: a 45-character label puts 30 in Nom and 15 in Prenom, and
    // anything past 60 is dropped.
    etape(rs.definir(QStringLiteral("Nom"), r.Libelle.left(30)));
    etape(rs.definir(QStringLiteral("Prenom"), r.Libelle.mid(30, 30)));
    etape(rs.definir(QStringLiteral("Cotation"), r.Cotation.left(100)));
    etape(rs.definir(QStringLiteral("Dossier"), FormatDossier(NumeroDossier(r.Dossier))));
    const bool euro = r.Monnaie == kMonnaieEuro;
    etape(rs.definir(QStringLiteral("Monnaie"), euro ? QStringLiteral("E") : QStringLiteral("F")));
    // The entered amount goes unconverted into the column of its own currency, the one lireRecette
    // reads back; only the other column gets a converted figure.
    etape(rs.definir(QStringLiteral("Honoraires_E"), euro ? r.Montant : ConvertirFrancEuro(r.Montant, 1)));
    etape(rs.definir(QStringLiteral("Honoraires"), euro ? ConvertirFrancEuro(r.Montant, 0) : r.Montant));
    etape(rs.definir(QStringLiteral("PayeurParDefaut"), r.PayeurParDefaut.left(100)));
    etape(rs.definir(QStringLiteral("HorsConvention"), r.HorsConvention == 1));
    etape.enregistrer(rs);
    return etape.premiere;
}

} // namespace

bool TransfererRecetteEdition(const EtatRecettes& recettes, db::BasesOuvertes& bases,
                              dialogues::Dialogues& ihm, std::int32_t ID, bool lire, RecetteEdition& recette,
                              bool messages) {
    // Silent even when messages is set.
    if (!BaseComptaEstOuverte(recettes)) return false;
    db::Recordset rs;
    if (const db::Erreur e = db::chercherParCle(bases.BaseCompta, QStringLiteral("FSOINS"), {ID}, rs);
        e.echec()) {
        if (messages) avertir(ihm, QStringLiteral("Erreur %1\r\n%2").arg(e.numero).arg(e.description));
        return false;
    }
    // A missing row is not a lookup error, so it needs its own test before the recordset is used.
    if (rs.aucuneCorrespondance()) {
        if (messages) avertir(ihm, QStringLiteral("Editon impossible, recette introuvable dans la base."));
        return false;
    }
    if (lire) {
        lireRecette(rs, recette);
        return true;
    }
    // A failed write shows no message here; the caller learns of it only through the result.
    return ecrireRecette(rs, recette).ok();
}
