#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korav {

// One screen cell as shown: a CP866 code, a foreground 0..15 with its blink bit, and a
// background 0..7 (backgrounds 8..15 show as the background minus 8).
struct Cell {
    std::uint8_t code = ' ';
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    bool blink = false;
    bool operator==(const Cell&) const = default;
};

// The 25 x 80 text screen with its cursor, current colours and print window. It knows the
// console's printing rules and nothing of any terminal.
class ScreenModel {
public:
    static constexpr int Rows = 25;
    static constexpr int Columns = 80;

    ScreenModel();

    void setColors(std::optional<int> foreground, std::optional<int> background);
    // Row must lie in the print window or be row 25; any other row or a column outside
    // 1..80 is an illegal function call.
    void moveCursor(int row, int column);
    void printText(std::string_view text);
    void lineEnd();
    void clearScreen();
    void setPrintWindow(int top, int bottom);
    void resetPrintWindow();
    void setPaletteEntry(int colour, int value);

    const Cell& cell(int row, int column) const { return cells_[row - 1][column - 1]; }
    std::uint8_t charAt(int row, int column) const;
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    int windowTop() const { return windowTop_; }
    int windowBottom() const { return windowBottom_; }
    int foreground() const { return foreground_; }
    int background() const { return background_; }
    // The display colour (0..63) a colour number is remapped to, or nothing for its own colour.
    std::optional<int> paletteEntry(int colour) const { return palette_[colour & 15]; }
    // Counts every change of a cell or the palette, so a device can tell whether to redraw;
    // the row versions count the changes of each row's cells, the palette version those of
    // the palette.
    std::uint64_t version() const { return version_; }
    std::uint64_t rowVersion(int row) const { return rowVersions_[row - 1]; }
    std::uint64_t paletteVersion() const { return paletteVersion_; }
    // How many times rows have moved up (line input never scrolls them).
    std::uint64_t scrollCount() const { return scrollCount_; }

    // Rows as UTF-8 text (trailing blanks kept), one line a row, each ended by "\n".
    std::string text() const;
    std::string rowText(int row) const;
    // The colour layer: 25 lines of foregrounds (hex digit 0..F, or g..v when blinking), an
    // empty line, then 25 lines of backgrounds (digit 0..7).
    std::string colours() const;

private:
    void writeCell(std::uint8_t code);
    void scrollWindow();
    void touchRow(int row) {
        ++version_;
        ++rowVersions_[row - 1];
    }
    void touchRows(int top, int bottom) {
        for (int row = top; row <= bottom; ++row) touchRow(row);
    }

    std::array<std::array<Cell, Columns>, Rows> cells_{};
    std::array<std::optional<int>, 16> palette_{};
    int cursorRow_ = 1, cursorColumn_ = 1;
    int windowTop_ = 1, windowBottom_ = 24;
    int foreground_ = 7, background_ = 0;
    std::uint64_t version_ = 0;
    std::array<std::uint64_t, Rows> rowVersions_{};
    std::uint64_t paletteVersion_ = 0;
    std::uint64_t scrollCount_ = 0;
};

}  // namespace korav
