#pragma once
// The doctor's card of the test cards, enough of it for the checks the
// simulated formatting makes against a care sheet or a lot: the holder and
// one practice situation (logical number 1, billing number 75112345 6)
// allowed to sign care sheets and lots.
#include "foundation/CodageGroupes.h"

#include <string>

inline const std::string kCPS =
    groupes::CoderGroupeChamps(1, {"0", "8", "75101234", "5", "22", "MARTIN", "PAUL"}) +
    groupes::CoderGroupeChamps(2, {std::string(1, '\x01'),
                                   "0",
                                   "1",
                                   "31",
                                   "4",
                                   "75101234",
                                   "5",
                                   "CABINET",
                                   "75112345",
                                   "6",
                                   "",
                                   "",
                                   "1",
                                   "01",
                                   "10",
                                   "1",
                                   "0",
                                   "0",
                                   "0",
                                   "1",
                                   "1"});
