#include "base/record_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace korav {
namespace {

std::string quickText(float value) {
    char text[exactRecordNumberRoom];
    return std::string(text, writeExactRecordNumber(text, value));
}

// The quick texts against the general ones, and the quick reading of each text against the
// general reading; the first difference is reported with the single's bits.
void expectSameAsGeneral(std::uint32_t bits, int& differences) {
    const float value = std::bit_cast<float>(bits);
    const std::string general = exactRecordNumber(value);
    const std::string quick = quickText(value);
    if (quick != general && differences++ < 5)
        ADD_FAILURE() << std::hex << "bits 0x" << bits << ": quick " << quick << ", general " << general;
    const ParsedSingle generalRead = parseSingle(general), quickRead = parseRecordSingle(general);
    if ((generalRead.status != quickRead.status ||
         std::bit_cast<std::uint32_t>(generalRead.value) != std::bit_cast<std::uint32_t>(quickRead.value)) &&
        differences++ < 5)
        ADD_FAILURE() << std::hex << "bits 0x" << bits << ": reading " << general << " differs";
}

// Every single of a few dense runs (around 0, 1, the powers of ten the layout switches at, the
// values a stage of costs and probabilities holds, the ends of the range, infinities and NaN),
// both signs, the singles next to every power of two, the whole numbers up to 300 000 and random
// ones up to 2 * 10^7, and two million random bit patterns.
TEST(RecordNumber, QuickTextsAndReadingsAreTheGeneralOnes) {
    int differences = 0;
    const float starts[] = {0.0f, 1e-45f, 1.1754944e-38f, 1e-30f, 1e-8f, 1e-7f, 0.1f, 0.5f,  1.0f, 3.0f,
                            10.0f, 1e6f,  1e7f,           1e8f,   16777216.0f, 1e10f, 3.4e38f};
    for (float start : starts) {
        const std::uint32_t first = std::bit_cast<std::uint32_t>(start);
        for (std::uint32_t bits = first >= 50000 ? first - 50000 : 0; bits < first + 50000 && bits <= 0x7fffffffu; ++bits) {
            expectSameAsGeneral(bits, differences);
            expectSameAsGeneral(bits | 0x80000000u, differences);
        }
    }
    for (std::uint32_t powerOfTwo = 1u << 23; powerOfTwo < 0x7f800000u; powerOfTwo += 1u << 23)
        for (std::uint32_t bits = powerOfTwo - 300; bits < powerOfTwo + 300; ++bits) {
            expectSameAsGeneral(bits, differences);
            expectSameAsGeneral(bits | 0x80000000u, differences);
        }
    for (std::uint32_t whole = 0; whole <= 300000; ++whole) {
        expectSameAsGeneral(std::bit_cast<std::uint32_t>(static_cast<float>(whole)), differences);
        expectSameAsGeneral(std::bit_cast<std::uint32_t>(-static_cast<float>(whole)), differences);
    }
    std::mt19937 random(20261225);
    for (int k = 0; k < 300000; ++k)
        expectSameAsGeneral(std::bit_cast<std::uint32_t>(static_cast<float>(random() % 20000000)), differences);
    for (int k = 0; k < 2'000'000; ++k) expectSameAsGeneral(static_cast<std::uint32_t>(random()), differences);
    EXPECT_EQ(differences, 0);
}

// Texts the program never writes but a record may hold read as the general reading reads them.
TEST(RecordNumber, ReadingOtherTextsIsTheGeneralReading) {
    const std::vector<std::string> texts = {"",       "-",     ".",       "+5",    "5.",      ".5",     "-.25",
                                            "00012",  "1e5",   "1D5",     "1E",    "1E+",     "1E+00005",
                                            "1.5E+40", "1E-50", "-0",      "0.000", "1234567890123456789012",
                                            "1.4E-45", "abc",   "1.2.3",   "7 ",    " 7",      "inf",    "nan",
                                            "3.4028235E+38",  "3.4028236E+38", "9007199254740993", "1e22", "1e23",
                                            // just above a halfway point whose double is the halfway point itself
                                            "8.000000476837159"};
    auto expectSameReading = [](const std::string& text) {
        const ParsedSingle general = parseSingle(text), quick = parseRecordSingle(text);
        EXPECT_EQ(quick.status, general.status) << text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(quick.value), std::bit_cast<std::uint32_t>(general.value)) << text;
    };
    for (const std::string& text : texts) expectSameReading(text);
    // Random texts of the characters numbers are made of.
    std::mt19937 random(5);
    const std::string alphabet = "0123456789000.-+eEdD x";
    for (int k = 0; k < 200000; ++k) {
        std::string text(random() % 14, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        expectSameReading(text);
    }
}

}  // namespace
}  // namespace korav
