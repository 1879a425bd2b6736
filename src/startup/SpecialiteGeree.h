#pragma once
// Specialties whose care sheets this library cannot make.
#include <cstdint>

bool SpecialiteGeree(std::int16_t specialite);
