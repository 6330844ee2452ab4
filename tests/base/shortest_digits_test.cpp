#include "base/shortest_digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace korav {
namespace {

// The ends of the range, powers of two (whose lower neighbour lies half as far), the few singles
// that need nine digits, a single halfway between its two nearest texts, exact decimals and
// digits that round up to a shorter text.
TEST(ShortestDigits, HardCases) {
    struct Case {
        std::uint32_t bits;
        std::uint32_t digits;
        int exponent;
    };
    const Case cases[] = {
        {0x00000001, 1, -45},          // the smallest subnormal
        {0x00000002, 3, -45},          {0x00000009, 13, -45},
        {0x007fffff, 11754942, -45},   // the largest subnormal
        {0x00800000, 11754944, -45},   // the smallest normal, 2^-126
        {0x01000000, 23509887, -45},   {0x1f800000, 5421011, -26},  {0x3f000000, 5, -1},
        {0x3f800000, 1, 0},            {0x4b800000, 16777216, 0},   {0x4e800000, 10737418, 2},
        {0x5f000000, 9223372, 12},     {0x6c800000, 12379401, 20},  {0x7f000000, 17014118, 31},
        {0x7f7fffff, 34028235, 31},    // the largest single
        {0x7f7ffffe, 34028233, 31},
        {0x0c000000, 98607613, -39},   // 2^-103: eight digits only with the nearer lower neighbour
        {0x3f808000, 10039062, -7},    // 1.00390625, halfway: the even last digit
        {0x03aa242d, 100000075, -44},  {0x38d1b718, 100000005, -12}, {0x461c4015, 100000205, -4},
        {0x5368d4a6, 100000006, 4},    {0x7b4097cf, 100000004, 28},
        {std::bit_cast<std::uint32_t>(0.1f), 1, -1},  {std::bit_cast<std::uint32_t>(0.3f), 3, -1},
        {std::bit_cast<std::uint32_t>(0.7f), 7, -1},  {std::bit_cast<std::uint32_t>(1e10f), 1, 10},
        {std::bit_cast<std::uint32_t>(123.456f), 123456, -3},
        {std::bit_cast<std::uint32_t>(-0.1f), 1, -1},  // the sign is not looked at
    };
    for (const Case& c : cases) {
        const ShortestDigits shortest = shortestDigits(std::bit_cast<float>(c.bits));
        EXPECT_EQ(shortest.digits, c.digits) << std::hex << "bits 0x" << c.bits;
        EXPECT_EQ(shortest.exponent, c.exponent) << std::hex << "bits 0x" << c.bits;
    }
    EXPECT_EQ(shortestDigits(0.0f).digits, 0u);
}

}  // namespace
}  // namespace korav
