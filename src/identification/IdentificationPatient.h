#pragma once
// Command IOP: the patient, the insured person and the paying bodies (AMO
// and AMC) of one patient. The host hands the current values in B_IOP.PAR;
// the window shows them in four tabs, lets the user complete them, checks
// them on OK and writes them back in B_IOP.REP. Everything here is the
// window's state and rules as plain data: the window only shows the state
// and calls these functions when a field is left, a row is chosen or a
// button is pressed.
#include "identification/ListesIdentification.h"

#include <QString>
#include <QStringList>
#include <optional>

struct ContexteExecution;
struct CritereMutuelle;
namespace db {
class Base;
struct BasesOuvertes;
} // namespace db
namespace dialogues {
class Dialogues;
}

// Groups of fields that a bit of the lock value of the parameter file
// disables.
inline constexpr int kVerrouPatient = 1;
inline constexpr int kVerrouAssure = 2;
inline constexpr int kVerrouAMO = 4;
inline constexpr int kVerrouAMC = 8;

inline const QString kReponseAbandonIOP = QStringLiteral("ERR0999 Abandon par l'utilisateur");

// The state of the window Ident, field by field under the controls' names.
struct EtatIdent {
    bool AfficherOngletIdent = false; // the tabs of the patient and the insured

    // The patient.
    QString txtNomBen, txtPnomBen, txtDateNaiss;
    QString txtRgGem = QStringLiteral("1");
    ListeCodes fpCbQualiteBen;
    QString txtNumSS, txtCleSS;
    ListeCodes fpCbTypeImmat;
    QString TxtCodeCouv; // shown only, never typed
    bool ChkReferent = false;
    QString txtTauxAMO;
    bool ChkAld = false;
    bool ChkAldModifiable = true; // a coverage code decides the long-term illness

    // The insured person.
    QString txtNomAss, txtPnomAss, txtDateNaissAss, txtNumSSAss, txtCleSSAss;

    // The compulsory insurer.
    QString CdeRegime, CdeGestion, CdeCaisse, CdeCentre;
    ListeCodes fpCbRegime, fpCbGestion, fpCbCaisse;
    bool ChkAlsaceMoselle = false;

    // The complementary insurer.
    QString NumOrgCmpl, NomOrgCmpl, NumAdher, typContrat;
    ListeCodes fpCbRegle;
    bool chkDroitsAMC = false;
    QString txtGaranties;

    // The window.
    QString Caption;
    bool FenetreActivee = false;
    QString LigneVerrouillage; // line 15 of the parameter file, written back as read
    int ZonesVerrouillees = 0;
    // For which regime class and which regime the management code, the
    // office and the centre were last kept.
    int ClasseRegimeGestion = -1;
    int RegimeOrganismes = -1;
    bool LectureSeule = false; // everything locked: no OK, Cancel reads "&Fermer"

    bool verrouille(int groupe) const { return (ZonesVerrouillees & groupe) != 0; }
};

// Loads the window: writes the abandon answer at once (an interrupted run
// leaves it), fills the lists, reads B_IOP.PAR when there is one and
// applies its lock value. The option is AfficherOngletIdent of the request.
void ChargerIdent(ContexteExecution& ctx, EtatIdent& e);
// First activation; true when the focus goes to the patient's name.
bool ActiverIdent(EtatIdent& e);

// Rules run when a field is left.
void SortieCdeRegime(const db::Base& dico, dialogues::Dialogues& ihm, EtatIdent& e);
void SortieCdeGestion(EtatIdent& e);
void SortieCdeCaisse(EtatIdent& e);
void SortieCdeCentre(EtatIdent& e);
// The AMC number looked up (the professional's discipline and the day in
// `critere`); what it finds replaces the name, contract type and rule.
void SortieNumOrgCmpl(const db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                      const CritereMutuelle& critere, EtatIdent& e);
// The birth date of the patient (false) or of the insured (true): rewritten
// DD/MM/YYYY when it is a date (a lunar date included), else a warning.
void SortieDateNaissance(ContexteExecution& ctx, EtatIdent& e, bool assure);
void SortieTauxAMO(EtatIdent& e);

// Rules run when a row of a list is chosen (its selection already set).
void ChoixRegime(const db::Base& dico, dialogues::Dialogues& ihm, EtatIdent& e);
void ChoixGestion(EtatIdent& e);
void ChoixCaisse(EtatIdent& e);
// The organism row of the office and centre typed.
void SelectionCaisseCombo(EtatIdent& e);

// The AMC lookup of the run: its professional's discipline, masks allowed,
// no message, the links in force today.
CritereMutuelle CritereIdent(const ContexteExecution& ctx);

// "Copier l'identité du patient": the insured takes the patient's fields.
void CopierIdentBenef(EtatIdent& e);

// OK: checks the fields in order; the first refusal shows its message and
// gives nullopt (the window stays open, nothing written). Otherwise writes
// B_IOP.REP and gives its lines.
// The message of the first code box that holds no number of its digits (a
// regime of 2, a fund of 3, a centre of 4, the AMC number and the member
// number of 8, the contract type of 2), a management code that is not two
// digits or capitals or, with the patient's tab, a rate that is not 0 to
// 100; empty when every one is blank or what it should be. The boxes of
// a locked group are not checked: they hold the host's values as given.
QString CodeIdentRefuse(const EtatIdent& e);
// The names of those boxes, and the check of one box's text as it is left:
// its message under the verification title, and false, when it fails.
QStringList BoitesCodesIdent();
bool ControlerCodeIdent(ContexteExecution& ctx, const QString& boite, const QString& texte);
std::optional<QStringList> ConfirmerIdent(ContexteExecution& ctx, EtatIdent& e);
