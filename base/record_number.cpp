#include "base/record_number.h"

#include <bit>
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

// The digits are shortestDigits', the same as the library's shortest round-trip digits that
// exactRecordNumber takes, and are laid out by the same rules, only without building strings.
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
    const ShortestDigits shortest = shortestDigits(magnitude);
    char digits[32] = {};
    const int size = static_cast<int>(std::to_chars(digits, digits + sizeof digits, shortest.digits).ptr - digits);
    return writeLayout(out, digits, size, shortest.exponent);
}

ParsedSingle parseRecordSingle(std::string_view text) {
    // [-]digits[.digits][E[+|-]digits] with a digit somewhere before the exponent; longer texts
    // than any record holds go the general way, which keeps its counts in range.
    if (text.size() > 64) return parseSingle(text);
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++at;
    std::uint64_t significand = 0;
    int significantDigits = 0, decimalExponent = 0, digits = 0;
    bool seenPoint = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            ++digits;
            if (significand == 0 && c == '0') {
                if (seenPoint) --decimalExponent;
                continue;
            }
            if (++significantDigits > 18) return parseSingle(text);
            significand = significand * 10 + static_cast<std::uint64_t>(c - '0');
            if (seenPoint) --decimalExponent;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (digits == 0) return parseSingle(text);
    if (at < text.size()) {
        if (text[at] != 'E' && text[at] != 'e') return parseSingle(text);
        ++at;
        bool negativePower = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) negativePower = text[at++] == '-';
        int power = 0, powerDigits = 0;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && powerDigits < 4; ++at, ++powerDigits)
            power = power * 10 + (text[at] - '0');
        if (at != text.size() || powerDigits == 0) return parseSingle(text);
        decimalExponent += negativePower ? -power : power;
    }
    const float sign = negative ? -1.0f : 1.0f;
    if (significand == 0) return {ParseStatus::Ok, std::copysign(0.0f, sign)};
    // Both factors exact in a double, so one rounding to double, then one to single. The second
    // can only go wrong where the double stands exactly halfway between two singles (the text
    // may lie just off that point): those go to the library's own reading below.
    static constexpr double exactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (significand < (std::uint64_t{1} << 53) && decimalExponent >= -22 && decimalExponent <= 22) {
        const double whole = static_cast<double>(significand);
        const double scaled = decimalExponent < 0 ? whole / exactPowers[-decimalExponent]
                                                  : whole * exactPowers[decimalExponent];
        const float value = static_cast<float>(scaled);
        const std::uint64_t belowSingle = std::bit_cast<std::uint64_t>(scaled) & ((std::uint64_t{1} << 29) - 1);
        if (std::isnormal(value) && belowSingle != (std::uint64_t{1} << 28)) return {ParseStatus::Ok, std::copysign(value, sign)};
    }
    // The library reads the same text to the nearest single as well; its result is taken where
    // parseSingle itself would take it, for normal singles.
    float quick = 0;
    const char* begin = text.data() + (negative ? 1 : 0);
    auto [end, error] = std::from_chars(begin, text.data() + text.size(), quick);
    if (error == std::errc() && end == text.data() + text.size() && std::isnormal(quick))
        return {ParseStatus::Ok, std::copysign(quick, sign)};
    return parseSingle(text);
}

}  // namespace korav
