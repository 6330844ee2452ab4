/*
 * Keeps a text screen in memory and applies the printing rules to it. Each printed byte becomes a
 * cell at the cursor in the colours current at that moment, so a later setColors leaves written
 * cells alone. The cursor then runs on, and past the last column lineEnd wraps it or scrolls the
 * print window. Changes to cells raise the version counters through touchRow, while text, rowText
 * and colours only read the cells back.
 */
#include "console/screen.h"

#include "base/cp866.h"
#include "base/failure.h"

namespace korav {

ScreenModel::ScreenModel() = default;

void ScreenModel::setColors(std::optional<int> foreground, std::optional<int> background) {
    if (foreground) {
        if (*foreground < 0 || *foreground > 31) throw Failure(failure::IllegalFunctionCall, "foreground colour");
        foreground_ = *foreground;
    }
    if (background) {
        if (*background < 0 || *background > 15) throw Failure(failure::IllegalFunctionCall, "background colour");
        background_ = *background;
    }
}

void ScreenModel::moveCursor(int row, int column) {
    bool rowAllowed = (row >= windowTop_ && row <= windowBottom_) || row == Rows;
    if (!rowAllowed || column < 1 || column > Columns)
        throw Failure(failure::IllegalFunctionCall, "cursor position");
    cursorRow_ = row;
    cursorColumn_ = column;
}

void ScreenModel::writeCell(std::uint8_t code) {
    // Foreground 20 is stored as colour 4 with blink, and background 9 as 1.
    Cell shown{code, static_cast<std::uint8_t>(foreground_ & 15), static_cast<std::uint8_t>(background_ & 7),
               foreground_ >= 16};
    Cell& target = cells_[cursorRow_ - 1][cursorColumn_ - 1];
    // Printing the same cell again leaves the versions as they are, so it gives a device no reason
    // to redraw.
    if (target != shown) {
        target = shown;
        touchRow(cursorRow_);
    }
    // The wrap comes at once, not with the next character: filling column 80 of the window's
    // bottom row already scrolls.
    if (++cursorColumn_ > Columns) lineEnd();
}

void ScreenModel::printText(std::string_view text) {
    for (char ch : text) writeCell(static_cast<std::uint8_t>(ch));
}

void ScreenModel::scrollWindow() {
    // Rows count from 1 and the array from 0, so cells_[row] is the row below. Going downwards
    // reads each row before it is overwritten.
    for (int row = windowTop_; row < windowBottom_; ++row) cells_[row - 1] = cells_[row];
    Cell blank{' ', static_cast<std::uint8_t>(foreground_ & 15), static_cast<std::uint8_t>(background_ & 7),
               foreground_ >= 16};
    cells_[windowBottom_ - 1].fill(blank);
    ++scrollCount_;
    touchRows(windowTop_, windowBottom_);
}

void ScreenModel::lineEnd() {
    cursorColumn_ = 1;
    // Row 25 outside the window never scrolls itself: with the window 1 to 24 the cursor goes to
    // row 24 and rows 1 to 24 move up.
    if (cursorRow_ == Rows && windowBottom_ != Rows) {
        cursorRow_ = windowBottom_;
        scrollWindow();
    } else if (cursorRow_ == windowBottom_) {
        scrollWindow();
    } else {
        ++cursorRow_;
    }
}

// Blanks all 25 rows, those outside the print window too, but puts the cursor at the top of the
// window.
void ScreenModel::clearScreen() {
    Cell blank{' ', static_cast<std::uint8_t>(foreground_ & 15), static_cast<std::uint8_t>(background_ & 7),
               foreground_ >= 16};
    for (auto& row : cells_) row.fill(blank);
    touchRows(1, Rows);
    cursorRow_ = windowTop_;
    cursorColumn_ = 1;
}

void ScreenModel::setPrintWindow(int top, int bottom) {
    if (top < 1 || bottom > Rows || bottom < top) throw Failure(failure::IllegalFunctionCall, "print window");
    windowTop_ = top;
    windowBottom_ = bottom;
    cursorRow_ = top;
    cursorColumn_ = 1;
}

void ScreenModel::resetPrintWindow() { setPrintWindow(1, Rows); }

void ScreenModel::setPaletteEntry(int colour, int value) {
    if (colour < 0 || colour > 15 || value < 0 || value > 63)
        throw Failure(failure::IllegalFunctionCall, "palette entry");
    palette_[colour] = value;
    // No row version changes here, so a device that compares only rows would miss a new palette.
    ++paletteVersion_;
    ++version_;
}

std::uint8_t ScreenModel::charAt(int row, int column) const {
    if (row < 1 || row > Rows || column < 1 || column > Columns)
        throw Failure(failure::IllegalFunctionCall, "screen position");
    return cells_[row - 1][column - 1].code;
}

std::string ScreenModel::rowText(int row) const {
    std::string line;
    for (const Cell& c : cells_[row - 1]) appendUtf8(line, cp866Glyph(c.code));
    return line;
}

std::string ScreenModel::text() const {
    std::string out;
    for (int row = 1; row <= Rows; ++row) out += rowText(row) + "\n";
    return out;
}

std::string ScreenModel::colours() const {
    // The index is the foreground plus 16 for blink: a blinking 4 gives 20, the letter k.
    static constexpr char digits[] = "0123456789ABCDEFghijklmnopqrstuv";
    std::string out;
    for (const auto& row : cells_) {
        for (const Cell& c : row) out += digits[c.foreground + (c.blink ? 16 : 0)];
        out += '\n';
    }
    out += '\n';
    for (const auto& row : cells_) {
        for (const Cell& c : row) out += static_cast<char>('0' + c.background);
        out += '\n';
    }
    return out;
}

}  // namespace korav
