#include "console/terminal/key_decoder.h"

#include <curses.h>

#include "base/cp866.h"
#include "console/keys.h"

namespace korav::terminal {

std::optional<std::string> keyForCursesCode(int cursesKey) {
    switch (cursesKey) {
    case KEY_ENTER: return key::Enter;
    case KEY_BACKSPACE: return key::Backspace;
    case KEY_F(9): return key::F9;
    case KEY_UP: return key::Up;
    case KEY_DOWN: return key::Down;
    case KEY_LEFT: return key::Left;
    case KEY_RIGHT: return key::Right;
    case KEY_IC: return key::Ins;
    default: return std::nullopt;
    }
}

std::optional<std::string> keyForCharacter(char32_t character) {
    switch (character) {
    case U'\r':
    case U'\n': return key::Enter;
    case 8:
    case 127: return key::Backspace;
    case 0: return std::nullopt;
    default: break;
    }
    std::optional<unsigned char> code = cp866Code(character);
    if (!code) return std::nullopt;
    return std::string(1, static_cast<char>(*code));
}

namespace {

// CSI sequences: ESC [ parameters intermediates final. Only unmodified keys count; a parameter
// list such as "1;5" (Ctrl) makes a different key that the programs do not know.
EscapeMatch matchCsi(std::string_view parameters, char final, std::size_t length) {
    EscapeMatch match{"", length};
    std::string_view number = parameters.substr(0, parameters.find(';'));
    if (number.size() < parameters.size()) {
        std::string_view modifier = parameters.substr(number.size() + 1);
        if (modifier != "1") return match;
    }
    switch (final) {
    case 'A': if (number.empty() || number == "1") match.key = key::Up; break;
    case 'B': if (number.empty() || number == "1") match.key = key::Down; break;
    case 'C': if (number.empty() || number == "1") match.key = key::Right; break;
    case 'D': if (number.empty() || number == "1") match.key = key::Left; break;
    case '~':
        if (number == "2") match.key = key::Ins;
        else if (number == "20") match.key = key::F9;
        break;
    default: break;
    }
    return match;
}

std::string ss3Key(char final) {
    switch (final) {
    case 'A': return key::Up;
    case 'B': return key::Down;
    case 'C': return key::Right;
    case 'D': return key::Left;
    case 'M': return key::Enter;  // keypad Enter in application mode
    default: return "";
    }
}

}  // namespace

std::optional<EscapeMatch> matchEscapeSequence(std::string_view afterEscape) {
    if (afterEscape.empty()) return std::nullopt;
    char introducer = afterEscape[0];
    if (introducer == 'O') {
        if (afterEscape.size() < 2) return std::nullopt;
        return EscapeMatch{ss3Key(afterEscape[1]), 2};
    }
    if (introducer != '[') return EscapeMatch{key::Esc, 0};
    // The Linux console sends its first function keys as ESC [ [ letter.
    if (afterEscape.size() >= 2 && afterEscape[1] == '[') {
        if (afterEscape.size() < 3) return std::nullopt;
        return EscapeMatch{"", 3};
    }
    std::size_t position = 1;
    while (position < afterEscape.size()) {
        auto byte = static_cast<unsigned char>(afterEscape[position]);
        if (byte >= 0x40 && byte <= 0x7E) {
            std::string_view body = afterEscape.substr(1, position - 1);
            bool plainParameters = body.find_first_not_of("0123456789;") == std::string_view::npos;
            if (!plainParameters) return EscapeMatch{"", position + 1};
            return matchCsi(body, static_cast<char>(byte), position + 1);
        }
        if (byte < 0x20 || byte > 0x7E) return EscapeMatch{"", position};  // broken off
        ++position;
    }
    return std::nullopt;
}

}  // namespace korav::terminal
