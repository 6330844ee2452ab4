/*
 * Pins the edges of the checked arithmetic and of the bounds-checked tables. Failures are compared
 * by number: failureOf runs a lambda and gives the number it failed with, which is 6 for a value
 * out of range, 7 for a table too large, 9 for bad bounds or subscripts and 11 for a zero divisor.
 */
#include "base/checked.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "test_support.h"

using namespace korav;
using korav::testing::failureOf;

TEST(CheckedArithmetic, StoredSinglesAtAndPastTheRange) {
    EXPECT_EQ(storeSingle(0.1L), 0.1f);
    EXPECT_EQ(storeSingle(static_cast<long double>(FLT_MAX)), FLT_MAX);
    EXPECT_EQ(storeSingle(-static_cast<long double>(FLT_MAX)), -FLT_MAX);
    EXPECT_EQ(failureOf([] { storeSingle(static_cast<long double>(FLT_MAX) * 2); }), 6);
    EXPECT_EQ(failureOf([] { storeSingle(-1e39L); }), 6);
    EXPECT_EQ(failureOf([] { storeSingle(std::numeric_limits<long double>::infinity()); }), 6);
    EXPECT_EQ(failureOf([] { storeSingle(std::numeric_limits<long double>::quiet_NaN()); }), 6);
    EXPECT_EQ(storeSingle(1e-50L), 0.0f);  // underflow is no failure
}

TEST(CheckedArithmetic, DivisionByZeroIsEleven) {
    EXPECT_EQ(checkedDivide(1, 4), 0.25L);
    EXPECT_EQ(failureOf([] { checkedDivide(1, 0); }), 11);
    // Zero divided by zero is the same failure, and the sign of the divisor does not matter.
    EXPECT_EQ(failureOf([] { checkedDivide(0, -0.0L); }), 11);
}

TEST(CheckedArithmetic, SixteenBitConversionRoundsHalvesToEven) {
    struct Case {
        long double value;
        int expected;  // 0x10000 for failure 6
    };
    // 32767.5 lies halfway and goes to the even 32768, which is out of range, while -32768.5 goes
    // to -32768 and fits. 0.5 + 2^-62 lies just above the half and gives 1; rounded to double
    // first it would become 0.5 and give 0.
    const Case cases[] = {{0.5L, 0},       {1.5L, 2},        {2.5L, 2},       {-2.5L, -2},
                          {32767.0L, 32767}, {32767.49L, 32767}, {32767.5L, 0x10000}, {-32768.0L, -32768},
                          {-32768.5L, -32768}, {-32768.51L, 0x10000}, {1e30L, 0x10000},
                          {0.5L + 0x1p-62L, 1}, {2.5L - 0x1p-62L, 2}, {-1.5L, -2}, {-0.5L, 0},
                          {32768.5L, 0x10000}, {std::numeric_limits<long double>::infinity(), 0x10000}};
    for (const Case& c : cases) {
        if (c.expected == 0x10000)
            EXPECT_EQ(failureOf([&] { toInteger16(c.value); }), 6) << static_cast<double>(c.value);
        else
            EXPECT_EQ(toInteger16(c.value), c.expected) << static_cast<double>(c.value);
    }
    EXPECT_EQ(failureOf([] { toInteger16(std::nanl("")); }), 6);
}

TEST(CheckedArithmetic, IntegerPartRoundsDown) {
    // The product is about 9999.5, which rounding to nearest could turn into 10000. For -0.5 the
    // result is -1, so cutting off the fraction would not do.
    EXPECT_EQ(integerPart(0.99995L * 10000), 9999);
    EXPECT_EQ(integerPart(0), 0);
    EXPECT_EQ(integerPart(-0.5L), -1);
    EXPECT_EQ(integerPart(7.9L), 7);
    EXPECT_EQ(failureOf([] { integerPart(1e30L); }), 6);
    EXPECT_EQ(failureOf([] { integerPart(std::nanl("")); }), 6);
}

TEST(CheckedArithmetic, PassCountsNeverOverflow) {
    EXPECT_EQ(wholePassesUpTo(0), 0);
    EXPECT_EQ(wholePassesUpTo(-5), 0);
    EXPECT_EQ(wholePassesUpTo(0.99L), 0);
    EXPECT_EQ(wholePassesUpTo(35 * 150.0L), 5250);
    EXPECT_EQ(wholePassesUpTo(7.9L), 7);
    // 4.5e40 passes would not fit a 64-bit count, so the result stops at 2^62. NaN and negative
    // values count as no passes.
    EXPECT_EQ(wholePassesUpTo(3e38L * 150), 1LL << 62);
    EXPECT_EQ(wholePassesUpTo(std::nanl("")), 0);
    EXPECT_EQ(nearestWholePasses(2.5L), 2);
    EXPECT_EQ(nearestWholePasses(3.5L), 4);
    EXPECT_EQ(nearestWholePasses(-3), 0);
    EXPECT_EQ(nearestWholePasses(3e38L), 1LL << 62);
}

TEST(CheckedTable, AccessOutsideTheRangesIsNine) {
    // Both bounds are inclusive, so 3 and 10 are valid and 4 and 11 are the first subscripts past
    // the end.
    CheckedTable<float> count(0, 3, 0, 10, "count");
    count.at(3, 10) = 1;
    EXPECT_EQ(count.at(3, 10), 1);
    EXPECT_EQ(count.at(0, 0), 0);
    EXPECT_EQ(failureOf([&] { count.at(3, 11); }), 9);
    EXPECT_EQ(failureOf([&] { count.at(4, 0); }), 9);
    EXPECT_EQ(failureOf([&] { count.at(-1, 0); }), 9);
    CheckedArray<float> reliability(0, 5, "reliability");
    EXPECT_EQ(failureOf([&] { reliability[6]; }), 9);
    EXPECT_EQ(failureOf([&] { reliability[-1]; }), 9);
    CheckedArray<float> empty;
    EXPECT_EQ(failureOf([&] { empty[0]; }), 9);
}

TEST(CheckedTable, BadBoundsAreNineAndHugeTablesSeven) {
    // The range from 0 to -1 would have no elements and is refused.
    EXPECT_EQ(failureOf([] { CheckedArray<float>(0, -1); }), 9);
    EXPECT_EQ(failureOf([] { CheckedTable<float>(0, 3, 0, -2); }), 9);
    EXPECT_EQ(failureOf([] { CheckedTable<float>(0, 32767, 0, 32767, "count"); }), 7);  // 4 GiB
    EXPECT_EQ(failureOf([] { CheckedArray<double>(0, 1L << 40); }), 7);
}
