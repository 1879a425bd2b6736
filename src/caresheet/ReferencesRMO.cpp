/*
 * Builds the rows for the act lines subject to RMO, switches their two marks on a click and writes
 * the marks back as one letter. A row is tied to its act line by index, so the act lines must not
 * be renumbered between loading and validation.
 */
#include "caresheet/ReferencesRMO.h"

#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/FeuilleSoins.h"

QList<LigneRMO> ChargerReferencesRMO(const FeuilleSoins& f, const db::BasesOuvertes& bases,
                                     dialogues::Dialogues& ihm) {
    QList<LigneRMO> lignes;
    db::Recordset table;
    if (db::ouvrirSurCle(bases.BaseDico, QStringLiteral("REGLEMENTATION_TABLE_1"), table).echec()) {
        ihm.information(QStringLiteral("Impossible de lire la table 'REGLEMENTATION_TABLE_1'."),
                        QStringLiteral("Chargement des codes actes sujets à RMO"),
                        dialogues::Icone::Exclamation);
        return lignes;
    }
    // Act lines are counted from 1, and the size test stops the loop if NbActes runs past the
    // array.
    for (int i = 1; i <= f.NbActes && i < static_cast<int>(f.LigneActe.size()); ++i) {
        const LigneActe& l = f.LigneActe[static_cast<std::size_t>(i)];
        if (!db::trouverCle(table, {l.CodeActe}) || !table.champ(QStringLiteral("Sujet RMO")).oui()) continue;
        lignes.append(
            {i,
             l.CodeActe + QStringLiteral(" : ") + table.champ(QStringLiteral("Libelle Prestation")).texte(),
             l.IndicateurRMO == u"H", l.IndicateurRMO == u"R"});
    }
    table.fermer();
    return lignes;
}

void ClicReferenceRMO(LigneRMO& l, int colonne) {
    if (colonne != 1 && colonne != 2) return;
    // Two references let one path serve both columns: marking HR on a row marked R clears R.
    bool& clique = colonne == 1 ? l.HR : l.R;
    bool& autre = colonne == 1 ? l.R : l.HR;
    if (clique) {
        clique = false;
        return;
    }
    clique = true;
    autre = false;
}

void ValiderReferencesRMO(const QList<LigneRMO>& lignes, FeuilleSoins& f) {
    for (const LigneRMO& l : lignes) {
        if (l.ligneActe < 1 || l.ligneActe >= static_cast<int>(f.LigneActe.size())) continue;
        QString& indicateur = f.LigneActe[static_cast<std::size_t>(l.ligneActe)].IndicateurRMO;
        // Cleared first, so a row with no mark erases the letter its line held.
        indicateur.clear();
        if (l.HR) indicateur = QStringLiteral("H");
        if (l.R) indicateur = QStringLiteral("R");
    }
}
