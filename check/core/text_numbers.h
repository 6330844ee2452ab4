#pragma once
// Numbers in the checker's own summaries and pages: short, with a zero before the point; and the
// exact decimal values the optimum is computed on.
#include <gmpxx.h>

#include <optional>
#include <string>
#include <string_view>

namespace korav {

// Up to 7 significant digits, no trailing zeros: 105, 0.25, 1.5E+07.
std::string shortNumber(long double value);
// A fixed number of decimals: 0.6480. A value that rounds to zero prints without a sign.
std::string fixedNumber(long double value, int decimals);

// The decimal a number text stands for, read as the programs read it ("5d-1" is 0.5); nothing
// for a text they do not take.
std::optional<mpq_class> exactNumber(std::string_view text);
// The decimal of a single as the programs print it: its shortest digits that read back to it
// (0.1 for the single nearest 0.1).
mpq_class exactNumber(float value);
// The long double nearest an exact value (ties to even).
long double nearestLongDouble(const mpq_class& value);

}  // namespace korav
