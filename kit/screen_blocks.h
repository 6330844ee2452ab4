#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/text_pieces.h"
#include "console/console.h"

// Pieces of screen furniture that every program draws the same way.
namespace korav {


// A rectangle of cells, rows top..bottom and columns left..right, 1-based.
struct CellBlock {
    int top, bottom, left, right;
};

// The characters (not the colours) of a block of the screen, kept so that it can be printed
// back. Indexed from 1 within the block; room for 13 x 52 cells and more.
struct SavedCells {
    std::array<std::array<std::uint8_t, 53>, 15> cells{};
    CellBlock block{1, 0, 1, 0};
};

// Keeps the characters of the block.
void saveCells(const Console& console, SavedCells& saved, CellBlock block);
// Prints the kept characters back in black on light grey, one print with a line end per cell:
// only the title screen's interior ever lies under the boxes.
void restoreCells(Console& console, const SavedCells& saved);

// Re-prints the characters already shown in the blocks, each block row by row and left to right,
// in dark grey on black: the cells keep their characters and only change colour.
void castShadow(Console& console, std::initializer_list<CellBlock> blocks);

// The blue screen with the double-line light-grey frame over rows 4..20, columns 4..75, and
// its black block shadow.
void drawTitleFrame(Console& console);

// Prints on row 25 in the current colours with the print window on row 24 alone, so that the
// line end blanks row 24 instead of scrolling the screen; the window is reset afterwards.
void printOnStatusRow(Console& console, int column, std::string_view text);

// Hours and minutes at (1, 74) in black on light grey.
void showClock(Console& console);

// A settings file holds one number as one record, read and written on channel 1. The read
// closes the channel on every way out; the write replaces the file in one step.
float readSettingsNumber(Console& console, std::string_view file);
void writeSettingsNumber(Console& console, std::string_view file, float value);

// The ticker pace kept in "setup.cfg".
float readTickerDelay(Console& console);
void writeTickerDelay(Console& console, float tickerDelay);

}  // namespace korav
