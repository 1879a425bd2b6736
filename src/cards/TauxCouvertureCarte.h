#pragma once
// The reimbursement rate and exemption code that a coverage code of a card
// reading gives by itself (dictionary tables Table_8_1, or Table_8_2 for the
// medical auxiliaries), and the rate line of the answer files.
#include <QString>

namespace db {
class Base;
}

struct TauxCouverture {
    QString taux; // 3 digits ("100", "080"); empty when none is known
    QString codeExoneration;
};

// `codeCouverture`: an indicator followed by 4 digits; its last 4 are the
// key. With `ald`, the rate under long-term illness when the row has one.
// A rate field is a rate, optionally followed by a blank and the exemption
// code; "TCG" (the act's own rate) gives no rate, there being no act here.
TauxCouverture TauxRemboursementTable8(const db::Base& dico, const QString& codeCouverture,
                                       const QString& categoriePS, bool ald);

// A rate as the answer files write it: the rate on 3 characters ("XXX" when
// there is none), ",", the exemption code ("0" when there is none), " ; " and
// the label of that code.
QString LigneTauxReponse(const db::Base& dico, const TauxCouverture& taux);
