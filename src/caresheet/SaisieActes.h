#pragma once
// How acts reach the care sheet and leave it: the one addition of an act
// (from the act list, a stored or typed cotation, or the host's pre-coded
// cotation), the date list that follows the last act added, the dates done
// at the practice, the removal of the acts of the date shown (with the
// dental forfait links), the cotation text of the whole sheet, and the
// stored cotations' buttons. Logic on the run's sheet; the window's events
// call it.
#include "foundation/Taux.h"

#include <QString>
#include <cstdint>

struct ContexteExecution;
struct FeuilleSoins;
struct ListeFeuille;
namespace db {
class Base;
}

// An act to add and its options, as the callers hand them over. For a
// dental forfait the addition writes back the values it forces.
struct AjoutActe {
    bool bAfficherFen = true; // the act-line dialog may be shown
    QString Acte1;            // act code, optionally a blank and "N" or "F"
    Taux qte = Taux::depuisEntier(1);
    Taux Coefficient = Taux::depuisEntier(1);
    std::int16_t iDiviseur = 0;
    QString Depass;    // qualifier, "=" and an amount, or a qualifier alone
    QString sDateExec; // "DD/MM/YYYY"
    QString sAgremRadio;
    std::int16_t iCodeExoSpecif = -1;
    QString sEntPre;
    QString sSousTrait;
    QString sDMT_MT;
    QString sNumDent;
};

// Adds the act to the sheet; true when a line was added. A refusal leaves
// the act lines as they were (the rule or the dialog that refused said why;
// an unknown code, the "AMC" key letter outside a health centre and a
// dental forfait without act on its date are refused silently).
bool AJOUT_ACTE(ContexteExecution& ctx, AjoutActe& a);

// Brings the date list in line with the last act line: a first act of
// another date switches from the date box to the list, a new date is added
// (and done at the practice), and the date is selected when asked.
void MAJ_TABLE_ACTES(FeuilleSoins& f, bool bChangeDate);
// Takes the date of care shown out of the dates done at the practice.
void SUPPR_MENTION_SURPLACE(ContexteExecution& ctx);
// For a dental professional (18, 19, 36): the prescription date button
// shows, and is checked, only while the sheet holds a prosthesis act.
void MajEtatBoutonDateProthese(FeuilleSoins& f, std::int16_t iSpecialite);

// The host's pre-coded cotation of the parameter file ("@"-separated
// elements, tags that apply to the next act) turned into act lines and
// travel allowances, without the act-line dialog.
void InterpreterCotationPrecodee(ContexteExecution& ctx);

// A cotation text ("2C N+K6,5/2", options "@D" first) added element by
// element at the date of care; the overrun goes with the first element. A
// refused element is passed over.
void InsererCotation(ContexteExecution& ctx, QString& sCot, const QString& sDepass);

// True when an act line (of that date, when sDate is a date) was entered
// under that catalogue code.
bool ActeUtiliseEnCotation(const FeuilleSoins& f, const QString& sActePS, const QString& sDate);
// The cotation of the whole sheet: for each act date in order, its lines'
// cotations, its travel flat fees and its kilometres joined by "+"; the
// dates joined by " + ".
QString GetCotationComplete(const FeuilleSoins& f);

// Removes from the date of care shown the acts of the code selected in the
// act list (bTousActes false) or every act and allowance of that date.
void SupprimerActe(ContexteExecution& ctx, bool bTousActes);

// The act list's buttons: the selected row's act added (the dialog shown,
// unless a quick-entry act was clicked in the list), removed, or deleted
// from the catalogue.
void AjouterActeSelectionne(ContexteExecution& ctx, bool doubleClic);
void SupprimerActeCatalogue(ContexteExecution& ctx);
// The checks before the selected catalogue act is changed: a row selected,
// an act no line of the sheet was entered under. True when the act may be
// changed.
bool ActeCatalogueModifiable(ContexteExecution& ctx);

// The stored cotations' buttons: apply the selected one, store a new one,
// change or delete the selected one, type one and apply it, clear the
// cotation of the date shown.
void AppliquerCotationStockee(ContexteExecution& ctx);
void NouvelleCotationStockee(ContexteExecution& ctx);
void ModifierCotationStockee(ContexteExecution& ctx);
void SupprimerCotationStockee(ContexteExecution& ctx);
void SaisirCotationFeuille(ContexteExecution& ctx);
void RAZ_Cotation(ContexteExecution& ctx);

// The deletion a list of the sheet confirmed: the row of `table` in the group
// base under `code`, then the list's selected line once the row is gone (a
// row already gone leaves the line). False when the base refused.
bool SupprimerLigneChoisie(const db::Base& base, const QString& table, const QString& code,
                           ListeFeuille& liste);
