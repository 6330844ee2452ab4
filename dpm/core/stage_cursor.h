#pragma once
// The cursor of a stage dialog over the 8 x 3 window of the combination matrix, with its
// scrolling and the two scroll thumbs. Pure state: the stage view draws what a move reports.
#include <optional>

namespace korav {

enum class CursorMove { Right, Left, Down, Up };

struct CursorMoveOutcome {
    bool scrolledHorizontally = false;  // redraw column headers and the visible cells
    bool scrolledVertically = false;    // redraw row headers and the visible cells
    std::optional<int> horizontalThumbColumn;  // redraw the bar on row 22, thumb at this column
    std::optional<int> verticalThumbRow;       // redraw column 80, thumb at this row
};

class StageCursor {
public:
    // columnCount = rowCount(s), rowCount = rowCount(s + 1).
    StageCursor(int columnCount, int rowCount);

    CursorMoveOutcome move(CursorMove direction);

    int visibleColumns() const;  // min(columnCount, 8)
    int visibleRows() const;     // min(rowCount, 3)
    int screenColumn() const { return 14 + cursorX; }  // of the cursor cell
    int screenRow() const { return 8 + cursorY; }      // its cost row

    int columnCount, rowCount;
    int firstColumn = 1, firstRow = 1;
    int cursorColumn = 1, cursorRow = 1;
    int cursorX = 1, cursorY = 1;
    float columnPercent, rowPercent;
    float horizontalThumb = 0, horizontalThreshold = 0;
    float verticalThumb = 0, verticalThreshold = 0;
};

}  // namespace korav
