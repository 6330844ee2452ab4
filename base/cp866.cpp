/*
 * Converts between UTF-8 and CP866 at run time, sharing the glyph table that also serves the
 * compile-time literals. Towards CP866, text is decoded one code point at a time and looked up;
 * towards UTF-8, each byte picks a ready-made glyph from a table built on first use.
 */
#include "base/cp866.h"

#include <algorithm>
#include <cstring>

namespace korav {

std::optional<unsigned char> cp866Code(char32_t c) { return cp866_detail::encode(c); }

// For example U+0416 takes two bytes: 0xC0 | 0x10 is 0xD0 and 0x80 | 0x16 is 0x96.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string toCp866(std::string_view utf8) {
    std::string out;
    // Each step consumes at least one byte and adds at most one, so the result never outgrows
    // this.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        // Malformed input decodes to U+FFFD, which has no code, so it is dropped as well.
        if (auto code = cp866Code(cp866_detail::nextCodePoint(utf8, i))) out += static_cast<char>(*code);
    }
    return out;
}

namespace {

// The UTF-8 bytes of every code's glyph, padded to four, with their count.
struct Utf8Glyph {
    char bytes[4];
    unsigned char size;
};

using Utf8Glyphs = std::array<Utf8Glyph, 256>;

// The glyph of every code, or with keptControls CR, LF, tab and form feed as themselves.
Utf8Glyphs makeUtf8Glyphs(bool keptControls) {
    Utf8Glyphs glyphs{};
    for (std::size_t code = 0; code < 256; ++code) {
        std::string bytes;
        const bool control = code == '\r' || code == '\n' || code == '\t' || code == '\f';
        if (keptControls && control)
            bytes = static_cast<char>(code);
        else
            appendUtf8(bytes, cp866Glyph(static_cast<unsigned char>(code)));
        // The table's glyphs all lie below U+10000, so they take at most three bytes and fit.
        std::copy(bytes.begin(), bytes.end(), glyphs[code].bytes);
        glyphs[code].size = static_cast<unsigned char>(bytes.size());
    }
    return glyphs;
}

}  // namespace

// cp866 must not view out's own buffer, since the resize may move it.
void appendFromCp866(std::string& out, std::string_view cp866, bool keepControls) {
    static const Utf8Glyphs screenGlyphs = makeUtf8Glyphs(false);
    static const Utf8Glyphs copyGlyphs = makeUtf8Glyphs(true);
    const Utf8Glyphs& glyphs = keepControls ? copyGlyphs : screenGlyphs;
    const std::size_t start = out.size();
    // Four bytes of room for every code; each glyph is copied whole and the end moves by its size.
    out.resize(start + 4 * cp866.size());
    char* at = out.data() + start;
    for (char ch : cp866) {
        const Utf8Glyph& glyph = glyphs[static_cast<unsigned char>(ch)];
        // The fixed-size copy may write padding past the glyph; the next copy overwrites it, and
        // the final resize cuts off what remains.
        std::memcpy(at, glyph.bytes, sizeof glyph.bytes);
        at += glyph.size;
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
}

std::string fromCp866(std::string_view cp866, bool keepControls) {
    std::string out;
    appendFromCp866(out, cp866, keepControls);
    return out;
}

}  // namespace korav
