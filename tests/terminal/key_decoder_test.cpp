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
        {KEY_F(1), std::string("\0;", 2)},  {KEY_F(2), std::string("\0<", 2)},
        {KEY_F(3), std::string("\0=", 2)},  {KEY_F(4), std::string("\0>", 2)},
        {KEY_F(5), std::string("\0?", 2)},  {KEY_F(6), std::string("\0@", 2)},
        {KEY_F(7), std::string("\0A", 2)},  {KEY_F(8), std::string("\0B", 2)},
        {KEY_F(9), key::F9},                {KEY_F(10), std::string("\0D", 2)},
        {KEY_F(11), std::string("\0\x85", 2)}, {KEY_F(12), std::string("\0\x86", 2)},
        {KEY_HOME, std::string("\0G", 2)},  {KEY_UP, key::Up},
        {KEY_PPAGE, std::string("\0I", 2)}, {KEY_LEFT, key::Left},
        {KEY_RIGHT, key::Right},            {KEY_END, std::string("\0O", 2)},
        {KEY_DOWN, key::Down},              {KEY_NPAGE, std::string("\0Q", 2)},
        {KEY_IC, key::Ins},                 {KEY_DC, std::string("\0S", 2)},
        // The keypad's corners and the VT220 Find and Select keys.
        {KEY_A1, key::Home},  {KEY_A3, key::PgUp}, {KEY_C1, key::End}, {KEY_C3, key::PgDn},
        {KEY_FIND, key::Home}, {KEY_SELECT, key::End},
        {KEY_ENTER, key::Enter}, {KEY_BACKSPACE, key::Backspace},
        // Keys a PC keyboard does not have.
        {KEY_F(13), std::nullopt}, {KEY_B2, std::nullopt}, {KEY_RESIZE, std::nullopt},
        {KEY_MOUSE, std::nullopt}, {KEY_SHOME, std::nullopt},
    };
    for (const CursesCase& c : cases) EXPECT_EQ(keyForCursesCode(c.code), c.key) << "curses key " << c.code;
}

TEST(KeyDecoder, ExtendedKeysEndInTheirScanCodes) {
    const std::pair<std::string, int> cases[] = {
        {key::F1, 59},   {key::F10, 68},   {key::F11, 133}, {key::F12, 134}, {key::Home, 71},
        {key::Up, 72},   {key::PgUp, 73},  {key::Left, 75}, {key::Right, 77}, {key::End, 79},
        {key::Down, 80}, {key::PgDn, 81},  {key::Ins, 82},  {key::Del, 83},
    };
    for (const auto& [keyString, scanCode] : cases) {
        EXPECT_EQ(keyString.size(), 2u) << scanCode;
        EXPECT_EQ(keyString[0], '\0') << scanCode;
        EXPECT_EQ(keyCode(keyString), scanCode);
    }
}

// A Cyrillic letter typed in the Russian layout counts as the Latin letter of its key: the
// capitals by their code (С as C, the F9 of the ticker), either case where the letter itself
// is asked for. Small letters, other Cyrillic letters and the box characters between the
// small letters keep their own codes.
TEST(KeyDecoder, RussianLayoutLettersActAsTheLatinLettersOfTheirKeys) {
    const struct {
        char32_t typed;
        int code;
        char letter;  // the Latin capital it stands for, or 0
    } cases[] = {
        {U'С', 'C', 'C'}, {U'Р', 'H', 'H'}, {U'Л', 'K', 'K'}, {U'Ь', 'M', 'M'}, {U'З', 'P', 'P'},
        {U'К', 'R', 'R'}, {U'Н', 'Y', 'Y'}, {U'Т', 'N', 'N'}, {U'Й', 'Q', 'Q'}, {U'Я', 'Z', 'Z'},
        {U'н', 0xAD, 'Y'}, {U'т', 0xE2, 'N'}, {U'ь', 0xEC, 'M'}, {U'с', 0xE1, 'C'},
        {U'Х', 0x95, 0}, {U'ж', 0xA6, 0}, {U'Ё', 0xF0, 0}, {U'│', 0xB3, 0}, {U'▒', 0xB1, 0},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> keyString = keyForCharacter(c.typed);
        ASSERT_TRUE(keyString) << static_cast<std::uint32_t>(c.typed);
        EXPECT_EQ(keyCode(*keyString), c.code) << static_cast<std::uint32_t>(c.typed);
        for (char latin = 'A'; latin <= 'Z'; ++latin)
            EXPECT_EQ(isLetterKey(*keyString, latin), latin == c.letter)
                << static_cast<std::uint32_t>(c.typed) << " " << latin;
    }
    EXPECT_TRUE(isLetterKey("y", 'Y'));
    EXPECT_TRUE(isLetterKey("Y", 'Y'));
    EXPECT_FALSE(isLetterKey("n", 'Y'));
    // Extended keys whose scan codes are Cyrillic codes stay those keys.
    EXPECT_EQ(keyCode(key::F11), 133);
    EXPECT_EQ(keyCode(key::extended(0x91)), 0x91);
    EXPECT_FALSE(isLetterKey(key::extended('Y'), 'Y'));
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
        // Every function and cursor key, in the forms terminals send them.
        {"[20~", key::F9, 4},
        {"[20;1~", key::F9, 6},
        {"[2~", key::Ins, 3},
        {"[3~", key::Del, 3},
        {"[A", key::Up, 2},
        {"[B", key::Down, 2},
        {"[C", key::Right, 2},
        {"[D", key::Left, 2},
        {"[H", key::Home, 2},
        {"[F", key::End, 2},
        {"[1~", key::Home, 3},
        {"[4~", key::End, 3},
        {"[7~", key::Home, 3},
        {"[8~", key::End, 3},
        {"[5~", key::PgUp, 3},
        {"[6~", key::PgDn, 3},
        {"[1;1A", key::Up, 5},
        {"[1;1P", key::F1, 5},
        {"[11~", key::F1, 4},
        {"[12~", key::F2, 4},
        {"[13~", key::F3, 4},
        {"[14~", key::F4, 4},
        {"[15~", key::F5, 4},
        {"[17~", key::F6, 4},
        {"[18~", key::F7, 4},
        {"[19~", key::F8, 4},
        {"[21~", key::F10, 4},
        {"[23~", key::F11, 4},
        {"[24~", key::F12, 4},
        {"OA", key::Up, 2},
        {"OB", key::Down, 2},
        {"OC", key::Right, 2},
        {"OD", key::Left, 2},
        {"OH", key::Home, 2},
        {"OF", key::End, 2},
        {"OP", key::F1, 2},
        {"OQ", key::F2, 2},
        {"OR", key::F3, 2},
        {"OS", key::F4, 2},
        {"OM", key::Enter, 2},
        // The Linux console's F1 to F5.
        {"[[A", key::F1, 3},
        {"[[B", key::F2, 3},
        {"[[E", key::F5, 3},
        // Complete but meaningless here: swallowed whole so no stray letters appear.
        {"[16~", "", 4},
        {"[25~", "", 4},
        {"[20;5~", "", 6},
        {"[1;5A", "", 5},
        {"[1;2P", "", 5},
        {"[5A", "", 3},
        {"[E", "", 2},
        {"[?1;2c", "", 6},
        {"[[F", "", 3},
        {"OE", "", 2},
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
