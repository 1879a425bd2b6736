#pragma once
// Readable names for the cases of a parameterised test, so that a test's
// name says which case it runs and stays the same from build to build.
#include <QStringList>
#include <cstddef>
#include <string>

namespace test {

// The number of the case in its table, then the texts that tell it apart,
// each run of characters a test name cannot hold turned into one "_"
// ("DVF#1@/e" gives "DVF_1_e"; accents dropped), an empty text "vide".
std::string NomDeCas(std::size_t index, const QStringList& textes);

} // namespace test
