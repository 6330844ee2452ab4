#include "base/number_format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "base/fast_picture.h"

namespace korav {
namespace {

// Unsigned integer of any size in base 10^9, least significant limb first, no zero limbs on top.
class BigNat {
public:
    explicit BigNat(std::uint64_t v = 0) {
        for (; v != 0; v /= kBase) limbs_.push_back(static_cast<std::uint32_t>(v % kBase));
    }

    static BigNat fromDigits(std::string_view digits) {
        BigNat n;
        for (std::size_t end = digits.size(); end > 0;) {
            std::size_t begin = end >= 9 ? end - 9 : 0;
            std::uint32_t limb = 0;
            for (std::size_t i = begin; i < end; ++i) limb = limb * 10 + (digits[i] - '0');
            n.limbs_.push_back(limb);
            end = begin;
        }
        n.trim();
        return n;
    }

    void add(const BigNat& other) {
        std::uint32_t carry = 0;
        for (std::size_t i = 0; i < other.limbs_.size() || carry != 0; ++i) {
            if (i == limbs_.size()) limbs_.push_back(0);
            std::uint32_t sum = limbs_[i] + carry + (i < other.limbs_.size() ? other.limbs_[i] : 0);
            carry = sum >= kBase;
            limbs_[i] = carry ? sum - kBase : sum;
        }
    }

    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs_) {
            std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product % kBase);
            carry = product / kBase;
        }
        for (; carry != 0; carry /= kBase) limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
        trim();
    }

    void multiplyPow2(int k) {
        for (; k >= 31; k -= 31) multiply(1u << 31);
        if (k > 0) multiply(1u << k);
    }

    void multiplyPow5(int k) {
        for (; k >= 13; k -= 13) multiply(1220703125u);  // 5^13
        std::uint32_t rest = 1;
        while (k-- > 0) rest *= 5;
        multiply(rest);
    }

    void multiplyPow10(int k) {
        if (limbs_.empty()) return;
        limbs_.insert(limbs_.begin(), static_cast<std::size_t>(k / 9), 0);
        std::uint32_t rest = 1;
        for (int i = k % 9; i > 0; --i) rest *= 10;
        multiply(rest);
    }

    std::string digits() const {
        if (limbs_.empty()) return {};
        std::string text = std::to_string(limbs_.back());
        for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
            std::string limb = std::to_string(limbs_[i]);
            text.append(9 - limb.size(), '0').append(limb);
        }
        return text;
    }

    friend int compare(const BigNat& a, const BigNat& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
        return 0;
    }

private:
    static constexpr std::uint32_t kBase = 1000000000;

    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;
};

// digits × 10^exponent; digits carry no leading or trailing zeros and are empty for zero.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

void dropTrailingZeros(Decimal& d) {
    std::size_t keep = d.digits.find_last_not_of('0');
    keep = keep == std::string::npos ? 0 : keep + 1;
    d.exponent += static_cast<int>(d.digits.size() - keep);
    d.digits.resize(keep);
    if (d.digits.empty()) d.exponent = 0;
}

// Adds one to the last digit; a carry out of the top makes the string one digit longer.
void incrementDigits(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

std::uint32_t magnitudeBits(float value) {
    return std::bit_cast<std::uint32_t>(value) & 0x7fffffffu;
}

// The exact decimal value of a finite single's magnitude: m × 2^q is m × 5^-q × 10^q.
Decimal exactDecimal(float value) {
    std::uint32_t bits = magnitudeBits(value);
    std::uint32_t biased = bits >> 23;
    std::uint32_t mantissa = bits & 0x7fffffu;
    int q = -149;
    if (biased != 0) {
        mantissa |= 0x800000u;
        q = static_cast<int>(biased) - 150;
    }
    BigNat n(mantissa);
    Decimal d;
    if (q >= 0) {
        n.multiplyPow2(q);
    } else {
        n.multiplyPow5(-q);
        d.exponent = q;
    }
    d.digits = n.digits();
    dropTrailingZeros(d);
    return d;
}

// Keeps `count` significant digits, halves rounded up.
Decimal roundSignificant(Decimal d, std::size_t count) {
    if (d.digits.size() <= count) return d;
    bool up = d.digits[count] >= '5';
    d.exponent += static_cast<int>(d.digits.size() - count);
    d.digits.resize(count);
    if (up) incrementDigits(d.digits);
    dropTrailingZeros(d);
    return d;
}

// round(|value| × 10^decimals), halves away from zero, as digits without leading zeros.
std::string roundScaled(const Decimal& d, int decimals) {
    long scaled = static_cast<long>(d.exponent) + decimals;
    if (scaled >= 0) return d.digits.empty() ? std::string{} : d.digits + std::string(scaled, '0');
    long cut = -scaled;
    long size = static_cast<long>(d.digits.size());
    if (cut > size) return {};
    std::string head = d.digits.substr(0, static_cast<std::size_t>(size - cut));
    if (d.digits[static_cast<std::size_t>(size - cut)] >= '5') incrementDigits(head);
    return head;
}

std::string exponentForm(const Decimal& d) {
    std::string text(1, d.digits[0]);
    if (d.digits.size() > 1) text.append(".").append(d.digits, 1);
    int power = d.exponent + static_cast<int>(d.digits.size()) - 1;
    text += power < 0 ? "E-" : "E+";
    std::string magnitude = std::to_string(power < 0 ? -power : power);
    if (magnitude.size() < 2) text += '0';
    return text + magnitude;
}

// Fixed notation while the last digit's power lies in -7..7 and the number has at most seven
// places before the point, exponent notation otherwise.
std::string layout(const Decimal& d) {
    if (d.digits.empty()) return "0";
    int size = static_cast<int>(d.digits.size());
    int point = d.exponent + size;
    if (d.exponent < -7 || d.exponent > 7 || point > 7) return exponentForm(d);
    if (point <= 0) return "." + std::string(-point, '0') + d.digits;
    if (point >= size) return d.digits + std::string(point - size, '0');
    return d.digits.substr(0, point) + "." + d.digits.substr(point);
}

std::string nonFiniteWord(float value) {
    if (std::isnan(value)) return "NaN";
    return std::signbit(value) ? "-Inf" : "Inf";
}

bool isNegativeNonZero(float value) {
    return std::signbit(value) && value != 0;
}

// The record text of a single: sign only when negative, no blanks.
std::string signedText(float value) {
    if (!std::isfinite(value)) return nonFiniteWord(value);
    std::string text = layout(roundSignificant(exactDecimal(value), 7));
    return isNegativeNonZero(value) ? "-" + text : text;
}

std::string pictureField(float value, std::size_t integerPlaces, bool hasPoint, int decimals) {
    if (!std::isfinite(value)) return "%" + nonFiniteWord(value);
    Decimal exact = exactDecimal(value);
    std::string scaled = roundScaled(exact, decimals);
    std::size_t fractionSize = static_cast<std::size_t>(decimals);
    std::string integer;
    std::string fraction;
    if (scaled.size() > fractionSize) {
        integer = scaled.substr(0, scaled.size() - fractionSize);
        fraction = scaled.substr(scaled.size() - fractionSize);
    } else {
        fraction = std::string(fractionSize - scaled.size(), '0') + scaled;
    }
    std::string sign = std::signbit(value) && !scaled.empty() ? "-" : "";
    if (integer.empty() && (!hasPoint || sign.size() < integerPlaces)) integer = "0";

    std::size_t needed = sign.size() + integer.size();
    std::string number = sign + integer;
    if (hasPoint) number += "." + fraction;
    if (needed <= integerPlaces) return std::string(integerPlaces - needed, ' ') + number;
    if (needed - integerPlaces <= 4) return "%" + number;
    std::string wide = exponentForm(roundSignificant(exact, 7));
    return std::signbit(value) ? "%-" + wide : "%" + wide;
}

// A number text split into its significant digits and the power of ten of the last one.
struct ScannedNumber {
    bool negative = false;
    std::string digits;      // no leading or trailing zeros; empty for zero
    long exponent = 0;
    bool whole = true;       // exact value is an integer (decided before digits are shortened)
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// More digits than any single or midpoint between singles has (about 145); the cut-off tail is
// kept as one sticky digit so that comparisons against those values stay exact.
constexpr std::size_t kKeptDigits = 200;
// Exponents beyond this already decide overflow or underflow; saturating avoids integer overflow.
constexpr long kExponentLimit = 100000000;

bool scanNumber(std::string_view text, ScannedNumber& out) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    std::string_view s = text.substr(begin, end - begin);

    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) out.negative = s[i++] == '-';

    std::string mantissa;  // without leading zeros
    std::size_t digitCount = 0;
    long fractionDigits = 0;
    bool seenPoint = false;
    for (; i < s.size(); ++i) {
        if (isDigit(s[i])) {
            ++digitCount;
            if (seenPoint) ++fractionDigits;
            if (!mantissa.empty() || s[i] != '0') mantissa += s[i];
        } else if (s[i] == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (digitCount == 0) return false;

    long power = 0;
    if (i < s.size()) {
        char marker = s[i];
        if (marker != 'E' && marker != 'e' && marker != 'D' && marker != 'd') return false;
        ++i;
        bool negativePower = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativePower = s[i++] == '-';
        if (i == s.size()) return false;
        for (; i < s.size(); ++i) {
            if (!isDigit(s[i])) return false;
            power = std::min(power * 10 + (s[i] - '0'), kExponentLimit);
        }
        if (negativePower) power = -power;
    }

    Decimal d{mantissa, 0};
    std::size_t before = d.digits.size();
    dropTrailingZeros(d);
    long trailingZeros = static_cast<long>(before - d.digits.size());
    out.digits = std::move(d.digits);
    if (out.digits.empty()) return true;
    out.exponent = power - fractionDigits + trailingZeros;
    out.whole = out.exponent >= 0;
    if (out.digits.size() > kKeptDigits) {
        bool sticky = out.digits.find_first_not_of('0', kKeptDigits) != std::string::npos;
        out.exponent += static_cast<long>(out.digits.size() - kKeptDigits);
        out.digits.resize(kKeptDigits);
        if (sticky) {
            out.digits += '1';
            --out.exponent;
        }
    }
    return true;
}

// The value halfway between the single with magnitude bits `bits` and the next one up, in units
// of 2^-150 (every such midpoint is a whole multiple of 2^-150).
BigNat midpointAbove(std::uint32_t bits) {
    std::uint32_t biased = bits >> 23;
    std::uint64_t significand = bits & 0x7fffffu;
    if (biased != 0) significand |= 0x800000u;
    BigNat n(2 * significand + 1);
    if (biased > 0) n.multiplyPow2(static_cast<int>(biased) - 1);
    return n;
}

// Magnitude bits of the single nearest to digits × 10^exponent (ties to even), or none when the
// value rounds beyond the largest single. The digits are non-empty and the value lies roughly
// between 1e-46 and 1e39.
bool nearestSingle(const std::string& digits, long exponent, std::uint32_t& bits) {
    std::size_t used = std::min<std::size_t>(digits.size(), 19);
    std::uint64_t lead = 0;
    for (std::size_t i = 0; i < used; ++i) lead = lead * 10 + (digits[i] - '0');
    long double estimate = static_cast<long double>(lead);
    long scale = exponent + static_cast<long>(digits.size() - used);
    // Only a first guess: the exact comparisons below settle the last bit.
    for (; scale >= 16; scale -= 16) estimate *= 1e16L;
    for (; scale <= -16; scale += 16) estimate /= 1e16L;
    for (; scale > 0; --scale) estimate *= 10;
    for (; scale < 0; ++scale) estimate /= 10;
    constexpr std::uint32_t kLargest = 0x7f7fffffu;
    if (estimate >= static_cast<long double>(std::numeric_limits<float>::max())) {
        bits = kLargest;
    } else {
        bits = std::bit_cast<std::uint32_t>(static_cast<float>(estimate));
    }

    // The value × 2^150 against a midpoint, both scaled to whole numbers.
    BigNat value = BigNat::fromDigits(digits);
    if (exponent > 0) value.multiplyPow10(static_cast<int>(exponent));
    value.multiplyPow2(150);
    int midpointScale = exponent < 0 ? static_cast<int>(-exponent) : 0;
    auto compareWithMidpointAbove = [&](std::uint32_t b) {
        BigNat midpoint = midpointAbove(b);
        midpoint.multiplyPow10(midpointScale);
        return compare(value, midpoint);
    };

    for (;;) {
        int above = compareWithMidpointAbove(bits);
        if (above > 0 || (above == 0 && (bits & 1) != 0)) {
            if (bits == kLargest) return false;
            ++bits;
            continue;
        }
        if (bits > 0) {
            int below = compareWithMidpointAbove(bits - 1);
            if (below < 0 || (below == 0 && (bits & 1) != 0)) {
                --bits;
                continue;
            }
        }
        return true;
    }
}

}  // namespace

std::string plainNumber(int value) {
    return value < 0 ? std::to_string(value) + " " : " " + std::to_string(value) + " ";
}

std::string plainNumber(float value) {
    std::string text = signedText(value);
    return text[0] == '-' ? text + " " : " " + text + " ";
}

std::string recordNumber(int value) {
    return std::to_string(value);
}

std::string recordNumber(float value) {
    return signedText(value);
}

std::string exactRecordNumber(float value) {
    if (!std::isfinite(value)) return nonFiniteWord(value);
    std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) return sign + "0";

    // The shortest round-trip digits come in scientific form: d[.ddd]e±NN.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    std::size_t marker = text.find('e');
    Decimal d;
    for (char c : text.substr(0, marker)) {
        if (c != '.') d.digits += c;
    }
    int power = 0;
    std::string_view powerText = text.substr(marker + 1);
    if (powerText[0] == '+') powerText.remove_prefix(1);
    std::from_chars(powerText.data(), powerText.data() + powerText.size(), power);
    d.exponent = power - static_cast<int>(d.digits.size()) + 1;
    dropTrailingZeros(d);
    return sign + layout(d);
}

std::string pictureNumber(std::string_view picture, float value) { return Picture(picture).text(value); }

std::string exactPictureNumber(std::string_view picture, float value) {
    const PictureLayout layout = pictureLayout(picture);
    if (!layout.hasField()) return std::string(picture);
    std::string text(picture.substr(0, layout.fieldStart));
    text += pictureField(value, layout.integerPlaces, layout.hasPoint, layout.decimals);
    text += picture.substr(layout.fieldEnd);
    return text;
}

ParsedSingle parseSingle(std::string_view text) {
    ScannedNumber n;
    if (!scanNumber(text, n)) return {ParseStatus::Malformed, 0.0f};
    float sign = n.negative ? -1.0f : 1.0f;
    if (n.digits.empty()) return {ParseStatus::Ok, std::copysign(0.0f, sign)};
    long magnitude = n.exponent + static_cast<long>(n.digits.size());  // value < 10^magnitude
    if (magnitude > 39) return {ParseStatus::OutOfRange, 0.0f};
    if (magnitude <= -46) return {ParseStatus::Ok, std::copysign(0.0f, sign)};  // below 2^-150
    // The library's reading rounds to the nearest single as well and is far quicker; values it
    // leaves out (near the ends of the range) take the exact comparison below.
    std::string canonical = n.digits + "e" + std::to_string(n.exponent);
    float quick = 0;
    auto [end, error] = std::from_chars(canonical.data(), canonical.data() + canonical.size(), quick);
    if (error == std::errc() && end == canonical.data() + canonical.size() && std::isnormal(quick))
        return {ParseStatus::Ok, std::copysign(quick, sign)};
    std::uint32_t bits = 0;
    if (!nearestSingle(n.digits, n.exponent, bits)) return {ParseStatus::OutOfRange, 0.0f};
    return {ParseStatus::Ok, std::copysign(std::bit_cast<float>(bits), sign)};
}

std::optional<DecimalDigits> decimalDigits(std::string_view text) {
    ScannedNumber n;
    if (!scanNumber(text, n) || n.digits.size() > kKeptDigits || parseSingle(text).status != ParseStatus::Ok)
        return std::nullopt;
    return DecimalDigits{n.negative, n.digits, n.exponent};
}

ParsedInteger parseInteger(std::string_view text) {
    ScannedNumber n;
    if (!scanNumber(text, n) || !n.whole) return {ParseStatus::Malformed, 0};
    if (n.digits.empty()) return {ParseStatus::Ok, 0};
    if (n.exponent + static_cast<long>(n.digits.size()) > 5) return {ParseStatus::OutOfRange, 0};
    long value = std::stol(n.digits);
    for (long i = 0; i < n.exponent; ++i) value *= 10;
    if (n.negative) value = -value;
    if (value < -32768 || value > 32767) return {ParseStatus::OutOfRange, 0};
    return {ParseStatus::Ok, static_cast<std::int16_t>(value)};
}

}  // namespace korav
