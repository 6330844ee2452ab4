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

// One direction of the window: the cursor's index in the table and its place in the window,
// the window's first index, and the scroll thumb that follows the cursor.
struct Axis {
    int& index;
    int& place;
    int& first;
    int count;
    int placeStep;
    int lastPlace;
    int windowSize;
    float percent;
    float& thumb;
    float& threshold;
    float thumbStep;
};

// The window is redrawn only when its first index really changes: pressing against the table's
// first or last entry leaves it as it stands. Answers whether it scrolled.
bool forward(Axis axis) {
    axis.place += axis.placeStep;
    axis.index += 1;
    if (axis.index > axis.count) {
        axis.index = axis.count;
        axis.place -= axis.placeStep;
    }
    if (axis.place <= axis.lastPlace) return false;
    axis.place = axis.lastPlace;
    int shifted = std::min(axis.first + 1, axis.count - (axis.windowSize - 1));
    bool scrolled = shifted != axis.first;
    axis.first = shifted;
    return scrolled;
}

bool backward(Axis axis) {
    axis.place -= axis.placeStep;
    axis.index = std::max(axis.index - 1, 1);
    if (axis.place >= 1) return false;
    axis.place = 1;
    int shifted = std::max(axis.first - 1, 1);
    bool scrolled = shifted != axis.first;
    axis.first = shifted;
    return scrolled;
}

// The thumb moves only when the cursor's position has passed its threshold; answers whether it did.
bool raiseThumb(Axis axis) {
    float p = position(axis.index, axis.percent);
    if (!(p > axis.threshold)) return false;
    while (p > axis.threshold) {
        axis.thumb += 1;
        axis.threshold = threshold(axis.thumb, axis.thumbStep);
    }
    return true;
}

bool lowerThumb(Axis axis) {
    float p = position(axis.index, axis.percent);
    if (!(p < axis.threshold)) return false;
    while (p < axis.threshold) {
        axis.thumb -= 1;
        axis.threshold = threshold(axis.thumb, axis.thumbStep);
    }
    return true;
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
    Axis horizontal{.index = cursorColumn, .place = cursorX, .first = firstColumn, .count = columnCount,
                    .placeStep = 8, .lastPlace = lastCursorX, .windowSize = windowColumns,
                    .percent = columnPercent, .thumb = horizontalThumb, .threshold = horizontalThreshold,
                    .thumbStep = horizontalStep};
    Axis vertical{.index = cursorRow, .place = cursorY, .first = firstRow, .count = rowCount,
                  .placeStep = 4, .lastPlace = lastCursorY, .windowSize = windowRows,
                  .percent = rowPercent, .thumb = verticalThumb, .threshold = verticalThreshold,
                  .thumbStep = verticalStep};
    CursorMoveOutcome outcome;
    switch (direction) {
        case CursorMove::Right:
            outcome.scrolledHorizontally = forward(horizontal);
            if (raiseThumb(horizontal)) outcome.horizontalThumbColumn = trackColumn(horizontalThumb + 1.0L);
            break;
        case CursorMove::Left:
            outcome.scrolledHorizontally = backward(horizontal);
            if (lowerThumb(horizontal)) outcome.horizontalThumbColumn = trackColumn(horizontalThumb + 2.0L);
            break;
        case CursorMove::Down:
            outcome.scrolledVertically = forward(vertical);
            if (raiseThumb(vertical)) outcome.verticalThumbRow = toInteger16(verticalThumb + 2.0L);
            break;
        case CursorMove::Up:
            outcome.scrolledVertically = backward(vertical);
            if (lowerThumb(vertical)) outcome.verticalThumbRow = toInteger16(verticalThumb + 2.0L);
            break;
    }
    return outcome;
}

}  // namespace korav
