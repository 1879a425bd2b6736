#pragma once
// The complementary insurer's effective guarantees: a short text of flags
// received from the host, one character per guarantee, "O" for a guarantee
// held.
#include <QString>
#include <array>

inline constexpr std::size_t kNbGaranties = 8;

// The captions of the guarantees, in the order of the flags.
const std::array<QString, kNbGaranties>& LibellesGaranties();

// The guarantees held: the text trimmed, in capitals and cut to 8
// characters; an "O" at place n holds guarantee n.
std::array<bool, kNbGaranties> GarantiesCochees(const QString& sGaranties);
