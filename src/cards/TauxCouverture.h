#pragma once
// The reimbursement rate and exemption code that a beneficiary's situation
// gives: from the situation-code tables of the regimes (Table_50_1 to
// Table_50_6) for the care made without a Vorara card and for SIT, from the
// card tables (Table_8_1, Table_8_2) after a card reading. When a table row
// gives no usable rate, rules by situation number, discipline and act
// decide. One look-up serves the rights lines of a card reading (no act),
// the loaded care sheet and its validation (the line's act), so the host is
// told the rate the FSE carries.
#include <QString>
#include <cstdint>
#include <functional>

namespace db {
class Base;
}
namespace dialogues {
class Dialogues;
}

struct TauxCouverture {
    QString taux; // 3 digits ("100", "080"); empty when none is known
    QString codeExoneration;
};

// The dictionary table of the situation codes of a regime: Table_50_2 for
// 2, Table_50_6 for 5, Table_50_3 for 9, Table_50_4 for 10, Table_50_5 for
// 16, Table_50_1 for any other.
QString TableCodesSituation(std::int16_t regime);

// A rate as the answer files write it: the rate on 3 characters ("XXX" when
// there is none), ",", the exemption code ("0" when there is none), " ; " and
// the label of that code.
QString LigneTauxReponse(const db::Base& dico, const TauxCouverture& taux);

// The arguments of a rate lookup.
struct RequeteTaux {
    QString CodeSituation;
    QString CodeRegime; // two digits, "01" for the general regime
    QString CodeActe;   // the act's key letter; empty for the person's rate alone
    std::int16_t Specialite = 0;
    bool ALD = false;
    bool Accident = false;                   // work or common-law accident
    std::int16_t SpecialitePrescripteur = 0; // medical auxiliaries' prescriber
    bool ReponseSNCF = false;
    bool ReponseRATP = false;
};

// What the rate typed by the professional (situation 701) leaves for the
// rest of the run: the rate applied to every act, plus 1 (0: none; the
// validation rates reset it), and the last rate typed, offered next time.
struct TauxSaisis {
    std::int16_t TauxLiePersonne = 0;
    QString DernierTauxSaisi;
};

// The manual rate entry: shows the proposal for the act, gives the rate
// typed on three digits ("" when cancelled) and whether it goes to every
// act. Unset: taken as cancelled.
using DemandeTaux = std::function<QString(const QString& propose, const QString& acte, bool& tousActes)>;

// The rate typed for the act: "000" when the entry was cancelled.
QString DemanderTaux(const DemandeTaux& demande, const QString& propose, const QString& acte,
                     bool& tousActes);

// The rate and exemption code of the four-digit situation code (characters
// 2 to 5 of the coverage code) in Table_8_1, Table_8_2 for the medical
// auxiliaries, for an act of a care sheet made with a Vorara card, or with
// an empty act for the person's own rate (the rights lines of a card
// reading: "TCG" and the rules that need an act then give no rate). A row's
// rate field (TauxAld under long-term illness, else TauxStd) decides when it
// holds a rate or "TCG" (the act's own rate); otherwise the rules of the
// situation number do. False after a warning when a table cannot be read.
bool TauxRemboursementTable8(const db::Base& dico, dialogues::Dialogues& ihm, const QString& categoriePS,
                             std::int16_t specialitePS, const RequeteTaux& requete, TauxCouverture& resultat,
                             TauxSaisis& saisis, const DemandeTaux& demande);

// False for the disciplines whose patients the RATP regime does not cover
// in full: 1, 6, 30, 38, 39 and 40.
bool SpecialiteRemboursable(std::int32_t specialite);

// The act's own rate from Reglementation_TABLE_4: "" for an empty act, "070"
// for an act the table lacks; regime "10" (exactly) takes the fourth rate.
// `specialitePS` is the professional's (midwives' "IFA" is at 70 %). A table
// that cannot be read shows a warning, sets `erreur` and gives "".
QString TauxRemboursementActe(const db::Base& dico, dialogues::Dialogues& ihm, const QString& acte,
                              const QString& regime, std::int16_t specialitePS, bool& erreur);

// The rate and exemption code of a situation code of the regime's table. A
// row whose rate field is a number (or "TCG", the act's own rate) decides;
// otherwise the rules of the situation number do (a number no rule names
// keeps "" and ""). False after a warning when a table cannot be read.
bool TauxRemboursement(const db::Base& dico, dialogues::Dialogues& ihm, const QString& categoriePS,
                       std::int16_t specialitePS, const RequeteTaux& requete, TauxCouverture& resultat);
