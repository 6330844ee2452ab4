#include "base/fast_picture.h"

#include <charconv>
#include <cmath>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "base/number_format.h"

namespace korav {

namespace {

// 10^d for the decimals the quick field handles. A single's 24-bit significand times 5^d
// (at most 28 bits for d <= 12) fits the 53 bits of a double, and the power of two only moves
// the exponent, so |value| × 10^d is exact in double arithmetic.
constexpr int quickDecimalsLimit = 12;
constexpr std::array<std::uint64_t, quickDecimalsLimit + 1> powersOfTen = [] {
    std::array<std::uint64_t, quickDecimalsLimit + 1> powers{};
    std::uint64_t power = 1;
    for (auto& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();
// Scaled values below this are whole numbers of at most 18 digits once rounded.
constexpr double quickScaledLimit = 1e18;
// The longest picture whose quick text is made on the stack.
constexpr std::size_t quickTextLimit = 64;

}  // namespace

PictureLayout pictureLayout(std::string_view picture) {
    PictureLayout layout;
    const std::size_t start = picture.find('#');
    if (start == std::string_view::npos) return layout;
    std::size_t end = picture.find_first_not_of('#', start);
    if (end == std::string_view::npos) end = picture.size();
    layout.fieldStart = start;
    layout.integerPlaces = end - start;
    if (end + 1 < picture.size() && picture[end] == '.' && picture[end + 1] == '#') {
        layout.hasPoint = true;
        std::size_t fractionEnd = picture.find_first_not_of('#', end + 1);
        if (fractionEnd == std::string_view::npos) fractionEnd = picture.size();
        layout.decimals = static_cast<int>(fractionEnd - end - 1);
        end = fractionEnd;
    }
    layout.fieldEnd = end;
    return layout;
}

namespace {

// The field of a value already scaled by 10^d and rounded, from its magnitude and sign; false
// when it does not fit the places. The decimals are a constant here, so the divisions by their
// power of ten are multiplications.
template <int decimals>
bool writeScaledField(const PictureLayout& layout, std::uint64_t rounded, bool negative, char* field) {
    constexpr std::uint64_t scale = powersOfTen[decimals];
    std::uint64_t whole = rounded / scale;
    std::uint64_t fraction = rounded % scale;
    std::size_t wholeDigits = 0;
    for (std::uint64_t rest = whole; rest != 0; rest /= 10) ++wholeDigits;
    // A value below one shows its zero unless the point follows a sign that fills the places.
    const std::size_t sign = negative ? 1 : 0;
    if (wholeDigits == 0 && (!layout.hasPoint || sign < layout.integerPlaces)) wholeDigits = 1;
    if (sign + wholeDigits > layout.integerPlaces) return false;

    char* at = field + layout.fieldWidth();
    if (layout.hasPoint) {
        for (int k = 0; k < decimals; ++k, fraction /= 10) *--at = static_cast<char>('0' + fraction % 10);
        *--at = '.';
    }
    for (std::size_t k = 0; k < wholeDigits; ++k, whole /= 10) *--at = static_cast<char>('0' + whole % 10);
    if (negative) *--at = '-';
    while (at != field) *--at = ' ';
    return true;
}

// round(|value| × 10^d) with halves away from zero, as the exact decimal code rounds: the whole
// part and the exact remainder of a double are compared with one half.
template <int decimals>
bool writeField(const PictureLayout& layout, float value, char* field) {
    const double scaled = std::fabs(static_cast<double>(value)) * static_cast<double>(powersOfTen[decimals]);
    if (!(scaled < quickScaledLimit)) return false;
    auto rounded = static_cast<std::uint64_t>(scaled);
    if (scaled - static_cast<double>(rounded) >= 0.5) ++rounded;
    return writeScaledField<decimals>(layout, rounded, std::signbit(value) && rounded != 0, field);
}

template <std::size_t... decimals>
constexpr auto fieldWriters(std::index_sequence<decimals...>) {
    return std::array{&writeField<static_cast<int>(decimals)>...};
}

template <std::size_t... decimals>
constexpr auto scaledFieldWriters(std::index_sequence<decimals...>) {
    return std::array{&writeScaledField<static_cast<int>(decimals)>...};
}

constexpr auto quickFieldWriters = fieldWriters(std::make_index_sequence<quickDecimalsLimit + 1>());
constexpr auto quickScaledFieldWriters = scaledFieldWriters(std::make_index_sequence<quickDecimalsLimit + 1>());

}  // namespace

bool writeQuickPictureField(const PictureLayout& layout, float value, char* field) {
    if (!std::isfinite(value) || layout.decimals > quickDecimalsLimit) return false;
    return quickFieldWriters[static_cast<std::size_t>(layout.decimals)](layout, value, field);
}

Picture::Picture(std::string_view picture)
    : picture_(picture),
      layout_(pictureLayout(picture)),
      quick_(layout_.hasField() && layout_.decimals <= quickDecimalsLimit && picture_.size() <= quickTextLimit) {}

// The quick text is made whole on the stack and appended at once.
template <typename WriteField>
bool Picture::appendQuick(std::string& out, const WriteField& writeField) const {
    if (!quick_) return false;
    char text[quickTextLimit];
    const std::string_view picture(picture_);
    const std::string_view head = picture.substr(0, layout_.fieldStart), tail = picture.substr(layout_.fieldEnd);
    if (!writeField(text + head.size())) return false;
    head.copy(text, head.size());
    tail.copy(text + head.size() + layout_.fieldWidth(), tail.size());
    out.append(text, picture.size());
    return true;
}

void Picture::append(std::string& out, float value) const {
    if (!layout_.hasField()) {
        out += picture_;
        return;
    }
    if (appendQuick(out, [&](char* field) { return writeQuickPictureField(layout_, value, field); })) return;
    if (appendWideWhole(out, value)) return;
    out += exactPictureNumber(picture_, value);
}

bool Picture::appendWideWhole(std::string& out, float value) const {
    if (!quick_ || layout_.hasPoint) return false;
    // Singles of this size are whole numbers exactly held by a 64-bit integer, so their digits
    // are the exact decimal.
    const float magnitude = std::fabs(value);
    if (!(magnitude >= 1 && magnitude < 1e15f) || magnitude != std::trunc(magnitude)) return false;
    char number[24];
    char* end = number;
    if (value < 0) *end++ = '-';
    end = std::to_chars(end, number + sizeof number, static_cast<std::int64_t>(magnitude)).ptr;
    const auto needed = static_cast<std::size_t>(end - number);
    if (needed <= layout_.integerPlaces || needed - layout_.integerPlaces > 4) return false;
    const std::string_view picture(picture_);
    out += picture.substr(0, layout_.fieldStart);
    out += '%';
    out.append(number, needed);
    out += picture.substr(layout_.fieldEnd);
    return true;
}

bool Picture::appendScaled(std::string& out, std::uint64_t magnitude, bool negative) const {
    const auto writer =
        quickScaledFieldWriters[static_cast<std::size_t>(std::min(layout_.decimals, quickDecimalsLimit))];
    return appendQuick(out, [&](char* field) { return writer(layout_, magnitude, negative && magnitude != 0, field); });
}

std::string Picture::text(float value) const {
    std::string text;
    append(text, value);
    return text;
}

}  // namespace korav
