/*
 * Gathers terminal bytes in one string, writing only what differs from the tracked cursor position
 * and attributes. Each put moves the cursor, sets the look and appends the glyph, updating the
 * tracked state as it goes. That state holds only while nothing else writes to the terminal in
 * between. finish comes last, since it moves the string out.
 */
#include "console/terminal/cell_output.h"

#include "base/cp866.h"

namespace korav::terminal {

std::size_t utf8Length(char32_t code) { return code < 0x80 ? 1 : code < 0x800 ? 2 : 3; }

// The shorter of placing the cursor and moving it right along its row.
const std::string& CellOutput::move(int row, int column) const {
    // Rows and columns count from 1 but the table from 0: with 80 columns, row 2, column 3 is
    // entry 82.
    const std::string& place = strings_.cursorAt[static_cast<std::size_t>((row - 1) * strings_.columns + column - 1)];
    // A target left of the cursor wraps to a huge value here; the checks on the next line turn it
    // away before it is used as an index.
    const auto distance = static_cast<std::size_t>(column - column_);
    if (row != row_ || column_ <= 0 || column <= column_ || distance >= strings_.forward.size()) return place;
    const std::string& forward = strings_.forward[distance];
    return !forward.empty() && forward.size() < place.size() ? forward : place;
}

void CellOutput::moveTo(int row, int column) {
    if (row == row_ && column == column_) return;
    text_ += move(row, column);
    row_ = row;
    column_ = column;
}

// Attributes can only be turned off all at once, colours included.
void CellOutput::setLook(const CellAppearance& look) {
    if ((bold_ && !look.bold) || (blink_ && !look.blink)) {
        text_ += strings_.reset;
        bold_ = blink_ = false;
        // No look has colour -1, so both colours are sent again below, as the reset has just
        // dropped them.
        foreground_ = background_ = -1;
    }
    if (look.bold && !bold_) text_ += strings_.bold;
    if (look.blink && !blink_) text_ += strings_.blink;
    bold_ = look.bold;
    blink_ = look.blink;
    if (foreground_ != look.foreground) text_ += strings_.foreground[look.foreground];
    if (background_ != look.background) text_ += strings_.background[look.background];
    foreground_ = look.foreground;
    background_ = look.background;
    attributesOn_ = true;
}

void CellOutput::put(int row, int column, const CellAppearance& look, char32_t glyph) {
    moveTo(row, column);
    setLook(look);
    korav::appendUtf8(text_, glyph);
    // After the last column the cursor waits to wrap: its place is not to be counted on.
    column_ = column < strings_.columns ? column + 1 : -1;
}

void CellOutput::placeCursor(int row, int column) { moveTo(row, column); }

bool CellOutput::penIs(const CellAppearance& look) const {
    return attributesOn_ && look.bold == bold_ && look.blink == blink_ && look.foreground == foreground_ &&
           look.background == background_;
}

std::string CellOutput::finish() {
    // An output that only moved the cursor needs no reset.
    if (attributesOn_) text_ += strings_.reset;
    attributesOn_ = false;
    bold_ = blink_ = false;
    foreground_ = background_ = -1;
    return std::move(text_);
}

}  // namespace korav::terminal
