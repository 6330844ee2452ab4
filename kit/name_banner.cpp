/*
 * Draws the title frame and then builds a word inside it from letter patterns, one pattern row at
 * a time. Each letter's place in the word gives its screen column, and each of its rows is cut
 * into runs of shade characters that are positioned and printed separately. The frame has to come
 * first, because drawing it clears the screen.
 */
#include "kit/name_banner.h"

#include <array>
#include <string_view>

#include "base/cp866.h"
#include "kit/screen_blocks.h"

namespace korav {

namespace {

// A letter row by row, '#' for a shade cell.
using LetterShape = std::array<std::string_view, 12>;

// Each row must be five characters wide: a character's index is its column offset, and a row with
// both edges filled is printed with a run of fixed width.
constexpr LetterShape letterKa = {
    "#   #", "#   #", "#  # ", "#  # ", "# #  ", "##   ",
    "##   ", "# #  ", "#  # ", "#  # ", "#   #", "#   #",
};
constexpr LetterShape letterO = {
    " ### ", "#   #", "#   #", "#   #", "#   #", "#   #",
    "#   #", "#   #", "#   #", "#   #", "#   #", " ### ",
};
constexpr LetterShape letterEr = {
    "#### ", "#   #", "#   #", "#   #", "#   #", "#### ",
    "#    ", "#    ", "#    ", "#    ", "#    ", "#    ",
};
constexpr LetterShape letterA = {
    " ### ", "#   #", "#   #", "#   #", "#   #", "#####",
    "#   #", "#   #", "#   #", "#   #", "#   #", "#   #",
};
constexpr LetterShape letterVe = {
    "#### ", "#   #", "#   #", "#   #", "#   #", "#### ",
    "#   #", "#   #", "#   #", "#   #", "#   #", "#### ",
};
constexpr LetterShape letterYe = {
    "#####", "#    ", "#    ", "#    ", "#    ", "#### ",
    "#    ", "#    ", "#    ", "#    ", "#    ", "#####",
};
constexpr LetterShape letterEl = {
    "  ###", " #  #", " #  #", " #  #", " #  #", " #  #",
    " #  #", " #  #", " #  #", " #  #", " #  #", "#   #",
};
constexpr LetterShape letterI = {
    "#   #", "#   #", "#   #", "#  ##", "#  ##", "# # #",
    "# # #", "##  #", "##  #", "#   #", "#   #", "#   #",
};
constexpr LetterShape letterEn = {
    "#   #", "#   #", "#   #", "#   #", "#   #", "#####",
    "#   #", "#   #", "#   #", "#   #", "#   #", "#   #",
};

// Holds pointers, so a letter that occurs twice shares one pattern.
constexpr std::array<const LetterShape*, 11> programName = {
    &letterKa, &letterO, &letterEr, &letterA, &letterVe, &letterYe,
    &letterEl, &letterEl, &letterI, &letterEn, &letterA,
};

constexpr int firstRow = 6;
constexpr int firstColumn = 6;
// Five columns of letter and one blank. The eleventh letter starts at 6 + 6 * 10 = 66 and ends at
// column 70, inside the frame's right side at 75.
constexpr int letterPitch = 6;

void printRun(Console& console, int row, int column, std::string_view run) {
    console.moveCursor(row, column);
    // The line end moves the cursor, so each run has to be positioned afresh.
    console.printLine(run);
}

// A letter row is printed in the banner's three kinds of run: both edges at once when the row
// has them, then the cells between as runs of three or single cells.
void drawLetterRow(Console& console, int row, int column, std::string_view shape) {
    std::size_t from = 0, to = shape.size();
    if (shape.front() == '#' && shape.back() == '#') {
        printRun(console, row, column, "▒   ▒"_cp);
        // The range shrinks at both ends so that the edges are not printed twice. "#####" becomes
        // the edge pair and then one run of three at offset 1.
        ++from;
        --to;
    }
    for (std::size_t i = from; i < to;) {
        if (shape[i] != '#') {
            // The bound keeps a run of three from reaching an edge already printed. "#### " has no
            // right edge, so it gives a run at offset 0 and a single cell at 3; "#  ##" gives the
            // edge pair and a single cell at 3.
            ++i;
        } else if (i + 3 <= to && shape.substr(i, 3) == "###") {
            printRun(console, row, column + static_cast<int>(i), "▒▒▒"_cp);
            i += 3;
        } else {
            printRun(console, row, column + static_cast<int>(i), "▒"_cp);
            ++i;
        }
    }
}

}  // namespace

void drawNameBanner(Console& console) {
    drawTitleFrame(console);
    // Set after the frame, which ends with the colours of its shadow.
    console.setColors(0, 7);
    for (std::size_t letter = 0; letter < programName.size(); ++letter) {
        const LetterShape& shape = *programName[letter];
        const int column = firstColumn + letterPitch * static_cast<int>(letter);
        for (std::size_t line = 0; line < shape.size(); ++line)
            drawLetterRow(console, firstRow + static_cast<int>(line), column, shape[line]);
    }
}

}  // namespace korav
