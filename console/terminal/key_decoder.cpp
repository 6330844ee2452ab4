#include "console/terminal/key_decoder.h"

#include <curses.h>

#include "base/cp866.h"
#include "console/keys.h"

namespace korav::terminal {

std::optional<std::string> keyForCursesCode(int cursesKey) {
    if (cursesKey >= KEY_F(1) && cursesKey <= KEY_F(10)) return key::extended(59 + cursesKey - KEY_F(1));
    switch (cursesKey) {
    case KEY_ENTER: return key::Enter;
    case KEY_BACKSPACE: return key::Backspace;
    case KEY_F(11): return key::F11;
    case KEY_F(12): return key::F12;
    case KEY_UP: return key::Up;
    case KEY_DOWN: return key::Down;
    case KEY_LEFT: return key::Left;
    case KEY_RIGHT: return key::Right;
    // The keypad's corner keys and the Find and Select keys of VT220-like terminals sit
    // where Home, End, PgUp and PgDn sit on a PC keyboard.
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND: return key::Home;
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT: return key::End;
    case KEY_PPAGE:
    case KEY_A3: return key::PgUp;
    case KEY_NPAGE:
    case KEY_C3: return key::PgDn;
    case KEY_IC: return key::Ins;
    case KEY_DC: return key::Del;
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

// ESC [ number ~, as VT220, xterm, rxvt and the Linux console send the editing and function keys.
std::string keyForTildeNumber(std::string_view number) {
    static constexpr struct {
        std::string_view number;
        int scanCode;
    } keys[] = {
        {"1", 71},  {"2", 82},  {"3", 83},  {"4", 79},  {"5", 73},  {"6", 81},  {"7", 71},  {"8", 79},
        {"11", 59}, {"12", 60}, {"13", 61}, {"14", 62}, {"15", 63}, {"17", 64}, {"18", 65}, {"19", 66},
        {"20", 67}, {"21", 68}, {"23", 133}, {"24", 134},
    };
    for (const auto& entry : keys)
        if (entry.number == number) return key::extended(entry.scanCode);
    return "";
}

// The final letter of ESC [ letter or ESC O letter: cursor keys, Home, End and F1 to F4.
std::string keyForFinalLetter(char final) {
    switch (final) {
    case 'A': return key::Up;
    case 'B': return key::Down;
    case 'C': return key::Right;
    case 'D': return key::Left;
    case 'H': return key::Home;
    case 'F': return key::End;
    case 'P': return key::F1;
    case 'Q': return key::F2;
    case 'R': return key::F3;
    case 'S': return key::F4;
    default: return "";
    }
}

// CSI sequences: ESC [ parameters intermediates final. Only unmodified keys count; a parameter
// list such as "1;5" (Ctrl) makes a different key that the programs do not know.
EscapeMatch matchCsi(std::string_view parameters, char final, std::size_t length) {
    EscapeMatch match{"", length};
    std::string_view number = parameters.substr(0, parameters.find(';'));
    if (number.size() < parameters.size()) {
        std::string_view modifier = parameters.substr(number.size() + 1);
        if (modifier != "1") return match;
    }
    if (final == '~')
        match.key = keyForTildeNumber(number);
    else if (number.empty() || number == "1")
        match.key = keyForFinalLetter(final);
    return match;
}

std::string ss3Key(char final) {
    if (final == 'M') return key::Enter;  // keypad Enter in application mode
    return keyForFinalLetter(final);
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
    // The Linux console sends F1 to F5 as ESC [ [ A to E.
    if (afterEscape.size() >= 2 && afterEscape[1] == '[') {
        if (afterEscape.size() < 3) return std::nullopt;
        char letter = afterEscape[2];
        std::string key = letter >= 'A' && letter <= 'E' ? key::extended(59 + letter - 'A') : "";
        return EscapeMatch{key, 3};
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
