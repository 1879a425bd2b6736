#pragma once
// The seed of a test that draws at random. Each run draws a fresh one unless
// CARVONEL_TEST_GRAINE gives it; the test logs it and puts it in every
// failure message (SCOPED_TRACE), so a failing run's draws can be replayed.
#include <QtGlobal>
#include <string>

namespace test {

quint32 GraineDuTest();
// "graine 1234 (CARVONEL_TEST_GRAINE=1234 pour rejouer)".
std::string TexteGraine(quint32 graine);

} // namespace test
