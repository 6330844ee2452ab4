#include "base/record_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/number_format.h"
#include "base/shortest_digits.h"

namespace korav {

namespace {

constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Copies are made in whole blocks of 16 and the end is set by the length: the texts are short,
// and the room behind them takes the surplus.
void copyBlock(char* to, const char* from) { std::memcpy(to, from, 16); }

// The layout of the record texts: fixed notation while the last digit's power lies in -7..7 and
// at most seven places stand before the point, exponent notation otherwise. The digits carry no
// trailing zeros; number = digits × 10^exponent.
char* writeLayout(char* out, const char* digits, int size, int exponent) {
    const int point = exponent + size;
    if (exponent < -7 || exponent > 7 || point > 7) {
        out[0] = digits[0];
        out[1] = '.';
        copyBlock(out + 2, digits + 1);
        out += size > 1 ? size + 1 : 1;
        int power = point - 1;
        out[0] = 'E';
        out[1] = power < 0 ? '-' : '+';
        if (power < 0) power = -power;
        std::memcpy(out + 2, digitPairs + 2 * power, 2);  // |power| is below 46
        return out + 4;
    }
    if (point <= 0) {
        out[0] = '.';
        std::memcpy(out + 1, "00000000", 8);
        out += 1 - point;
        copyBlock(out, digits);
        return out + size;
    }
    if (point >= size) {
        copyBlock(out, digits);
        std::memcpy(out + size, "00000000", 8);
        return out + point;
    }
    copyBlock(out, digits);
    out[point] = '.';
    copyBlock(out + point + 1, digits + point);
    return out + size + 1;
}

}  // namespace

// The digits are the library's shortest round-trip digits, which exactRecordNumber takes too,
// laid out by the same rules, only without building strings.
char* writeExactRecordNumber(char* out, float value) {
    if (!std::isfinite(value) || value == 0) {
        const std::string text = exactRecordNumber(value);
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }
    if (std::signbit(value)) *out++ = '-';
    // A whole number below 10^7 is read back from its own digits, and no shorter text lies within
    // half a unit of it (any other text of fewer digits is at least a unit away): the digits are
    // the text, laid out in fixed notation.
    const float magnitude = std::fabs(value);
    if (magnitude < 1e7f && magnitude == std::floor(magnitude))
        return std::to_chars(out, out + exactRecordNumberRoom, static_cast<std::uint32_t>(magnitude)).ptr;
    const ShortestDigitText shortest = shortestDigitText(magnitude);
    return writeLayout(out, shortest.digits, shortest.size, shortest.exponent);
}

ParsedSingle parseRecordSingle(std::string_view text) {
    // The library reads [-]digits[.digits][(e|E)[+|-]digits] to the nearest single as well, ties
    // to even; its result is taken where parseSingle itself would take it, for normal singles
    // and zeros, and every other text (blanks, a plus sign, a D exponent, subnormals, the range
    // exceeded, "inf" and "nan") goes the general way.
    float value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error == std::errc() && stop == end && (std::isnormal(value) || value == 0)) return {ParseStatus::Ok, value};
    return parseSingle(text);
}

}  // namespace korav
