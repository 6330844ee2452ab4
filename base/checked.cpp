/*
 * Turns long double results into whole numbers and pass counts, and raises the numbered failures
 * for the inline checks in the header. Conversions to a value throw when it does not fit, while
 * pass counts are clamped between 0 and unreachableCount.
 */
#include "base/checked.h"

#include <cmath>
#include <limits>

namespace korav {

namespace {

// Far beyond any count a run reaches (a pass is at least a microsecond), and exact in a double.
constexpr long long unreachableCount = 1LL << 62;

// In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
long double nearestHalfToEven(long double value) { return std::nearbyint(value); }

}  // namespace

namespace detail {

void failBeyondSingle() { throw Failure(failure::Overflow, "value beyond the single range"); }

void failDivisionByZero() { throw Failure(failure::DivisionByZero); }

void failBeyondInteger16(long double value) {
    if (std::isnan(value)) throw Failure(failure::Overflow, "not a number");
    throw Failure(failure::Overflow, "beyond the 16-bit range");
}

}  // namespace detail

long long integerPart(long double value) {
    long double whole = std::floor(value);
    // The range is half open: -2^63 fits a 64-bit integer, 2^63 does not.
    if (std::isnan(whole) || whole < -0x1p63L || whole >= 0x1p63L) throw Failure(failure::Overflow, "beyond the integer range");
    return static_cast<long long>(whole);
}

long long wholePassesUpTo(long double limit) {
    // Negated so that a NaN, which fails every comparison, also gives 0.
    if (!(limit >= 1)) return 0;
    if (limit >= static_cast<long double>(unreachableCount)) return unreachableCount;
    return static_cast<long long>(std::floor(limit));
}

long long nearestWholePasses(long double value) {
    if (!(value > 0)) return 0;
    if (value >= static_cast<long double>(unreachableCount)) return unreachableCount;
    return static_cast<long long>(nearestHalfToEven(value));
}

void requireTableMemory(long double bytes, const std::string& what) {
    // A NaN size fails here too.
    if (!(bytes <= static_cast<long double>(tableMemoryLimit))) throw Failure(failure::OutOfMemory, what);
}

}  // namespace korav
