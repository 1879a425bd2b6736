/*
 * Answers lookups on the regulation tables and writes one reimbursement rate. Each function opens
 * its own recordset on the table's key and seeks by equality, so no position is shared between
 * calls. A table that cannot be opened gives a silent false in the yes/no lookups, while
 * ControleTable6 and EnregistrerTauxRemboursement tell the user. The write also relies on
 * ExisteTable7 to leave alone the rates that the regulation fixes.
 */
#include "tariff/ServicesReglementation.h"

#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"

#include <algorithm>

namespace {

using dialogues::Boutons;
using dialogues::Icone;

const QString kEgal = QStringLiteral("=");

// The row of the key, or none (no row, or a table that cannot be read).
bool ligneTrouvee(const db::Base& base, const QString& table, const QList<db::Valeur>& cle) {
    db::Recordset rs;
    if (db::ouvrirSurCle(base, table, rs).echec()) return false;
    // A seek that fails and a seek that matches no row give the same false, so a caller cannot
    // tell them apart.
    return rs.chercher(kEgal, cle).ok() && !rs.aucuneCorrespondance();
}

} // namespace

// Compare the result with kTable6Listee: kTable6Illisible is not zero, so a plain truth test would
// take an unreadable table for a listed prestation.
std::int16_t ControleTable6(const db::Base& dico, dialogues::Dialogues& ihm, const QString& code,
                            std::int16_t specialite, Taux coefficient) {
    db::Recordset rs;
    if (db::Erreur e = db::ouvrirSurCle(dico, QStringLiteral("Reglementation_TABLE_6"), rs); e.echec()) {
        ihm.message({QStringLiteral("Problème de lecture de la table Reglementation_TABLE_6."),
                     QStringLiteral("Erreur ") + QString::number(e.numero), Icone::Exclamation, Boutons::OK});
        return kTable6Illisible;
    }
    // The coefficient is a key compared exactly: 15 does not find 15,5.
    const bool trouve =
        rs.chercher(kEgal, {code, specialite, coefficient.texte()}).ok() && !rs.aucuneCorrespondance();
    // The unreadable result is kept for a failed opening; a seek that fails afterwards counts as
    // not listed and shows no message.
    return trouve ? kTable6Listee : kTable6NonListee;
}

bool NecessitePrescription(const db::Base& dico, const QString& code) {
    db::Recordset rs;
    if (db::ouvrirSurCle(dico, QStringLiteral("Reglementation_TABLE_4"), rs).echec()) return false;
    if (rs.chercher(kEgal, {code}).echec() || rs.aucuneCorrespondance()) return false;
    // Upper-casing lets "o" count as "O"; other texts, an empty one included, mean that no
    // prescription is needed.
    return rs.champ(QStringLiteral("Necessite_Prescrip")).texte().toUpper() == u"O";
}

bool ExisteTable7(const db::Base& dico, const QString& code) {
    return ligneTrouvee(dico, QStringLiteral("Reglementation_Table_7"), {code});
}

bool EnregistrerTauxRemboursement(const db::Base& dico, dialogues::Dialogues& ihm, const QString& code,
                                  std::int16_t& taux) {
    if (code.isEmpty()) return false;
    // The caller's variable changes before the table is opened, so it holds the bounded rate even
    // when the function returns false: 130 becomes 100 and -5 becomes 0. An empty code has already
    // returned and leaves it untouched.
    taux = std::clamp<std::int16_t>(taux, 0, 100);
    const QString titre = QStringLiteral("Enregistrement du taux de remboursement de ") + code;

    db::Recordset rs;
    if (db::Erreur e = db::ouvrirSurCle(dico, QStringLiteral("Reglementation_Table_4"), rs); e.echec()) {
        ihm.message(
            {QStringLiteral("Erreur N°") + QString::number(e.numero) + QStringLiteral("\r\n") + e.description,
             titre, Icone::Exclamation, Boutons::OK});
        return false;
    }
    const QString ecrit = QString::number(taux);
    db::Erreur e = rs.chercher(kEgal, {code});
    const bool existe = e.ok() && !rs.aucuneCorrespondance();
    if (existe) {
        // The rate is checked in the table that is written: a row already
        // there may be the regulation's own, whatever the list of expense
        // qualifiers says, and its rate is never replaced unseen.
        const QString actuel = rs.champ(QStringLiteral("Taux_Remb_1")).texte().trimmed();
        const auto lu1 = Taux::lire(actuel);
        const auto lu4 = Taux::lire(rs.champ(QStringLiteral("Taux_Remb_4")).texte());
        const Taux voulu = Taux::depuisEntier(taux);
        // Both columns must hold the rate for the write to be skipped: 70 in Taux_Remb_1 with 65
        // in Taux_Remb_4 goes on. Testing this before ExisteTable7 lets a listed prestation
        // already at the wanted rate succeed without a message.
        if (lu1 == voulu && lu4 == voulu) return true;
        // A stored text that Taux::lire cannot read is shown to the user as it stands.
        const QString affiche = lu1 ? lu1->texte() : actuel;
        if (ExisteTable7(dico, code)) {
            ihm.message({QStringLiteral("Le taux de remboursement de ") + code + QStringLiteral(" (") +
                             affiche +
                             QStringLiteral(" %) est fixé par la réglementation : il n'est pas modifié."),
                         titre, Icone::Exclamation, Boutons::OK});
            return false;
        }
        const auto reponse =
            ihm.message({QStringLiteral("Le taux de remboursement de ") + code + QStringLiteral(" est de ") +
                             affiche + QStringLiteral(" %.") + QStringLiteral("\r\n") +
                             QStringLiteral("Voulez-vous le remplacer par ") + ecrit + QStringLiteral(" % ?"),
                         titre, Icone::Question, Boutons::OuiNon, 1});
        if (reponse != dialogues::Reponse::Oui) return false;
        e = rs.modifier();
    } else {
        // From here e carries the first failure: the later steps are skipped once it is set, and
        // the single test after miseAJour handles them all, for a new row as for an existing one.
        e = rs.ajouter();
        if (e.ok()) e = rs.definir(QStringLiteral("Code Prestation"), code);
        for (const char* champ : {"Compatible_Nature", "Compatible_Maternite", "Compatible_AT",
                                  "Necessite_Prescrip", "Necessite_Coeff", "Compatible_ID", "Compatible_MAJ"})
            if (e.ok()) e = rs.definir(QString::fromLatin1(champ), QStringLiteral("O"));
        for (const char* champ : {"Coef Valeur Defaut", "Coef Valeur Debut", "Coef Valeur Fin"})
            if (e.ok()) e = rs.definir(QString::fromLatin1(champ), db::Valeur());
    }
    if (e.ok()) e = rs.definir(QStringLiteral("Taux_Remb_1"), ecrit);
    if (e.ok()) e = rs.definir(QStringLiteral("Taux_Remb_4"), ecrit);
    if (e.ok()) e = rs.miseAJour();
    if (e.echec()) {
        // Drops the pending addition or edit, whichever step failed, before the user is told.
        rs.annulerMiseAJour();
        ihm.message({QStringLiteral("Impossible d'enregistrer le taux de remboursement de ") + code,
                     QStringLiteral("Erreur"), Icone::Exclamation, Boutons::OK});
        return false;
    }
    return true;
}
