#pragma once
// The beneficiary's situation code: the table of situation codes of each
// regime, the lookups in it, the rules that tie a code to the regime, the
// insurance office, the professional's discipline, an accident and a
// long-term illness (ALD), the work-accident rule by regime, the check of a
// date against the first care date, the regimes whose complementary cover
// the compulsory scheme manages, and the command SIT.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class Horloge;
struct EtatRequete;
namespace db {
class Base;
struct BasesOuvertes;
} // namespace db
namespace dialogues {
class Dialogues;
}

// Lookups in the regime's table (the accident one always in Table_50_2). A
// table that cannot be read shows a warning; the answer is then false, false
// and true, as for a code the table lacks.
bool ExisteCodeSituation(const db::Base& dico, dialogues::Dialogues& ihm, const QString& code,
                         std::int16_t regime);
// The code has a rate under ALD.
bool LireTauxALD(const db::Base& dico, dialogues::Dialogues& ihm, const QString& code, std::int16_t regime);
bool AccidentNonCouvert(const db::Base& dico, dialogues::Dialogues& ihm, const QString& code);

// "Can the beneficiary show an administrative agreement?": true on Yes.
bool DemandeAccordPriseEnCharge(dialogues::Dialogues& ihm);

// What the validation of a care sheet hands to the situation-code check.
struct SituationFeuille {
    std::int16_t ModeFSE = 0; // 0 degraded, 1 secured without Vorara, 2 visit, 3 secured
    QString CodeSituation;
    QString CodeRegime;
    QString CodeCaisse;
    std::int16_t Specialite = 0;
    bool ALD = false;
    bool AccidentDroitCommun = false;
    bool AccidentTravail = false;
    bool ReponseSNCF = false; // accepted, not used by any rule
    bool AgreeRATP = false;
    QString CategoriePS;    // "AM" for a medical auxiliary
    QStringList CodesActes; // the act code of each act line, in order
};

struct ControleSituation {
    bool FSEAutorisee = true;
    bool TiersPayantAutorise = true;
    bool SecuriseeAutorisee = true;
    QString Motif; // between parentheses; empty when nothing was refused
};

// Whether an electronic, a secured and a third-party sheet are allowed for
// this situation code. May ask the agreement question (regime 7).
ControleSituation ControleCodeSituation(const db::Base& dico, dialogues::Dialogues& ihm,
                                        const SituationFeuille& feuille);

// Rule R25: is a work accident handled electronically under the regime? The
// regime's message is shown when it is refused, and for the allowed regimes
// too when `toujoursAfficher`.
bool ControleATRegime(dialogues::Dialogues& ihm, const QString& regime, bool toujoursAfficher);

// The care dates of a sheet as the check against the first care date reads
// them: the act dates sorted, each followed by "|"; and, when there are
// none, the list of care dates when it is shown, else the care-date field.
struct DatesFeuille {
    QString DatesActesTriees;
    bool ListeDatesVisible = false;
    QStringList ListeDates;
    QString DateSoins;
};

// The date ("DD/MM/YYYY") is on or before the first care date of the sheet.
// A date that cannot be read counts as 30/12/1899.
bool DateApresPremierActe(const QString& date, const DatesFeuille& feuille);

// For regimes 91 to 96, and 99 with centre 609 (or 613 with office 281 or
// 441), the beneficiary's complementary rights count as open when he has a
// complementary insurer other than the CMU; a child (quality 6) only until
// 5844 days (16 years) after his birth.
bool ControlePrescriptionRegime(std::int32_t regime, std::int32_t caisse, std::int32_t centre,
                                std::int32_t qualite, const QString& dateNaissance, const QString& numeroAMC,
                                const Horloge& horloge);

// --- Command SIT ----------------------------------------------------------

// B_SIT.PAR: the regime (1 to 99, else 0) and the code to preselect (on 5
// digits; empty when not 1 to 99999). A missing file or line reads as 0 and
// no code.
void LireParamsSIT(const QString& repEchange, std::int16_t& regime, QString& code);

// One row of the rights-situation list.
struct LigneCodeSituation {
    QString code;
    QString libelle;
    QString tauxAld;
};

// The dialog "Sélection de la situation du bénéficiaire" and what its opener
// exchanges with it.
struct LibelleDroitsEtat {
    std::int16_t OrigineLibelleDroits = 0; // the regime whose table is listed
    QString sCodeEnreg;                    // in: code to preselect; out: the code chosen
    QString sLibelleEnreg;
    bool bPossibiliteALD = false;
    QList<LigneCodeSituation> lignes; // the rows listed
};

// Loading: empties the answers and lists the regime's table in key order;
// a table that cannot be read shows its error and leaves the list empty.
void ChargerLibelleDroits(const db::Base& dico, dialogues::Dialogues& ihm, LibelleDroitsEtat& etat);
// The row to select at the first showing (-1: none); the preselection is
// consumed.
int PreselectionLibelleDroits(LibelleDroitsEtat& etat);
// "&OK" with that row (-1: none): false after the warning when there is
// none, else the answers are set and the dialog may close.
bool ValiderLibelleDroits(dialogues::Dialogues& ihm, LibelleDroitsEtat& etat, int ligne);

// Shows the dialog modally over the state (the windows install it).
using MontrerLibelleDroits = std::function<void(LibelleDroitsEtat&)>;

// The user's choice of a situation code of the regime's table; false when
// abandoned.
bool ChoixLibelleDroits(const db::Base& dico, dialogues::Dialogues& ihm, const MontrerLibelleDroits& montrer,
                        std::int16_t regime, QString& code, QString& libelle, bool& possibiliteALD);

// The command SIT: B_SIT.PAR read, the dialog shown, B_SIT.REP written with
// the code, its label, the ALD answer and the rates.
void ChoixCodeSituation(EtatRequete& requete, const db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                        const MontrerLibelleDroits& montrer);
