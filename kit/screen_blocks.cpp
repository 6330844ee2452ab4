/*
 * Provides the screen pieces and the small settings files that the programs share. Blocks of
 * characters are read off the screen and printed back later, or reprinted at once in shadow
 * colours; other functions draw the frame, the status row and the clock. No state is kept here,
 * but the drawing functions leave the cursor moved and mostly the colours changed, so callers set
 * their own before printing on.
 */
#include "kit/screen_blocks.h"

#include <string>

#include "base/cp866.h"

namespace korav {

using namespace literals;

// Indexes start at 1, leaving row 0 and column 0 of the array unused. A block of rows 6..18 and
// columns 15..66 fills 1..13 by 1..52; one larger than 14 by 52 makes at() throw.
void saveCells(const Console& console, SavedCells& saved, CellBlock block) {
    saved.block = block;
    for (int row = block.top; row <= block.bottom; ++row)
        for (int column = block.left; column <= block.right; ++column)
            saved.cells.at(row - block.top + 1).at(column - block.left + 1) = console.screenCharAt(row, column);
}

void restoreCells(Console& console, const SavedCells& saved) {
    // A default SavedCells has bottom and right below top and left, so restoring one that was not
    // filled prints nothing.
    const CellBlock& block = saved.block;
    console.setColors(0, 7);
    for (int row = block.top; row <= block.bottom; ++row) {
        for (int column = block.left; column <= block.right; ++column) {
            console.moveCursor(row, column);
            char code = static_cast<char>(saved.cells.at(row - block.top + 1).at(column - block.left + 1));
            // The view has an explicit length of one, so the single character needs no terminator.
            console.printLine(std::string_view(&code, 1));
        }
    }
}

void castShadow(Console& console, std::initializer_list<CellBlock> blocks) {
    console.setColors(8, 0);
    for (const CellBlock& block : blocks) {
        for (int row = block.top; row <= block.bottom; ++row) {
            for (int column = block.left; column <= block.right; ++column) {
                // Read before the cell is printed over, since the screen itself is the only source
                // of the character.
                char code = static_cast<char>(console.screenCharAt(row, column));
                console.moveCursor(row, column);
                console.printText(std::string_view(&code, 1));
            }
        }
    }
}

void drawTitleFrame(Console& console) {
    const std::string horizontal = repeated("═"_cp, 70);
    console.setColors(0, 1);
    // Cleared after the colours are set, so that the empty screen takes the blue background.
    console.clearScreen();
    console.setColors(0, 7);
    console.moveCursor(4, 4);
    console.printLine(std::string("╔"_cp) + horizontal + std::string("╗"_cp));
    // Row 20 is included for its shadow at columns 76..77; the bottom border then replaces the
    // sides drawn in columns 4..75.
    for (int row = 5; row <= 20; ++row) {
        console.setColors(0, 7);
        console.moveCursor(row, 4);
        console.printText(std::string("║"_cp) + std::string(70, ' ') + std::string("║"_cp));
        console.setColors(std::nullopt, 9);
        console.printLine("██"_cp);
    }
    console.setColors(0, 7);
    console.moveCursor(20, 4);
    console.printLine(std::string("╚"_cp) + horizontal + std::string("╝"_cp));
    console.setColors(std::nullopt, 9);
    // As wide as the frame, 72 cells, but two columns further right, so it ends at column 77 under
    // the side shadow.
    console.moveCursor(21, 6);
    console.printLine(repeated("█"_cp, 72));
}

void printOnStatusRow(Console& console, int column, std::string_view text) {
    console.setPrintWindow(24, 24);
    console.moveCursor(25, column);
    console.printLine(text);
    console.resetPrintWindow();
}

void showClock(Console& console) {
    // A print window left set by earlier printing must not confine the clock, which goes to row 1.
    console.resetPrintWindow();
    console.moveCursor(1, 74);
    console.setColors(0, 7);
    console.printLine(console.timeOfDay().substr(0, 5));
}

float readSettingsNumber(Console& console, std::string_view file) {
    console.openFile(file, 1, FileMode::Input);
    float value;
    try {
        value = console.readSingle(1);
    } catch (...) {
        // Channel 1 is shared by the settings functions, so it is released before the exception
        // travels on. The return below is reached only with a value that was read.
        console.closeFile(1);
        throw;
    }
    console.closeFile(1);
    return value;
}

void writeSettingsNumber(Console& console, std::string_view file, float value) {
    console.openFile(file, 1, FileMode::AtomicOutput);
    console.writeItems(1, {value});
    console.closeFile(1);
}

float readTickerDelay(Console& console) { return readSettingsNumber(console, "setup.cfg"); }

void writeTickerDelay(Console& console, float tickerDelay) { writeSettingsNumber(console, "setup.cfg", tickerDelay); }

}  // namespace korav
