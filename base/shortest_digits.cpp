#include "base/shortest_digits.h"

#include <array>
#include <bit>
#include <cstdint>

namespace korav {

namespace {

// A single is c × 2^q: c below 2^24, q within -149..104. The singles that read back to it are
// those strictly between the midpoints to its neighbours, the midpoints themselves too where c
// is even (a tie reads to the even c). That range is at least 10^k wide for the k chosen below
// and less than 10^(k+1), so it holds one of s × 10^k and (s + 1) × 10^k, s = ⌊value / 10^k⌋,
// and at most one multiple of 10^(k+1), which is then the shorter text.
//
// The candidates are tested against the midpoints by multiples of 10^k / 4: the single and the
// midpoints are 4c, 4c ± 2 (4c - 1 below a power of two, whose lower neighbour lies half as far)
// units of 2^q / 4, so each is cx × 2^q / 10^k in units of 10^k / 4. That product is taken
// with 10^-k as a 64-bit fraction g × 2^-beta rounded up; the result is kept to 32 binary
// places, which the error of g (less than 2^-34 here) cannot reach, and rounded to odd: the
// integer part with its last bit set where any place below is set. A number rounded to odd
// compares with every even number as the exact one does, and the candidates and midpoints of
// two candidates are even numbers of these units. (The sweep over every single there is
// confirms that no inexact product comes within 2^-32 of a whole number.)

using Wide = unsigned __int128;

constexpr int lowestPower = -31, highestPower = 45;  // of the 10^-k needed

constexpr Wide powerOfFive(int n) {
    Wide power = 1;
    for (int i = 0; i < n; ++i) power *= 5;
    return power;
}

constexpr int bitLength(Wide x) {
    int length = 0;
    for (; x != 0; x >>= 1) ++length;
    return length;
}

// 10^power ≈ fraction × 2^-beta: fraction is 10^power × 2^beta rounded up to a whole number of
// 64 bits (2^63 ≤ fraction < 2^64), so it stands above the power by less than 2^-63 of it.
struct ScaledPower {
    std::uint64_t fraction;
    int beta;
};

constexpr ScaledPower scaledPower(int power) {
    if (power >= 0) {
        // 10^power = 5^power × 2^power: the upper 64 bits of 5^power, rounded up.
        const Wide five = powerOfFive(power);
        const int length = bitLength(five);
        Wide fraction = length > 64 ? five >> (length - 64) : five << (64 - length);
        if (length > 64 && (five & ((Wide{1} << (length - 64)) - 1)) != 0) ++fraction;
        if (fraction >> 64 != 0) throw "a power of ten rounds up past 64 bits";
        return {static_cast<std::uint64_t>(fraction), 64 - length - power};
    }
    // 10^power = 2^power / 5^-power: 2^(63 + length) / 5^-power by long division, then rounded
    // up (5^-power divides no power of two).
    const Wide five = powerOfFive(-power);
    const int length = bitLength(five);
    Wide remainder = 1, quotient = 0;
    for (int place = 0; place < 63 + length; ++place) {
        remainder <<= 1;
        quotient <<= 1;
        if (remainder >= five) {
            remainder -= five;
            quotient |= 1;
        }
    }
    ++quotient;
    if (quotient >> 64 != 0) throw "a power of ten rounds up past 64 bits";
    return {static_cast<std::uint64_t>(quotient), 63 + length - power};
}

// 10^-k for every k a single needs (-45..31): 10^-31 first, 10^45 last.
constexpr auto scaledPowers = [] {
    std::array<ScaledPower, highestPower - lowestPower + 1> powers{};
    for (int power = lowestPower; power <= highestPower; ++power) powers[power - lowestPower] = scaledPower(power);
    return powers;
}();

// ⌊log10(2^q)⌋ and ⌊log10(3/4 × 2^q)⌋ by fixed-point logarithms, checked below for every q
// (with the places the products then keep).
constexpr int floorLog10OfPowerOfTwo(int q) { return (q * 1262611) >> 22; }
constexpr int floorLog10OfThreeQuartersPowerOfTwo(int q) { return (q * 1262611 - 524031) >> 22; }

// Whether multiple × 2^twos ≥ 10^k, exactly (the numbers of the range of singles fit 128 bits).
constexpr bool atLeastPowerOfTen(int multiple, int twos, int k) {
    Wide left = multiple * powerOfFive(k < 0 ? -k : 0), right = powerOfFive(k > 0 ? k : 0);
    const int shift = twos - k;
    if (shift >= 0)
        left <<= shift;
    else
        right <<= -shift;
    return left >= right;
}

constexpr bool logarithmsHold() {
    for (int q = -149; q <= 104; ++q) {
        const int k = floorLog10OfPowerOfTwo(q), quarterK = floorLog10OfThreeQuartersPowerOfTwo(q);
        if (!atLeastPowerOfTen(1, q, k) || atLeastPowerOfTen(1, q, k + 1)) return false;
        if (!atLeastPowerOfTen(3, q - 2, quarterK) || atLeastPowerOfTen(3, q - 2, quarterK + 1)) return false;
        for (int power : {-k, -quarterK}) {
            if (power < lowestPower || power > highestPower) return false;
            // The products are shifted by 60 places at least (so the error of g stays below
            // 2^26 × 2^-60) before the 32 kept.
            const int shift = scaledPower(power).beta - q - 32;
            if (shift < 28 || shift > 32) return false;
        }
    }
    return true;
}
static_assert(logarithmsHold());

// cx × 2^q / 10^k to 32 binary places, rounded to odd; shift = beta - q - 32.
std::uint32_t roundedToOdd(std::uint64_t cx, std::uint64_t fraction, int shift) {
    const std::uint64_t fixed = static_cast<std::uint64_t>((Wide{cx} * fraction) >> shift);
    return static_cast<std::uint32_t>(fixed >> 32) | (static_cast<std::uint32_t>(fixed) != 0);
}

}  // namespace

ShortestDigits shortestDigits(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value) & 0x7fffffffu;
    if (bits == 0) return {0, 0};
    const std::uint32_t biased = bits >> 23, stored = bits & 0x7fffffu;
    const std::uint64_t c = biased != 0 ? stored | (1u << 23) : stored;
    const int q = biased != 0 ? static_cast<int>(biased) - 150 : -149;
    const bool closerBelow = stored == 0 && biased > 1;
    int k = closerBelow ? floorLog10OfThreeQuartersPowerOfTwo(q) : floorLog10OfPowerOfTwo(q);
    const ScaledPower& power = scaledPowers[-k - lowestPower];
    const int shift = power.beta - q - 32;

    const std::uint32_t middle = roundedToOdd(4 * c, power.fraction, shift);
    const std::uint32_t low = roundedToOdd(4 * c - (closerBelow ? 1 : 2), power.fraction, shift);
    const std::uint32_t high = roundedToOdd(4 * c + 2, power.fraction, shift);
    // A candidate at or below the single can only miss the lower midpoint, one above it only the
    // upper; an odd c reads the midpoints to its neighbours, so they are then out of range.
    const std::uint32_t excluded = c & 1;
    auto fromBelow = [&](std::uint32_t candidate) { return low + excluded <= 4 * candidate; };
    auto fromAbove = [&](std::uint32_t candidate) { return 4 * candidate + excluded <= high; };

    const std::uint32_t s = middle >> 2;
    const std::uint32_t shorterBelow = s / 10 * 10, shorterAbove = shorterBelow + 10;
    const bool belowFits = fromBelow(shorterBelow), aboveFits = fromAbove(shorterAbove);
    if (belowFits || aboveFits) {
        std::uint32_t digits = (belowFits ? shorterBelow : shorterAbove) / 10;
        ++k;
        while (digits % 10 == 0) {
            digits /= 10;
            ++k;
        }
        return {digits, k};
    }
    // s + 1 where s is out of range or where s + 1 is in range and nearer (at the midpoint between
    // them, the even one). Neither ends in zero: the shorter ones were out of range.
    const std::uint32_t between = 2 * (2 * s + 1);
    const bool up = !fromBelow(s) || (fromAbove(s + 1) && (middle > between || (middle == between && s % 2 != 0)));
    const std::uint32_t digits = s + up;
    return {digits, k};
}

}  // namespace korav
