#include "console/terminal/cell_output.h"

#include <gtest/gtest.h>

#include <string>

using namespace korav::terminal;

namespace {

// Readable stand-ins for the control strings of a 4-column terminal.
ControlStrings controls() {
    ControlStrings strings;
    strings.reset = "<0>";
    strings.bold = "<b>";
    strings.blink = "<k>";
    for (int colour = 0; colour < 16; ++colour) {
        strings.foreground[colour] = "<f" + std::to_string(colour) + ">";
        strings.background[colour] = "<g" + std::to_string(colour) + ">";
    }
    strings.columns = 4;
    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= 4; ++column)
            strings.cursorAt.push_back("<at " + std::to_string(row) + "," + std::to_string(column) + ">");
    strings.forward = {"", "<+1>", "<+2>", "<+3>"};
    return strings;
}

CellAppearance look(int foreground, int background, bool bold = false, bool blink = false) {
    CellAppearance appearance;
    appearance.foreground = static_cast<std::uint8_t>(foreground);
    appearance.background = static_cast<std::uint8_t>(background);
    appearance.bold = bold;
    appearance.blink = blink;
    return appearance;
}

}  // namespace

// Runs of cells on a row follow each other without a placement; colours change alone, bold and
// blink go on alone and off only through the reset; the end resets.
TEST(CellOutput, PlacesTheCursorOnlyWhereARunBeginsAndChangesOnlyWhatDiffers) {
    const ControlStrings strings = controls();
    CellOutput output(strings);
    output.put(2, 1, look(7, 4), U'a');
    output.put(2, 2, look(7, 4), U'b');
    output.put(2, 3, look(14, 4), U'c');
    output.put(2, 4, look(14, 4, false, true), U'│');
    output.put(3, 1, look(7, 4), U'd');
    EXPECT_TRUE(output.penIs(look(7, 4)));
    EXPECT_EQ(output.finish(), "<at 2,1><f7><g4>ab<f14>c<k>\u2502<at 3,1><0><f7><g4>d<0>");
    EXPECT_TRUE(output.empty());
}

// Moving right along a row takes the shorter move; after the last column the place is unknown.
TEST(CellOutput, MovesRightOnTheRowAndPlacesAfterTheLastColumn) {
    ControlStrings strings = controls();
    CellOutput output(strings);
    output.put(1, 1, look(7, 0), U'x');
    EXPECT_EQ(output.cursorColumnOn(1), 2);
    EXPECT_EQ(output.moveCost(1, 4), std::string("<+2>").size());
    output.put(1, 4, look(7, 0), U'y');
    EXPECT_EQ(output.cursorColumnOn(1), 0);
    output.put(1, 4, look(7, 0), U'z');
    output.placeCursor(2, 2);
    EXPECT_EQ(output.finish(), "<at 1,1><f7><g0>x<+2>y<at 1,4>z<at 2,2><0>");
    // Nothing drawn, only the cursor placed: no attributes to reset.
    CellOutput cursorOnly(strings);
    cursorOnly.placeCursor(3, 3);
    EXPECT_EQ(cursorOnly.finish(), "<at 3,3>");
}
