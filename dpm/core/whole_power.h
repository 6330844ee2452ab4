#pragma once
// q^n for n elements in parallel.
#include <cmath>

#include "base/checked.h"

namespace korav {

// Counts are whole numbers held as singles: by repeated squaring in extended precision, far
// closer than a single's rounding step and a handful of products even for long walks. A count
// that is not whole or below 0 (read back from a foreign work file) takes the general power.
inline long double wholePower(float base, float count) {
    if (count < 0 || count != std::floor(count))
        return std::pow(static_cast<long double>(base), static_cast<long double>(count));
    long long exponent = nearestWholePasses(count);
    long double factor = base, power = 1;
    for (; exponent > 0; exponent >>= 1) {
        if (exponent & 1) power *= factor;
        factor *= factor;
    }
    return power;
}

}  // namespace korav
