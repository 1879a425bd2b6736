#pragma once
// The doctor's CPS written by hand, as the simulated reader holds it: the
// holder (national number 75101234 5) and one practice situation (logical
// number given, billing number 75112345 6) allowed to sign care sheets and
// lots.
#include "cards/GroupesInformation.h"

inline QByteArray CarteCPSMedecin(const QByteArray& situation = QByteArray(1, '\x01')) {
    return CoderGroupeChamps(1, {"0", "8", "75101234", "5", "22", "MARTIN", "PAUL"}) +
           CoderGroupeChamps(2, {situation, "0",        "1", "31", "4", "75101234", "5",
                                 "CABINET", "75112345", "6", "",   "",  "1",        "01",
                                 "10",      "1",        "0", "0",  "0", "1",        "1"});
}
