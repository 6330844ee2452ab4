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
        {0, 1e-44f},        {4.9e-5f, 5.1e-5f}, {0.49f, 0.51f},     {0.99f, 1.01f},
        {9.49f, 9.51f},     {99.99f, 100.01f},  {999.4f, 1000.6f},  {9999.4f, 10000.6f},
        {99999.4f, 100000.6f},
    };
    for (const auto& range : ranges) expectNoMismatch(sweep.checkRange(range[0], range[1]));
    EXPECT_GT(sweep.checked(), 2'000'000);
}

TEST(QuickPictureField, RandomSinglesGiveTheTextsOfTheExactDecimals) {
    testing::PictureSweep sweep;
    expectNoMismatch(sweep.checkRandom(2'000'000, 13));
}

TEST(QuickPictureField, TakesTheFieldsThatFitAndLeavesTheRest) {
    const PictureLayout layout = pictureLayout("##.####");
    char field[7];
    EXPECT_TRUE(writeQuickPictureField(layout, -0.00005f, field));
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
