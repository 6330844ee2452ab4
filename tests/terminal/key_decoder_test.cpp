#include "console/terminal/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include "console/keys.h"

using namespace korav;
using namespace korav::terminal;

namespace {

struct CursesCase {
    int code;
    std::optional<std::string> key;
};

struct CharacterCase {
    char32_t character;
    std::optional<std::string> key;
};

struct EscapeCase {
    std::string afterEscape;
    std::optional<std::string> key;  // nothing: the sequence is not complete yet
    std::size_t length;
};

}  // namespace

TEST(KeyDecoder, CursesKeysBecomeExtendedKeyStrings) {
    const CursesCase cases[] = {
        {KEY_F(9), key::F9},          {KEY_UP, key::Up},       {KEY_DOWN, key::Down},
        {KEY_LEFT, key::Left},        {KEY_RIGHT, key::Right}, {KEY_IC, key::Ins},
        {KEY_ENTER, key::Enter},      {KEY_BACKSPACE, key::Backspace},
        {KEY_F(8), std::nullopt},     {KEY_F(10), std::nullopt}, {KEY_HOME, std::nullopt},
        {KEY_RESIZE, std::nullopt},
    };
    for (const CursesCase& c : cases) EXPECT_EQ(keyForCursesCode(c.code), c.key) << "curses key " << c.code;
}

TEST(KeyDecoder, TypedCharactersBecomeCp866Bytes) {
    const CharacterCase cases[] = {
        {U'\r', key::Enter},
        {U'\n', key::Enter},
        {127, key::Backspace},
        {8, key::Backspace},
        {27, key::Esc},
        {U'q', "q"},
        // A capital C is one character, not F9, even though both end in code 67.
        {U'C', "C"},
        {U'+', "+"},
        {U'А', "\x80"},
        {U'ж', "\xA6"},
        {U'р', "\xE0"},
        {U'я', "\xEF"},
        {U'Ё', "\xF0"},
        {U'ё', "\xF1"},
        {U'€', std::nullopt},
        {U'ä', std::nullopt},
        {0, std::nullopt},
    };
    for (const CharacterCase& c : cases)
        EXPECT_EQ(keyForCharacter(c.character), c.key) << "U+" << std::hex << static_cast<unsigned>(c.character);
}

TEST(KeyDecoder, EscapeSequencesThatCursesPassedThrough) {
    const EscapeCase cases[] = {
        // Still arriving.
        {"", std::nullopt, 0},
        {"[", std::nullopt, 0},
        {"[2", std::nullopt, 0},
        {"[20", std::nullopt, 0},
        {"O", std::nullopt, 0},
        {"[[", std::nullopt, 0},
        // The keys the programs use, in the forms terminals send them.
        {"[20~", key::F9, 4},
        {"[20;1~", key::F9, 6},
        {"[2~", key::Ins, 3},
        {"[A", key::Up, 2},
        {"[B", key::Down, 2},
        {"[C", key::Right, 2},
        {"[D", key::Left, 2},
        {"[1;1A", key::Up, 5},
        {"OA", key::Up, 2},
        {"OB", key::Down, 2},
        {"OC", key::Right, 2},
        {"OD", key::Left, 2},
        {"OM", key::Enter, 2},
        // Complete but meaningless here: swallowed whole so no stray letters appear.
        {"[15~", "", 4},
        {"[20;5~", "", 6},
        {"[1;5A", "", 5},
        {"[5A", "", 3},
        {"[?1;2c", "", 6},
        {"[[A", "", 3},
        {"OP", "", 2},
        // Only what belongs to the sequence is taken.
        {"[20~q", key::F9, 4},
        {"OAOB", key::Up, 2},
        // Broken off by a control character, which is a key of its own.
        {"[2\r", "", 2},
        // Esc followed by keys of their own (Alt combinations, Esc pressed twice).
        {"x", key::Esc, 0},
        {"\x1b", key::Esc, 0},
        {"[", std::nullopt, 0},
    };
    for (const EscapeCase& c : cases) {
        std::optional<EscapeMatch> match = matchEscapeSequence(c.afterEscape);
        if (!c.key) {
            EXPECT_FALSE(match) << "ESC " << c.afterEscape;
            continue;
        }
        ASSERT_TRUE(match) << "ESC " << c.afterEscape;
        EXPECT_EQ(match->key, *c.key) << "ESC " << c.afterEscape;
        EXPECT_EQ(match->length, c.length) << "ESC " << c.afterEscape;
    }
}
