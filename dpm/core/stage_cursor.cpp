#include "dpm/core/stage_cursor.h"

#include <algorithm>

#include "base/checked.h"

namespace korav {

namespace {

constexpr int windowColumns = 8;
constexpr int windowRows = 3;
constexpr int lastCursorX = 1 + 8 * (windowColumns - 1);  // 57
constexpr int lastCursorY = 1 + 4 * (windowRows - 1);     // 9
constexpr float horizontalStep = 1.28f;
constexpr float verticalStep = 5.55f;
// The horizontal track between the two arrows of row 22. Tables longer than the old 70 rows
// would carry the thumb onto the right arrow or beyond column 79, so it stops at the track's end.
constexpr int firstTrackColumn = 2;
constexpr int lastTrackColumn = 78;

float percentOf(int count) { return storeSingle(checkedDivide(100, count)); }

float position(int index, float percent) { return storeSingle(static_cast<long double>(index - 1) * percent); }

float threshold(float thumb, float step) { return storeSingle(static_cast<long double>(thumb) * step); }

int trackColumn(long double column) {
    return std::clamp<int>(toInteger16(column), firstTrackColumn, lastTrackColumn);
}

}  // namespace

StageCursor::StageCursor(int columnCount, int rowCount)
    : columnCount(columnCount),
      rowCount(rowCount),
      columnPercent(percentOf(columnCount)),
      rowPercent(percentOf(rowCount)) {}

int StageCursor::visibleColumns() const { return std::min(columnCount, windowColumns); }
int StageCursor::visibleRows() const { return std::min(rowCount, windowRows); }

CursorMoveOutcome StageCursor::move(CursorMove direction) {
    CursorMoveOutcome outcome;
    // The window is redrawn only when its first column or row really changes: pressing against
    // the first column or row leaves it as it stands.
    switch (direction) {
        case CursorMove::Right: {
            cursorX += 8;
            cursorColumn += 1;
            if (cursorColumn > columnCount) {
                cursorColumn = columnCount;
                cursorX -= 8;
            }
            if (cursorX > lastCursorX) {
                cursorX = lastCursorX;
                int shifted = std::min(firstColumn + 1, columnCount - (windowColumns - 1));
                outcome.scrolledHorizontally = shifted != firstColumn;
                firstColumn = shifted;
            }
            float p = position(cursorColumn, columnPercent);
            if (p > horizontalThreshold) {
                while (p > horizontalThreshold) {
                    horizontalThumb += 1;
                    horizontalThreshold = threshold(horizontalThumb, horizontalStep);
                }
                outcome.horizontalThumbColumn = trackColumn(horizontalThumb + 1.0L);
            }
            break;
        }
        case CursorMove::Left: {
            cursorX -= 8;
            cursorColumn = std::max(cursorColumn - 1, 1);
            if (cursorX < 1) {
                cursorX = 1;
                int shifted = std::max(firstColumn - 1, 1);
                outcome.scrolledHorizontally = shifted != firstColumn;
                firstColumn = shifted;
            }
            float p = position(cursorColumn, columnPercent);
            if (p < horizontalThreshold) {
                while (p < horizontalThreshold) {
                    horizontalThumb -= 1;
                    horizontalThreshold = threshold(horizontalThumb, horizontalStep);
                }
                outcome.horizontalThumbColumn = trackColumn(horizontalThumb + 2.0L);
            }
            break;
        }
        case CursorMove::Down: {
            cursorY += 4;
            cursorRow += 1;
            if (cursorRow > rowCount) {
                cursorRow = rowCount;
                cursorY -= 4;
            }
            if (cursorY > lastCursorY) {
                cursorY = lastCursorY;
                int shifted = std::min(firstRow + 1, rowCount - (windowRows - 1));
                outcome.scrolledVertically = shifted != firstRow;
                firstRow = shifted;
            }
            float p = position(cursorRow, rowPercent);
            if (p > verticalThreshold) {
                while (p > verticalThreshold) {
                    verticalThumb += 1;
                    verticalThreshold = threshold(verticalThumb, verticalStep);
                }
                outcome.verticalThumbRow = toInteger16(verticalThumb + 2.0L);
            }
            break;
        }
        case CursorMove::Up: {
            cursorY -= 4;
            cursorRow = std::max(cursorRow - 1, 1);
            if (cursorY < 1) {
                cursorY = 1;
                int shifted = std::max(firstRow - 1, 1);
                outcome.scrolledVertically = shifted != firstRow;
                firstRow = shifted;
            }
            float p = position(cursorRow, rowPercent);
            if (p < verticalThreshold) {
                while (p < verticalThreshold) {
                    verticalThumb -= 1;
                    verticalThreshold = threshold(verticalThumb, verticalStep);
                }
                outcome.verticalThumbRow = toInteger16(verticalThumb + 2.0L);
            }
            break;
        }
    }
    return outcome;
}

}  // namespace korav
