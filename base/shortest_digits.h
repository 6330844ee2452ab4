#pragma once
// The shortest decimal digits of a single: the fewest significant digits that read back (to the
// nearest single, ties to even) to the same single and, among those of that length, the nearest
// to its exact value (a tie: the even last digit).
#include <cstdint>

namespace korav {

// value = digits × 10^exponent, with no trailing zeros in digits (at most nine of them).
struct ShortestDigits {
    std::uint32_t digits;
    int exponent;
};

// The same as text, for writers: value = digits[0..size) × 10^exponent. The characters after
// the digits are room for copies in whole blocks of 16.
struct ShortestDigitText {
    char digits[32];
    int size;
    int exponent;
};

// For a finite single other than zero; the sign is not looked at, zero gives 0 × 10^0.
ShortestDigits shortestDigits(float value);
ShortestDigitText shortestDigitText(float value);

}  // namespace korav
