/*
 * Checks the text recordLine makes of its items and how RecordReader takes such text apart again.
 * Written lines are compared byte for byte, while reading runs from a table of texts, each with
 * its sequence of typed reads. The reader moves forward with each read, so their order matters. A
 * round trip joins the two sides.
 */
#include "base/record_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

using namespace korav;
using korav::testing::failureOf;

TEST(RecordLine, ItemsMakeOneLineWithCrLf) {
    EXPECT_EQ(recordLine({35}), "35\r\n");
    EXPECT_EQ(recordLine({-5.0f}), "-5\r\n");
    EXPECT_EQ(recordLine({std::string_view("tablE1")}), "\"tablE1\"\r\n");
    EXPECT_EQ(recordLine({std::string_view("a"), 1, 0.25f}), "\"a\",1,.25\r\n");
    EXPECT_EQ(recordLine({ExactSingle{0.1f}}), ".1\r\n");
    // A third needs eight digits to read back as the same single and comes out in exponent form.
    EXPECT_EQ(recordLine({ExactSingle{1.0f / 3.0f}}), "3.3333334E-01\r\n");
}

// Each row: a file's text, what is read from it in turn ('s' a single, 'i' an integer, 't' a
// text), the items expected, and the failure number of the read after them (0 for none).
struct ReadCase {
    const char* text;
    const char* reads;
    std::vector<std::string> items;
    int failureAfter;
};

class RecordReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RecordReading, ReadsItemsAndFailsWithTheConsoleNumbers) {
    const ReadCase& c = GetParam();
    RecordReader reader(c.text, "korav.dat");
    std::string reads = c.reads;
    std::size_t k = 0;
    // Needs at least one letter in reads per item; k then stands at the letter of the read that
    // must fail.
    for (; k < c.items.size(); ++k) {
        std::string got;
        switch (reads[k]) {
        // to_string gives six decimals, so 35 is expected as "35.000000".
        case 's': got = std::to_string(reader.readSingle()); break;
        case 'i': got = std::to_string(reader.readInteger()); break;
        default: got = reader.readText(); break;
        }
        EXPECT_EQ(got, c.items[k]) << "item " << k << " of " << c.text;
    }
    if (k < reads.size()) {
        int number = failureOf([&] {
            switch (reads[k]) {
            case 's': reader.readSingle(); break;
            case 'i': reader.readInteger(); break;
            default: reader.readText(); break;
            }
        });
        EXPECT_EQ(number, c.failureAfter) << c.text;
    }
}

// Running out of text gives 62, "abc" or 1.5 read as an integer 57, and 1E39 or 40000, too large
// for their kinds, 6. Byte 0x1a ends the text, so the 7 after it is not read; its literal is split
// because "\x1a7" would be one escape.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordReading,
    ::testing::Values(ReadCase{"35\r\n", "ss", {"35.000000"}, 62},
                      ReadCase{"", "s", {}, 62},
                      ReadCase{"\"tablE1\"\r\n1\r\n2\r\n", "tiis", {"tablE1", "1", "2"}, 62},
                      ReadCase{"1,2 , 3\r\n", "iii", {"1", "2", "3"}, 0},
                      ReadCase{"\"a,b\",7\r\n", "ti", {"a,b", "7"}, 0},
                      ReadCase{"abc\r\n", "s", {}, 57},
                      ReadCase{"1.5\r\n", "i", {}, 57},
                      ReadCase{"1E39\r\n", "s", {}, 6},
                      ReadCase{"40000\r\n", "i", {}, 6},
                      ReadCase{"5\r\n\x1a" "7\r\n", "ii", {"5"}, 62},
                      ReadCase{"\r\n\r\n  -4 \r\n", "i", {"-4"}, 0}));

TEST(RecordReader, ExactNumbersReadBackAsTheSameSingle) {
    const float values[] = {0.1f, 0.13f, 1.3f, 1.0f / 3.0f, 0.0009765625f, 123456.79f, 3.4028235e38f, 1e-45f};
    std::string text;
    for (float v : values) text += recordLine({ExactSingle{v}});
    RecordReader reader(text, "korav.dat");
    // Exact equality, from the smallest subnormal to the largest single.
    for (float v : values) EXPECT_EQ(reader.readSingle(), v);
    reader.rewind();
    EXPECT_EQ(reader.readSingle(), 0.1f);
}
