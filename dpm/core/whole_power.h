#pragma once
// q^n for n elements in parallel, n a whole number held as a single.
#include "base/checked.h"

namespace korav {

// By repeated squaring in extended precision, so the value is far closer than a single's
// rounding step and costs a handful of products even for long walks.
inline long double wholePower(float base, float count) {
    long long exponent = nearestWholePasses(count);
    long double factor = base, power = 1;
    for (; exponent > 0; exponent >>= 1) {
        if (exponent & 1) power *= factor;
        factor *= factor;
    }
    return power;
}

}  // namespace korav
