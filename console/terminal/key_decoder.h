#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Turning what the terminal sends into the console's key strings ("\r", "\x1b", "\0C" ...).
namespace korav::terminal {

// A key that curses decoded itself (keypad mode), given as its KEY_ code: every function and
// cursor key of a PC keyboard (F1 to F12, the arrows, Home, End, PgUp, PgDn, Ins, Del) as its
// extended key string. Nothing for keys a PC keyboard does not have (shifted function keys,
// mouse and resize events).
std::optional<std::string> keyForCursesCode(int cursesKey);

// A typed character. Printable characters become their CP866 byte; those without a CP866 code
// are dropped, as are NUL and characters curses could not decode.
std::optional<std::string> keyForCharacter(char32_t character);

struct EscapeMatch {
    std::string key;         // "" for a sequence that is known to be complete but means nothing here
    std::size_t length = 0;  // how many of the bytes after ESC belong to it
};

// The bytes that arrived right after an ESC which curses passed through undecoded. A lone
// ESC, or one followed by something that starts no control sequence, is the Esc key (length 0:
// the bytes after it are keys of their own). Nothing while the bytes are the beginning of a
// sequence that is not complete yet.
std::optional<EscapeMatch> matchEscapeSequence(std::string_view afterEscape);

}  // namespace korav::terminal
