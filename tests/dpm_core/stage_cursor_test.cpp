#include "dpm/core/stage_cursor.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace korav;

TEST(StageCursor, WindowUpToEightByThreeNeverScrollsAndStopsAtItsEdges) {
    StageCursor cursor(8, 3);
    EXPECT_EQ(cursor.visibleColumns(), 8);
    EXPECT_EQ(cursor.visibleRows(), 3);
    EXPECT_EQ(cursor.screenColumn(), 15);
    EXPECT_EQ(cursor.screenRow(), 9);
    const std::vector<std::pair<CursorMove, int>> moves = {
        {CursorMove::Left, 0}, {CursorMove::Up, 0}, {CursorMove::Right, 7}, {CursorMove::Down, 2}};
    for (auto [direction, count] : moves) {
        for (int k = 0; k < count + 2; ++k) {  // two presses against the edge
            CursorMoveOutcome outcome = cursor.move(direction);
            EXPECT_FALSE(outcome.scrolledHorizontally);
            EXPECT_FALSE(outcome.scrolledVertically);
        }
    }
    EXPECT_EQ(cursor.cursorColumn, 8);
    EXPECT_EQ(cursor.cursorRow, 3);
    EXPECT_EQ(cursor.screenColumn(), 71);
    EXPECT_EQ(cursor.screenRow(), 17);
    EXPECT_EQ(cursor.firstColumn, 1);
    EXPECT_EQ(cursor.firstRow, 1);

    StageCursor small(3, 2);
    EXPECT_EQ(small.visibleColumns(), 3);
    EXPECT_EQ(small.visibleRows(), 2);
    for (int k = 0; k < 4; ++k) small.move(CursorMove::Right);
    EXPECT_EQ(small.cursorColumn, 3);
    EXPECT_EQ(small.cursorX, 17);
}

// Twelve columns: the percent is 100/12; each Right raises the thumb until thumb x 1.28 is
// not below the cursor's position, and puts it one column right of the thumb.
TEST(StageCursor, TwelveColumnsScrollFromColumnEightWithTheCursorAtScreenColumn71) {
    StageCursor cursor(12, 3);
    EXPECT_EQ(cursor.columnPercent, 100.0f / 12.0f);
    const std::vector<int> thumbColumnAfterRight = {8, 15, 21, 28, 34, 41, 47, 54, 60, 67, 73};
    for (int column = 2; column <= 12; ++column) {
        CursorMoveOutcome outcome = cursor.move(CursorMove::Right);
        EXPECT_EQ(cursor.cursorColumn, column);
        EXPECT_EQ(outcome.scrolledHorizontally, column > 8) << column;
        EXPECT_EQ(cursor.firstColumn, column > 8 ? column - 7 : 1);
        EXPECT_EQ(cursor.screenColumn(), column > 8 ? 71 : 15 + 8 * (column - 1));
        EXPECT_EQ(outcome.horizontalThumbColumn, thumbColumnAfterRight[column - 2]) << column;
        EXPECT_FALSE(outcome.verticalThumbRow);
    }
    EXPECT_EQ(cursor.firstColumn, 5);
    CursorMoveOutcome atEnd = cursor.move(CursorMove::Right);
    EXPECT_FALSE(atEnd.scrolledHorizontally);
    EXPECT_FALSE(atEnd.horizontalThumbColumn);  // the threshold test fails: the bar stays

    // Left: the thumb falls to 65 (65 x 1.28 = 83.2 is below 83.33) and is put at 65 + 2.
    CursorMoveOutcome left = cursor.move(CursorMove::Left);
    EXPECT_EQ(left.horizontalThumbColumn, 67);
    EXPECT_FALSE(left.scrolledHorizontally);
    EXPECT_EQ(cursor.screenColumn(), 63);
    for (int k = 0; k < 6; ++k) cursor.move(CursorMove::Left);  // to column 5, leftmost in the window
    EXPECT_EQ(cursor.cursorColumn, 5);
    EXPECT_EQ(cursor.screenColumn(), 15);
    CursorMoveOutcome scroll = cursor.move(CursorMove::Left);
    EXPECT_TRUE(scroll.scrolledHorizontally);
    EXPECT_EQ(cursor.firstColumn, 4);
    EXPECT_EQ(cursor.screenColumn(), 15);
}

// Ten rows: 10 percent a row, thumb x 5.55 as the threshold, the thumb two rows below it.
TEST(StageCursor, TenRowsScrollFromTheFourthRowAndMoveTheVerticalThumb) {
    StageCursor cursor(2, 10);
    const std::vector<std::optional<int>> thumbRowAfterDown = {4, 6, 8, 10, 12, 13, 15, 17, 19};
    for (int row = 2; row <= 10; ++row) {
        CursorMoveOutcome outcome = cursor.move(CursorMove::Down);
        EXPECT_EQ(outcome.scrolledVertically, row > 3) << row;
        EXPECT_EQ(cursor.firstRow, row > 3 ? row - 2 : 1);
        EXPECT_EQ(cursor.screenRow(), row > 3 ? 17 : 9 + 4 * (row - 1));
        EXPECT_EQ(outcome.verticalThumbRow, thumbRowAfterDown[row - 2]) << row;
    }
    EXPECT_EQ(cursor.firstRow, 8);
    CursorMoveOutcome up = cursor.move(CursorMove::Up);  // 80 % against the threshold 94.35
    EXPECT_EQ(up.verticalThumbRow, 16);                   // thumb 14: 14 x 5.55 = 77.7
    EXPECT_FALSE(up.scrolledVertically);
}

// With 999 columns the thumb's place would pass the right arrow; it stays on the track.
TEST(StageCursor, HorizontalThumbStaysBetweenTheArrows) {
    StageCursor cursor(999, 1);
    std::optional<int> last;
    for (int k = 0; k < 998; ++k)
        if (auto column = cursor.move(CursorMove::Right).horizontalThumbColumn) last = column;
    EXPECT_EQ(cursor.firstColumn, 992);
    EXPECT_EQ(last, 78);
}
