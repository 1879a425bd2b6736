/*
 * Prepares the shared editing state of the act tables and then opens an editor window on it. For
 * acts, the state receives the sheet's date, specialty and listed codes plus a callback, through
 * which a saved act comes back into the sheet's list. The overrun editor gets no callback, so its
 * result does not touch the list. The state has to be complete before the window opens, since the
 * window is given nothing but its name.
 */
#include "caresheet/CatalogueActes.h"

#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "reference/CodesActes.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/LignesFeuille.h"
#include "tariff/TarifsActes.h"

namespace {

// The editor writes the act into the sheet's list and selects it, with the
// tariff in force at the sheet's date.
void brancherFeuille(ContexteExecution& ctx, EtatTablesActes& etat) {
    FeuilleSoins& f = Feuille(ctx);
    etat.OrigineTableActes = kOrigineFSOINS;
    etat.dateReference = DateDesSoins(f, ctx.ihm());
    etat.specialite = f.SpecialitePSFeuille;
    etat.codesListe.clear();
    // Column 1 holds the code; the rows built in the callback below keep the same order: label,
    // code, amount, base, letter as columns 0 to 4.
    for (int i = 0; i < f.fpListe_Actes.Lignes.size(); ++i)
        etat.codesListe << f.fpListe_Actes.cellule(i, 1);
    // The callback holds a reference to the sheet, so it must not be called once that sheet is
    // gone.
    etat.acteEnregistre = [&f](const ActeEnregistre& a) {
        if (!a.affiche) return;
        ListeFeuille& liste = f.fpListe_Actes;
        const QStringList ligne{a.libelle, a.code, a.montant, a.base, a.lettre};
        if (a.nouveau) {
            liste.Lignes.append(ligne);
            // Selecting the appended row lets a following change replace that row; with 3 rows
            // before, the new one is at index 3.
            liste.Selection = static_cast<int>(liste.Lignes.size() - 1);
        } else if (liste.Selection >= 0 && liste.Selection < liste.Lignes.size()) {
            liste.Lignes[liste.Selection] = ligne;
        }
    };
    etat.majorationEnregistree = nullptr;
    etat.depassementEnregistre = nullptr;
}

} // namespace

void NouvelActeCatalogue(ContexteExecution& ctx) {
    EtatTablesActes& etat = TablesActes(ctx);
    etat.ModeTableActes = kCreationLigne;
    brancherFeuille(ctx, etat);
    etat.acte = ChampsM_MODACT{};
    etat.acte.Tag = QStringLiteral("A");
    OuvrirFenetreCommune(ctx, QStringLiteral("M_MODACT"));
}

void ModifierActeCatalogue(ContexteExecution& ctx) {
    const FeuilleSoins& f = Feuille(ctx);
    const ListeFeuille& liste = f.fpListe_Actes;
    EtatTablesActes& etat = TablesActes(ctx);
    etat.ModeTableActes = kModificationLigne;
    etat.OrigineTableActes = kOrigineFSOINS;
    db::Recordset rs;
    // The table is opened just to see that it can be; on failure the editor does not open.
    if (db::ouvrirSurCle(ctx.bases.BaseGroupe, kTableCodesActes, rs).echec()) return;
    rs.fermer();
    brancherFeuille(ctx, etat);
    etat.acte = ChampsM_MODACT{};
    ChampsM_MODACT& c = etat.acte;
    const QString lettre = liste.cellule(liste.Selection, 4);
    // An act whose letter is not in the reference table takes its label and letter from the list
    // row instead.
    if (ActeNonRepertorie(ctx.bases.BaseGroupe, lettre)) {
        c.sNewLibel = liste.cellule(liste.Selection, 0);
        c.sNewCode = lettre;
    }
    c.saisie_acte = liste.cellule(liste.Selection, 1);
    c.saisie_acteActif = false;
    LireActe(ctx.bases.BaseGroupe, c.saisie_acte, c);
    c.Tag = QStringLiteral("L");
    OuvrirFenetreCommune(ctx, QStringLiteral("M_MODACT"));
}

void ModifierDepassementQualificatif(ContexteExecution& ctx, const QString& code) {
    if (code.trimmed().isEmpty()) return;
    EtatTablesActes& etat = TablesActes(ctx);
    etat.ModeTableActes = kModificationLigne;
    etat.OrigineTableActes = kOrigineFSOINS;
    etat.depassement = ChampsM_MODSUP{};
    switch (LireDepassement(ctx.bases.BaseGroupe, code.trimmed(), etat.depassement)) {
    case LectureLigne::TableIllisible:
        ctx.ihm().message(
            {QStringLiteral("Impossible de lire la table DEPASSEMENTS, modification impossible."),
             QStringLiteral("Modification du dépassement"), dialogues::Icone::Exclamation,
             dialogues::Boutons::OK, 0});
        return;
    case LectureLigne::Absente:
        return;
    case LectureLigne::Trouvee:
        break;
    }
    // Drops any callback left by an earlier use of the shared state.
    etat.depassementEnregistre = nullptr;
    OuvrirFenetreCommune(ctx, QStringLiteral("M_MODSUP"));
}
