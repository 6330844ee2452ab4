#include "base/fast_picture.h"

#include <gtest/gtest.h>

#include "base/number_format.h"
#include "picture_sweep.h"

namespace korav {
namespace {

void expectNoMismatch(const std::optional<testing::PictureMismatch>& mismatch) {
    if (mismatch)
        ADD_FAILURE() << "value " << std::hexfloat << mismatch->value << ": quick \"" << mismatch->quick
                      << "\", exact \"" << mismatch->exact << "\"";
}

// Around the values where a field's text turns over: halves of the last place, the edges of the
// places, zero and the smallest singles.
TEST(QuickPictureField, DenseRangesGiveTheTextsOfTheExactDecimals) {
    testing::PictureSweep sweep;
    const float ranges[][2] = {
        {0, 1e-44f},         {4.99e-5f, 5.01e-5f}, {0.499f, 0.501f},     {0.999f, 1.001f},
        {9.499f, 9.501f},    {99.999f, 100.001f},  {999.99f, 1000.01f},  {9999.95f, 10000.05f},
        {99999.5f, 100000.5f},
    };
    for (const auto& range : ranges) expectNoMismatch(sweep.checkRange(range[0], range[1]));
    EXPECT_GT(sweep.checked(), 5'000'000);
}

TEST(QuickPictureField, RandomSinglesGiveTheTextsOfTheExactDecimals) {
    testing::PictureSweep sweep;
    expectNoMismatch(sweep.checkRandom(3'000'000, 13, true));
    EXPECT_EQ(sweep.checked(), 3'000'000);
}

// Whole numbers past a field without decimals take the "%" form: every one up to 40 000 and
// their negatives, and the edges where the form widens.
TEST(QuickPictureField, WholeNumbersWiderThanTheirFieldGiveTheTextsOfTheExactDecimals) {
    testing::PictureSweep sweep;
    for (int whole = 0; whole <= 40'000; ++whole)
        for (float value : {static_cast<float>(whole), -static_cast<float>(whole)}) expectNoMismatch(sweep.check(value));
    for (float edge : {1e6f, 1e7f, 1e8f}) expectNoMismatch(sweep.checkRange(edge * 0.999f, edge * 1.001f));
    expectNoMismatch(sweep.checkRange(9.99e14f, 1.001e15f));
    EXPECT_EQ(Picture("###│"_cp).text(32766), "%32766│"_cp);
    EXPECT_EQ(Picture("####║"_cp).text(-1234567), "%-1234567║"_cp);
}

TEST(QuickPictureField, TakesTheFieldsThatFitAndLeavesTheRest) {
    const PictureLayout layout = pictureLayout("##.####");
    char field[7];
    EXPECT_TRUE(writeQuickPictureField(layout, -0.00006f, field));
    EXPECT_EQ(std::string(field, 7), "-0.0001");
    EXPECT_TRUE(writeQuickPictureField(layout, -0.00004f, field));
    EXPECT_EQ(std::string(field, 7), " 0.0000");
    for (float wide : {99.99996f, -10.0f, 1e30f, std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN()})
        EXPECT_FALSE(writeQuickPictureField(layout, wide, field)) << wide;
    EXPECT_EQ(Picture("x##.#y").text(-99.96f), "x%-100.0y");
    EXPECT_EQ(Picture("no field").text(1), "no field");
}

}  // namespace
}  // namespace korav
