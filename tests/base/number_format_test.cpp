/*
 * Checks how singles and 16-bit integers turn into text and back. Expected texts come from a table
 * file and from cases written out here; parsing is measured against hand-picked bit patterns,
 * against the writer's own output and against strtof. Singles that are read back are compared as
 * bits rather than with ==, which would take -0 for 0. The picture cases written here are in UTF-8
 * and pass through a small CP866 converter, so that each character takes one byte.
 */
#include "base/number_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace korav {
namespace {

float fromBits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// Tells -0 from 0, and shows a result that is off by one in the last place.
std::uint32_t bitsOf(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// The few non-ASCII characters the pictures use: Cyrillic letters and two box/block characters.
std::string cp866(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        char32_t cp = lead;
        // The lead byte tells how many bytes follow; four-byte characters are not covered. П
        // arrives as D0 9F: the low five bits of D0 give 0x10, and shifting in 0x1F from the
        // second byte gives U+041F.
        int extra = lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        if (extra > 0) cp = lead & (extra == 2 ? 0x0F : 0x1F);
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += 1 + extra;
        // CP866 splits the small letters: а to п follow the capitals directly, р to я start again
        // at 0xE0. П, U+041F, becomes 0x80 + 0x0F = 0x8F. A character with no rule here fails the
        // test and adds no byte.
        if (cp < 0x80) out += static_cast<char>(cp);
        else if (cp >= 0x410 && cp <= 0x43F) out += static_cast<char>(0x80 + (cp - 0x410));
        else if (cp >= 0x440 && cp <= 0x44F) out += static_cast<char>(0xE0 + (cp - 0x440));
        else if (cp == 0x2502) out += static_cast<char>(0xB3);
        else if (cp == 0x2588) out += static_cast<char>(0xDB);
        else ADD_FAILURE() << "no CP866 code for U+" << std::hex << static_cast<std::uint32_t>(cp);
    }
    return out;
}

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream stream(line);
    // An empty cell after a last tab is not returned, so such a row comes out one cell short and
    // the column count in the caller catches it.
    for (std::string cell; std::getline(stream, cell, '\t');) cells.push_back(cell);
    return cells;
}

// From column 4 on, the header cells are the pictures themselves. Column 0 holds the single's bit
// pattern in hexadecimal, columns 2 and 3 the plain and the record text; column 1 is not looked
// at.
TEST(NumberTexts, MatchVectorTable) {
    std::ifstream file(KORAV_VECTORS_FILE);
    ASSERT_TRUE(file) << KORAV_VECTORS_FILE;
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    std::vector<std::string> header = splitTabs(line);
    ASSERT_EQ(header.size(), 8u);
    int rows = 0;
    while (std::getline(file, line)) {
        if (line.empty()) continue;
        std::vector<std::string> cells = splitTabs(line);
        ASSERT_EQ(cells.size(), 8u) << line;
        float value = fromBits(static_cast<std::uint32_t>(std::stoul(cells[0], nullptr, 16)));
        SCOPED_TRACE("bits " + cells[0]);
        std::string actual[8];
        actual[2] = plainNumber(value);
        actual[3] = recordNumber(value);
        for (int column = 4; column < 8; ++column) actual[column] = pictureNumber(header[column], value);
        for (int column = 2; column < 8; ++column) {
            const std::string& cell = cells[column];
            // The brackets keep leading and trailing blanks of the expected text visible. A cell
            // of [-] means that this form is not compared for this value.
            ASSERT_TRUE(cell.size() >= 2 && cell.front() == '[' && cell.back() == ']') << cell;
            if (cell == "[-]") continue;
            EXPECT_EQ("[" + actual[column] + "]", cell) << header[column];
        }
        ++rows;
    }
    // A table with a header alone would otherwise pass without checking anything.
    EXPECT_GT(rows, 0);
}

TEST(NumberTexts, Integers) {
    struct Case { int value; const char* plain; const char* record; };
    // The plain text has a blank or a minus in front and a blank behind; the record text has just
    // the digits and a minus if needed. The last two cases are the ends of the 16-bit range.
    for (const Case& c : {Case{5, " 5 ", "5"}, Case{-12, "-12 ", "-12"}, Case{0, " 0 ", "0"},
                          Case{32767, " 32767 ", "32767"}, Case{-32768, "-32768 ", "-32768"}}) {
        EXPECT_EQ(plainNumber(c.value), c.plain);
        EXPECT_EQ(recordNumber(c.value), c.record);
    }
}

// Rounding to 7 digits must look at the exact value: 1.000000476837... has a 4 in the 8th place,
// which a detour through 8 rounded digits turns into a 5.
TEST(NumberTexts, PlainSinglesRoundExactDigits) {
    struct Case { std::uint32_t bits; const char* plain; };
    for (const Case& c : {Case{0x3f800004, " 1 "}, Case{0xbf800004, "-1 "},
                          Case{0x3fffffff, " 2 "},            // 1.99999988: carry into a new digit
                          Case{0x3c23d70a, " .01 "},          // 0.00999999977: carry, all zeros dropped
                          Case{0x3f7fffff, " .9999999 "},
                          Case{0x80000000, " 0 "}}) {         // negative zero prints as zero
        EXPECT_EQ(plainNumber(fromBits(c.bits)), c.plain) << std::hex << c.bits;
    }
    // The record text drops the sign of a negative zero, unlike exactRecordNumber, which keeps it.
    EXPECT_EQ(recordNumber(-0.0f), "0");
}

TEST(NumberTexts, ExactRecordLayout) {
    struct Case { float value; const char* text; };
    // The digits are as few as still lead back to the same single. 1234567.75 becomes 1234567.8,
    // because singles are 0.125 apart there and .75 is the nearest. The smallest single needs just
    // one digit, 1E-45. 1e-7 fits in seven places and stays plain; 1.5e-7 would take eight and
    // gets an exponent.
    for (const Case& c : {Case{0.1f, ".1"}, Case{35.0f, "35"}, Case{-5.0f, "-5"}, Case{-0.25f, "-.25"},
                          Case{1e7f, "1E+07"}, Case{16777216.0f, "1.6777216E+07"},
                          Case{1234567.75f, "1234567.8"}, Case{1e-7f, ".0000001"},
                          Case{1.5e-7f, "1.5E-07"}, Case{FLT_MAX, "3.4028235E+38"},
                          Case{-FLT_MAX, "-3.4028235E+38"}, Case{FLT_TRUE_MIN, "1E-45"},
                          Case{0.0f, "0"}, Case{-0.0f, "-0"}}) {
        EXPECT_EQ(exactRecordNumber(c.value), c.text);
    }
}

void expectRoundTrip(std::uint32_t bits) {
    float value = fromBits(bits);
    std::string text = exactRecordNumber(value);
    ParsedSingle back = parseSingle(text);
    ASSERT_EQ(back.status, ParseStatus::Ok) << std::hex << bits << " " << text;
    ASSERT_EQ(bitsOf(back.value), bits) << std::hex << bits << " " << text;
    ASSERT_EQ(text.find(' '), std::string::npos) << text;
}

TEST(NumberTexts, ExactRecordRoundTrips) {
    // Infinities and NaNs have all exponent bits set; their texts are not numbers and cannot be
    // read back.
    auto finite = [](std::uint32_t bits) { return (bits & 0x7f800000u) != 0x7f800000u; };
    // Every 2^15-th pattern, once as it is and once with all the low bits set.
    for (std::uint64_t b = 0; b < (std::uint64_t{1} << 32); b += 1 << 15) {
        // The counter is 64 bits wide because a 32-bit one would wrap to 0 before reaching 2^32
        // and the loop would not end.
        for (std::uint32_t bits : {static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(b | 0x7fff)}) {
            if (finite(bits)) expectRoundTrip(bits);
        }
    }
    std::mt19937 random(866);
    for (int i = 0; i < 100000; ++i) {
        std::uint32_t bits = static_cast<std::uint32_t>(random());
        if (finite(bits)) expectRoundTrip(bits);
    }
    for (std::uint32_t bits = 1; bits < 0x800000u; bits += 997) expectRoundTrip(bits);  // subnormals
    for (float value : {FLT_MAX, -FLT_MAX, FLT_TRUE_MIN, -FLT_TRUE_MIN, FLT_MIN, 0.0f, -0.0f}) {
        expectRoundTrip(bitsOf(value));
    }
}

TEST(NumberTexts, NonFiniteValuesGiveText) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(plainNumber(inf), " Inf ");
    EXPECT_EQ(plainNumber(-inf), "-Inf ");
    EXPECT_EQ(recordNumber(nan), "NaN");
    EXPECT_EQ(exactRecordNumber(-inf), "-Inf");
    // A value without digits takes the overflow form: % and the name in place of the field, with
    // the literals around it kept.
    EXPECT_EQ(pictureNumber("x##.#y", nan), "x%NaNy");
    EXPECT_EQ(parseSingle(exactRecordNumber(nan)).status, ParseStatus::Malformed);
}

struct PictureCase {
    const char* picture;  // UTF-8
    float value;
    const char* text;     // UTF-8
};

void expectPictures(std::initializer_list<PictureCase> cases) {
    for (const PictureCase& c : cases) {
        EXPECT_EQ(pictureNumber(cp866(c.picture), c.value), cp866(c.text))
            << "picture \"" << c.picture << "\" value " << c.value;
    }
}

TEST(NumberPictures, ReportPictures) {
    // 9.999996 rounds to 10.00000 at five places, one digit more than the field has before its
    // point, so % goes in front and the text grows. For -0.5 the single place of #.#### is taken
    // by the minus and the leading zero is dropped; ##.#### has room for both.
    expectPictures({
        {"#.#####", 0.05f, "0.05000"},
        {"#.#####", 0.123456f, "0.12346"},
        {"#.#####", 1.0f, "1.00000"},
        {"#.#####", 9.999996f, "%10.00000"},
        {"####.##", 12.5f, "  12.50"},
        {"#####.#", 7.0f, "    7.0"},
        {"                      │  Подсистема N   │   ##  элем. │██", 3.0f,
         "                      │  Подсистема N   │    3  элем. │██"},
        {"                      │  Подсистема N   │  ###  элем. │██", 12.0f,
         "                      │  Подсистема N   │   12  элем. │██"},
        {"m(#)│", 3.0f, "m(3)│"},
        {"m(#)│", 10.0f, "m(%10)│"},
        {"  g(#) │", 2.0f, "  g(2) │"},
        {"####", 25.0f, "  25"},
        {"###", 7.0f, "  7"},
        {"#.####", -0.5f, "-.5000"},
        {"##.####", -0.5f, "-0.5000"},
    });
}

// Halves go away from zero, judged on the exact value: 2.675f is 2.67499995..., so it rounds
// down although 2.675f * 100 is exactly 267.5 in single precision.
TEST(NumberPictures, RoundHalfAwayFromZeroOnExactValue) {
    expectPictures({
        {"#.##", 0.125f, "0.13"},
        {"#.##", -0.125f, "-.13"},
        {"##.##", -0.125f, "-0.13"},
        {"#.##", 2.675f, "2.67"},
        {"##.##", -2.675f, "-2.67"},
        {"#", 2.5f, "3"},
        {"#", 0.5f, "1"},
        {"##", -0.5f, "-1"},
        {"#", 0.49999997f, "0"},
        {"#.####", 0.00005f, "0.0000"},  // 4.99999987e-05 lies below the half
        {"#.####", -0.00006f, "-.0001"},
    });
}

TEST(NumberPictures, LiteralsAroundTheField) {
    expectPictures({
        {"(##.)", 5.0f, "( 5.)"},   // a point only joins the field between two '#'
        {".##", 5.0f, ". 5"},
        {"#-#", 3.0f, "3-#"},       // the first field only
        {"без поля", 3.0f, "без поля"},
    });
}

TEST(NumberPictures, OverflowForms) {
    // A number too wide for its field is written out after %, and with an exponent when it is
    // longer still. With a single place, 12345 stays plain and 123456 does not. The minus counts
    // too: -1234 stays plain, -12345 does not. The largest single gives 3.402823, since its exact
    // value starts 3.4028234.
    expectPictures({
        {"#", 12345.0f, "%12345"},
        {"#", 123456.0f, "%1.23456E+05"},
        {"#", -1234.0f, "%-1234"},
        {"#", -12345.0f, "%-1.2345E+04"},
        {"#.##", 9.999f, "%10.00"},
        {"#.####", 1234567.0f, "%1.234567E+06"},
        {"###", 1e7f, "%1E+07"},
        {"####.##", FLT_MAX, "%3.402823E+38"},
        {"##", -1e20f, "%-1E+20"},
    });
}

TEST(NumberPictures, NegativeRoundedToZeroHasNoSign) {
    // The sign is settled after rounding: -0.25 without decimals becomes 0 and loses its minus.
    expectPictures({
        {"###", -0.25f, "  0"},
        {"#.####", -0.00001f, "0.0000"},
        {"##.####", -0.00004f, " 0.0000"},
        {"#.##", -0.0f, "0.00"},
    });
}

struct ParseCase {
    const char* text;
    ParseStatus status;
    std::uint32_t bits;
};

constexpr ParseStatus Ok = ParseStatus::Ok;
constexpr ParseStatus Malformed = ParseStatus::Malformed;
constexpr ParseStatus OutOfRange = ParseStatus::OutOfRange;

void expectSingles(const std::vector<ParseCase>& cases) {
    for (const ParseCase& c : cases) {
        ParsedSingle parsed = parseSingle(c.text);
        EXPECT_EQ(parsed.status, c.status) << '"' << c.text << '"';
        // The value is compared only if both sides are Ok: a wrong status has been reported
        // already, and a refused text has no value to compare.
        if (c.status == Ok && parsed.status == Ok) {
            EXPECT_EQ(bitsOf(parsed.value), c.bits) << '"' << c.text << "\" gave " << parsed.value;
        }
    }
}

TEST(NumberParse, SingleForms) {
    // D marks an exponent just as E does, as a capital or a small letter. A zero stays zero
    // however large its exponent. Too small a number is no error: it becomes 0 and keeps its sign,
    // so -1e-99999999999999999 gives -0.
    expectSingles({
        {"5", Ok, bitsOf(5.0f)},
        {"  -12 ", Ok, bitsOf(-12.0f)},
        {"\t+3", Ok, bitsOf(3.0f)},
        {".5", Ok, bitsOf(0.5f)},
        {"5.", Ok, bitsOf(5.0f)},
        {"-.25", Ok, bitsOf(-0.25f)},
        {"1e2", Ok, bitsOf(100.0f)},
        {"1E+2", Ok, bitsOf(100.0f)},
        {"2.5d-1", Ok, bitsOf(0.25f)},
        {"1D3", Ok, bitsOf(1000.0f)},
        {"1.e1", Ok, bitsOf(10.0f)},
        {"007.50", Ok, bitsOf(7.5f)},
        {"0.1", Ok, bitsOf(0.1f)},
        {"1.5E-07", Ok, bitsOf(1.5e-7f)},
        {"0", Ok, bitsOf(0.0f)},
        {"-0", Ok, bitsOf(-0.0f)},
        {"0e999999999999999999999", Ok, bitsOf(0.0f)},
        {"1e-50", Ok, bitsOf(0.0f)},
        {"-1e-99999999999999999", Ok, bitsOf(-0.0f)},
        {"1e-45", Ok, bitsOf(FLT_TRUE_MIN)},
        {"3.4028235e38", Ok, bitsOf(FLT_MAX)},
    });
}

TEST(NumberParse, SingleRoundsCorrectlyAtMidpoints) {
    const std::string halfTrueMin =
        "7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094"
        "181060791015625e-46";  // 2^-150
    const std::string overflowEdge = "340282356779733661637539395458142568448";  // 2^128 - 2^103
    const std::string aboveOne = "1.000000059604644775390625";  // 1 + 2^-24
    // 250 zeros after the midpoint hide a last 1 that lifts the value above it, so the result is
    // 0x3f800001 and not the even 0x3f800000. A reader that stops after a fixed number of digits
    // would miss it.
    const std::string pastLongZeros = aboveOne + std::string(250, '0') + "1";
    const std::string longOne = "1" + std::string(300, '0') + "e-300";
    const std::string longFraction = "0." + std::string(300, '0') + "1e301";
    expectSingles({
        {halfTrueMin.c_str(), Ok, 0x00000000},  // tie: to even
        {(halfTrueMin.substr(0, 30) + "1e-46").c_str(), Ok, 0x00000000},
        {"7.0064923216240854e-46", Ok, 0x00000001},
        {overflowEdge.c_str(), OutOfRange, 0},  // tie: to even is beyond the largest single
        {"340282356779733661637539395458142568447", Ok, 0x7f7fffff},
        {"3.4028236e38", OutOfRange, 0},
        {aboveOne.c_str(), Ok, 0x3f800000},
        {"1.000000178813934326171875", Ok, 0x3f800002},  // 1 + 3*2^-24: tie to even, upwards
        {"1.00000005960464477539062499", Ok, 0x3f800000},
        {pastLongZeros.c_str(), Ok, 0x3f800001},
        {longOne.c_str(), Ok, 0x3f800000},
        {longFraction.c_str(), Ok, 0x3f800000},
    });
}

// glibc's strtof rounds correctly, which makes it an oracle for texts in its own syntax.
TEST(NumberParse, SingleAgreesWithStrtofOnRandomTexts) {
    std::mt19937 random(1251);
    for (int i = 0; i < 20000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        int digits = 1 + static_cast<int>(random() % 30);
        // The point can fall before any digit. If it equals the digit count, the loop never
        // reaches it and the text has no point.
        int point = static_cast<int>(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        // Exponents run from -65 to 44, which lets some texts overflow and some vanish to zero.
        // Overflow must be reported as OutOfRange, where strtof gives infinity.
        text += "e" + std::to_string(static_cast<int>(random() % 110) - 65);
        ParsedSingle parsed = parseSingle(text);
        float expected = std::strtof(text.c_str(), nullptr);
        if (std::isinf(expected)) {
            EXPECT_EQ(parsed.status, OutOfRange) << text;
        } else {
            ASSERT_EQ(parsed.status, Ok) << text;
            ASSERT_EQ(bitsOf(parsed.value), bitsOf(expected)) << text;
        }
    }
}

TEST(NumberParse, MalformedTexts) {
    // Both readers must refuse these. Several are numbers to strtof, such as 0x10, inf and nan, so
    // the reading cannot simply be left to it.
    for (const char* text : {"", "   ", "1.2.3", "--1", "+-1", "1e", "1e+", "e5", ".", "+", "-", ".e5",
                             "1 2", "1. 5", "5-", "1ee5", "1e5.5", "1.5f", "1,5", "0x10", "inf", "nan",
                             "\xa1"}) {
        EXPECT_EQ(parseSingle(text).status, Malformed) << '"' << text << '"';
        EXPECT_EQ(parseInteger(text).status, Malformed) << '"' << text << '"';
    }
}

TEST(NumberParse, SingleOutOfRange) {
    // An exponent too large for 64 bits must not wrap round to a small one on its way to the range
    // test.
    for (const char* text : {"1e39", "-1e39", "3.5e38", "1e99999999999999999999",
                             "-123456789012345678901234567890123456789012345"}) {
        EXPECT_EQ(parseSingle(text).status, OutOfRange) << text;
    }
}

TEST(NumberParse, Integers) {
    struct Case { const char* text; ParseStatus status; int value; };
    // A whole number may be spelled with a point or an exponent: 2.5d1 is 25. A fraction is judged
    // before the range, so 40000.5 is Malformed although it is also too large.
    for (const Case& c : {Case{"5", Ok, 5}, Case{" -12 ", Ok, -12}, Case{"0", Ok, 0}, Case{"-0", Ok, 0},
                          Case{"+7", Ok, 7}, Case{"32767", Ok, 32767}, Case{"-32768", Ok, -32768},
                          Case{"1E2", Ok, 100}, Case{"1.0", Ok, 1}, Case{"2.5d1", Ok, 25},
                          Case{"-3.2768E4", Ok, -32768}, Case{"0e99999999999", Ok, 0},
                          Case{"1.5", Malformed, 0}, Case{"1e-1", Malformed, 0},
                          Case{"40000.5", Malformed, 0},
                          Case{"32768", OutOfRange, 0}, Case{"-32769", OutOfRange, 0},
                          Case{"-40000", OutOfRange, 0}, Case{"3.2768E4", OutOfRange, 0},
                          Case{"1e10", OutOfRange, 0}, Case{"1e99999999999", OutOfRange, 0}}) {
        ParsedInteger parsed = parseInteger(c.text);
        EXPECT_EQ(parsed.status, c.status) << c.text;
        if (c.status == Ok) {
            EXPECT_EQ(parsed.value, c.value) << c.text;
        }
    }
}

}  // namespace
}  // namespace korav

// Typed and read numbers agree with the C library's correctly rounded reading, across the range
// and at the edges where the quick reading hands over to the exact one.
TEST(ParseSingle, AgreesWithTheCorrectlyRoundedReading) {
    using namespace korav;
    std::mt19937_64 random(20261223);
    // Up to 25 digits with exponents from -50 to 40 reach from underflow to far past the largest
    // single. The texts have no sign and no point.
    std::uniform_int_distribution<int> digitCount(1, 25), digit(0, 9), exponent(-50, 40);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        int count = digitCount(random);
        for (int i = 0; i < count; ++i) text += static_cast<char>('0' + digit(random));
        text += "E" + std::to_string(exponent(random));
        float expected = std::strtof(text.c_str(), nullptr);
        ParsedSingle parsed = parseSingle(text);
        if (std::isinf(expected)) {
            EXPECT_EQ(parsed.status, ParseStatus::OutOfRange) << text;
            continue;
        }
        ASSERT_EQ(parsed.status, ParseStatus::Ok) << text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(parsed.value), std::bit_cast<std::uint32_t>(expected)) << text;
    }
}
