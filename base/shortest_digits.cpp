#include "base/shortest_digits.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace korav {

// The library's shortest round-trip text in scientific form, d[.ddd]e±NN, is the same choice of
// digits (the nearest to the exact value, a tie to the even digit); only the form differs.
ShortestDigitText shortestDigitText(float value) {
    ShortestDigitText shortest{};
    value = std::fabs(value);
    if (value == 0) {
        shortest.digits[0] = '0';
        shortest.size = 1;
        return shortest;
    }
    char text[48] = {};
    const char* const end = std::to_chars(text, text + 32, value, std::chars_format::scientific).ptr;
    const char* marker = end - 4;  // a single's power of ten has two digits: e-45 to e+38
    shortest.digits[0] = text[0];
    std::memcpy(shortest.digits + 1, text + 2, 16);
    shortest.size = marker == text + 1 ? 1 : static_cast<int>(marker - text) - 1;
    const int power = (marker[2] - '0') * 10 + (marker[3] - '0');
    shortest.exponent = (marker[1] == '-' ? -power : power) - shortest.size + 1;
    return shortest;
}

ShortestDigits shortestDigits(float value) {
    const ShortestDigitText text = shortestDigitText(value);
    std::uint32_t digits = 0;
    for (int i = 0; i < text.size; ++i) digits = digits * 10 + static_cast<std::uint32_t>(text.digits[i] - '0');
    if (digits == 0) return {0, 0};
    return {digits, text.exponent};
}

}  // namespace korav
