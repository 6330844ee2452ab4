#pragma once
// The bytes that bring a terminal from one picture to the next: cursor placements, attribute
// and colour changes and the characters of the cells that changed, gathered into one text so
// the terminal gets a drawing in a single write. Knows the terminal only through its control
// strings.
#include <array>
#include <string>
#include <vector>

#include "console/terminal/cell_appearance.h"

namespace korav::terminal {

struct ControlStrings {
    std::string reset;  // all attributes off, default colours
    std::string bold;
    std::string blink;
    // Foreground and background colour by curses colour number (0..255); empty without colours.
    std::array<std::string, 256> foreground;
    std::array<std::string, 256> background;
    // The cursor placement for row r, column c (from 0) at r * columns + c.
    std::vector<std::string> cursorAt;
    // The cursor moved right by n columns at forward[n]; empty where the terminal has no such move.
    std::vector<std::string> forward;
    int columns = 0;
};

std::size_t utf8Length(char32_t code);

class CellOutput {
public:
    // The terminal's attributes are off when the output begins; finish turns them off again.
    explicit CellOutput(const ControlStrings& strings) : strings_(strings) {}

    // The cell at row, column (from 1) shows the glyph (one column wide) with the look.
    void put(int row, int column, const CellAppearance& look, char32_t glyph);
    // Where the cursor stands on the row (from 1), or 0 when elsewhere or not known.
    int cursorColumnOn(int row) const { return row == row_ && column_ > 0 ? column_ : 0; }
    // Whether a cell of the look is written with no attribute or colour change.
    bool penIs(const CellAppearance& look) const;
    // The bytes that bring the cursor to row, column.
    std::size_t moveCost(int row, int column) const { return move(row, column).size(); }
    void placeCursor(int row, int column);
    bool empty() const { return text_.empty(); }
    // The bytes gathered, ending with the attributes off.
    std::string finish();

private:
    const std::string& move(int row, int column) const;
    void moveTo(int row, int column);
    void setLook(const CellAppearance& look);

    const ControlStrings& strings_;
    std::string text_;
    int row_ = -1, column_ = -1;  // where the terminal's cursor stands (from 1); -1 unknown
    bool attributesOn_ = false;
    bool bold_ = false, blink_ = false;
    int foreground_ = -1, background_ = -1;  // -1: the terminal's default
};

}  // namespace korav::terminal
