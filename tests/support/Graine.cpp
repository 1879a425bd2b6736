/*
 * Chooses the seed, then records it as a test property and prints it before handing it back.
 */
#include "support/Graine.h"

#include <QRandomGenerator>
#include <QString>
#include <gtest/gtest.h>
#include <iostream>

namespace test {

quint32 GraineDuTest() {
    bool ok = false;
    const quint32 donnee = qEnvironmentVariable("CARVONEL_TEST_GRAINE").toUInt(&ok);
    // An unset, empty or non-numeric variable leaves ok false and draws a seed; a given 0 is kept.
    const quint32 graine = ok ? donnee : QRandomGenerator::system()->generate();
    ::testing::Test::RecordProperty("graine", std::to_string(graine));
    std::cout << TexteGraine(graine) << std::endl;
    return graine;
}

std::string TexteGraine(quint32 graine) {
    return "graine " + std::to_string(graine) + " (CARVONEL_TEST_GRAINE=" + std::to_string(graine) +
           " pour rejouer)";
}

} // namespace test
