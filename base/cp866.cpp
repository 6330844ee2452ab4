#include "base/cp866.h"

namespace korav {

std::optional<unsigned char> cp866Code(char32_t c) { return cp866_detail::encode(c); }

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
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        if (auto code = cp866Code(cp866_detail::nextCodePoint(utf8, i))) out += static_cast<char>(*code);
    }
    return out;
}

std::string fromCp866(std::string_view cp866, bool keepControls) {
    std::string out;
    out.reserve(cp866.size() * 2);
    for (char ch : cp866) {
        auto code = static_cast<unsigned char>(ch);
        if (keepControls && (code == '\r' || code == '\n' || code == '\t' || code == '\f'))
            out += ch;
        else
            appendUtf8(out, cp866Glyph(code));
    }
    return out;
}

}  // namespace korav
