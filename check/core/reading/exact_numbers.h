#pragma once
// The exact decimal values the optimum is computed on: a number as the student typed it or as a
// report prints it, held as a rational so that 0.1 and 0.72 are what they say.
#include <gmpxx.h>

#include <optional>
#include <string_view>

namespace korav {

// The decimal a number text stands for, read as the programs read it ("5d-1" is 0.5); nothing
// for a text they do not take.
std::optional<mpq_class> exactNumber(std::string_view text);
// The decimal of a single as the programs print it: its shortest digits that read back to it
// (0.1 for the single nearest 0.1).
mpq_class exactNumber(float value);
// The long double nearest an exact value (ties to even).
long double nearestLongDouble(const mpq_class& value);

}  // namespace korav
