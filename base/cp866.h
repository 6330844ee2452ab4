#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Texts inside the programs are CP866 byte strings: one byte a screen cell, so lengths and
// slices count characters the way the screen does. Source files are UTF-8; the _cp literal
// converts a UTF-8 literal to CP866 at compile time (an unmappable character does not compile).
namespace korav {

namespace cp866_detail {
// The glyph each CP866 code shows on the screen (codes 0..31 and 127 as the PC shows them).
inline constexpr std::array<char32_t, 256> glyphs = {
    U' ',     U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    U'А', U'Б', U'В', U'Г', U'Д', U'Е', U'Ж', U'З', U'И', U'Й', U'К', U'Л', U'М', U'Н', U'О', U'П',
    U'Р', U'С', U'Т', U'У', U'Ф', U'Х', U'Ц', U'Ч', U'Ш', U'Щ', U'Ъ', U'Ы', U'Ь', U'Э', U'Ю', U'Я',
    U'а', U'б', U'в', U'г', U'д', U'е', U'ж', U'з', U'и', U'й', U'к', U'л', U'м', U'н', U'о', U'п',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'р', U'с', U'т', U'у', U'ф', U'х', U'ц', U'ч', U'ш', U'щ', U'ъ', U'ы', U'ь', U'э', U'ю', U'я',
    U'Ё', U'ё', U'Є', U'є', U'Ї', U'ї', U'Ў', U'ў', U'°', U'\u2219', U'\u00B7', U'\u221A', U'№', U'¤', U'■', U'\u00A0',
};

// The code a typed or written character has in CP866; control characters map to themselves.
constexpr std::optional<unsigned char> encode(char32_t c) {
    if (c < 0x20 || c == 0x7F) return static_cast<unsigned char>(c);
    if (c < 0x7F) return static_cast<unsigned char>(c);
    for (std::size_t code = 0x80; code < 256; ++code)
        if (glyphs[code] == c) return static_cast<unsigned char>(code);
    for (std::size_t code = 1; code < 0x20; ++code)
        if (glyphs[code] == c) return static_cast<unsigned char>(code);
    return std::nullopt;
}

// Decodes one UTF-8 sequence starting at text[i]; advances i. Malformed bytes give U+FFFD.
constexpr char32_t nextCodePoint(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= text.size()) { ++i; return 0xFFFD; }
    char32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) { ++i; return 0xFFFD; }
        c = (c << 6) | (b & 0x3F);
    }
    i += extra + 1;
    return c;
}

template <std::size_t N>
struct Utf8Literal {
    char bytes[N]{};
    constexpr Utf8Literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
    }
    constexpr std::string_view view() const { return {bytes, N - 1}; }
};

template <Utf8Literal S>
constexpr std::size_t encodedLength() {
    std::size_t count = 0;
    for (std::size_t i = 0; i < S.view().size();) {
        nextCodePoint(S.view(), i);
        ++count;
    }
    return count;
}

template <Utf8Literal S>
struct Encoded {
    static constexpr std::array<char, encodedLength<S>() + 1> bytes = [] {
        std::array<char, encodedLength<S>() + 1> out{};
        std::size_t n = 0;
        for (std::size_t i = 0; i < S.view().size();) {
            auto code = encode(nextCodePoint(S.view(), i));
            if (!code) throw "character has no CP866 code";
            out[n++] = static_cast<char>(*code);
        }
        return out;
    }();
};
}  // namespace cp866_detail

// The Unicode character that shows a CP866 code.
inline char32_t cp866Glyph(unsigned char code) { return cp866_detail::glyphs[code]; }
// The CP866 code of a Unicode character, if it has one.
std::optional<unsigned char> cp866Code(char32_t c);

// UTF-8 text to CP866; characters without a CP866 code are left out.
std::string toCp866(std::string_view utf8);
// CP866 text to UTF-8 as the screen shows it (box and block characters, arrows, Cyrillic);
// with keepControls, CR, LF, tab and form feed stay themselves (for converted copies of reports).
std::string fromCp866(std::string_view cp866, bool keepControls = false);
// The same, appended to out: for converting long texts piece by piece.
void appendFromCp866(std::string& out, std::string_view cp866, bool keepControls = false);
// Appends one character as UTF-8.
void appendUtf8(std::string& out, char32_t c);

inline namespace literals {
template <cp866_detail::Utf8Literal S>
constexpr std::string_view operator""_cp() {
    using E = cp866_detail::Encoded<S>;
    return {E::bytes.data(), E::bytes.size() - 1};
}
}  // namespace literals

}  // namespace korav
