/*
 * Pins down how ScreenModel, a screen of 25 rows by 80 columns, places text, colours and the
 * cursor. Each test builds its own model, drives it through print window, colour and cursor calls,
 * then reads back rows, cells or version counters, so no state passes between tests. Within a test
 * the order of calls matters: the print window decides which rows scroll and where the cursor may
 * go, and colours apply to what is printed or blanked after they are set. Rows and columns count
 * from 1, while offsets into the returned strings count from 0.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include "base/cp866.h"
#include "base/failure.h"
#include "test_support.h"

using namespace korav;
using korav::testing::failureOf;

namespace {

// Row 1 gets ten A's, row 2 ten B's, down to ten Y's on row 25, so a row's letter tells where it
// stood before a scroll. Ten characters stay far from column 80, so filling never wraps or
// scrolls. The print window must hold the rows filled, as moveCursor refuses rows outside it other
// than 25.
void fillRows(ScreenModel& screen, int lastRow) {
    for (int row = 1; row <= lastRow; ++row) {
        screen.moveCursor(row, 1);
        screen.printText(std::string(10, static_cast<char>('A' + row - 1)));
    }
}

}  // namespace

TEST(ScreenModel, EightyCharactersOnRow25ThroughOneRowWindowLeaveTheRestInPlace) {
    ScreenModel screen;
    screen.resetPrintWindow();
    fillRows(screen, 24);
    screen.setPrintWindow(24, 24);
    screen.setColors(11, 1);
    screen.moveCursor(25, 1);
    std::string text;
    for (int i = 0; i < 80; ++i) text += static_cast<char>('0' + i % 10);
    screen.printText(text);
    screen.lineEnd();

    EXPECT_EQ(screen.rowText(25), text);
    // Row 24 is the whole window, so scrolling it pushes its X's out and leaves a blank row; row
    // 25 lies outside and keeps its text.
    EXPECT_EQ(screen.rowText(24), std::string(80, ' '));
    EXPECT_EQ(screen.cell(24, 1).background, 1) << "the blanked row takes the current colours";
    for (int row = 1; row <= 23; ++row)
        EXPECT_EQ(screen.rowText(row).substr(0, 10), std::string(10, static_cast<char>('A' + row - 1))) << row;
    EXPECT_EQ(screen.cursorRow(), 24);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(ScreenModel, LineEndOnRow25WithWholeScreenWindowScrollsEverything) {
    ScreenModel screen;
    screen.resetPrintWindow();
    fillRows(screen, 25);
    screen.moveCursor(25, 1);
    screen.lineEnd();
    // Everything moves up by one: the A's are lost, the B's reach row 1 and the Y's row 24.
    EXPECT_EQ(screen.rowText(1).substr(0, 10), std::string(10, 'B'));
    EXPECT_EQ(screen.rowText(24).substr(0, 10), std::string(10, 'Y'));
    EXPECT_EQ(screen.rowText(25), std::string(80, ' '));
    EXPECT_EQ(screen.cursorRow(), 25);
}

TEST(ScreenModel, ScrollingMovesOnlyTheWindow) {
    ScreenModel screen;
    screen.resetPrintWindow();
    fillRows(screen, 25);
    screen.setPrintWindow(5, 10);
    screen.moveCursor(10, 1);
    screen.lineEnd();
    // Rows 5 to 10 held E to J. The E's drop out, F to J move up one row and row 10 goes blank,
    // while D above and K below stay.
    EXPECT_EQ(screen.rowText(4).substr(0, 10), std::string(10, 'D'));
    EXPECT_EQ(screen.rowText(5).substr(0, 10), std::string(10, 'F'));
    EXPECT_EQ(screen.rowText(9).substr(0, 10), std::string(10, 'J'));
    EXPECT_EQ(screen.rowText(10).substr(0, 10), std::string(10, ' '));
    EXPECT_EQ(screen.rowText(11).substr(0, 10), std::string(10, 'K'));
    // A line end inside the window just moves down.
    screen.moveCursor(6, 40);
    screen.lineEnd();
    EXPECT_EQ(screen.cursorRow(), 7);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(ScreenModel, TextWrapsAfterColumn80ByTheLineEndRule) {
    ScreenModel screen;
    screen.moveCursor(3, 78);
    screen.printText("abcde");
    // Offset 77 is column 78: a, b and c fill columns 78 to 80, and d and e continue on row 4,
    // leaving the cursor in column 3.
    EXPECT_EQ(screen.rowText(3).substr(77), "abc");
    EXPECT_EQ(screen.rowText(4).substr(0, 2), "de");
    EXPECT_EQ(screen.cursorRow(), 4);
    EXPECT_EQ(screen.cursorColumn(), 3);

    // On the window's bottom row the wrap scrolls the window.
    screen.moveCursor(24, 80);
    screen.printText("x");
    // The wrap comes with the character in column 80 itself, not with the next one printed, so the
    // x has already moved up to row 23. No window was set here, so this also relies on a new
    // model's window ending at row 24.
    EXPECT_EQ(screen.rowText(23).substr(79), "x");
    EXPECT_EQ(screen.cursorRow(), 24);
}

TEST(ScreenModel, CursorRowsOutsideTheWindowOtherThan25AreIllegal) {
    ScreenModel screen;
    screen.setPrintWindow(24, 24);
    // failureOf gives 0 when the call raises no failure. Row 25 is open to the cursor under a
    // window that excludes it; row 23 is not.
    EXPECT_EQ(failureOf([&] { screen.moveCursor(25, 1); }), 0);
    EXPECT_EQ(failureOf([&] { screen.moveCursor(24, 80); }), 0);
    EXPECT_EQ(failureOf([&] { screen.moveCursor(23, 1); }), failure::IllegalFunctionCall);
    EXPECT_EQ(failureOf([&] { screen.moveCursor(24, 81); }), failure::IllegalFunctionCall);
    // A window's top may not lie below its bottom, nor its bottom below row 25; a single row, as
    // set above, is allowed.
    EXPECT_EQ(failureOf([&] { screen.setPrintWindow(10, 9); }), failure::IllegalFunctionCall);
    EXPECT_EQ(failureOf([&] { screen.setPrintWindow(1, 26); }), failure::IllegalFunctionCall);
}

TEST(ScreenModel, ColoursBlinkAndBrightBackgrounds) {
    ScreenModel screen;
    struct Case {
        std::optional<int> foreground, background;
        int shownForeground, shownBackground;
        bool blink;
    };
    // The order of the cases matters, as an absent colour keeps what the case before it set. The
    // third keeps foreground 23, blink included; the fourth keeps background 4, and its 14 ends
    // the blinking. Foregrounds from 16 up blink in the colour 16 lower, so 31 shows as 15;
    // backgrounds 8 to 15 show 8 lower.
    const Case cases[] = {
        {0, 9, 0, 1, false},                      // background 9 shows as 1
        {23, 1, 7, 1, true},                      // 23 is blinking light grey
        {std::nullopt, 4, 7, 4, true},            // foreground kept
        {14, std::nullopt, 14, 4, false},         // background kept
        {31, 15, 15, 7, true},
    };
    int column = 1;
    for (const Case& c : cases) {
        screen.setColors(c.foreground, c.background);
        screen.moveCursor(1, column);
        screen.printText("x");
        const Cell& cell = screen.cell(1, column);
        EXPECT_EQ(cell.foreground, c.shownForeground) << column;
        EXPECT_EQ(cell.background, c.shownBackground) << column;
        EXPECT_EQ(cell.blink, c.blink) << column;
        ++column;
    }
}

TEST(ScreenModel, ClearScreenAndWindowsPlaceTheCursorAtTheWindowTop) {
    ScreenModel screen;
    screen.setColors(0, 1);
    screen.setPrintWindow(3, 20);
    screen.moveCursor(10, 10);
    screen.clearScreen();
    EXPECT_EQ(screen.cursorRow(), 3);
    EXPECT_EQ(screen.cursorColumn(), 1);
    // Row 25 is outside the window 3 to 20, so clearing covers the whole screen in the current
    // colours although the cursor goes to the window's top.
    EXPECT_EQ(screen.cell(25, 80).background, 1);
    screen.resetPrintWindow();
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.windowBottom(), 25);
}

TEST(ScreenModel, SnapshotShowsGlyphsAndColourLayer) {
    using namespace korav::literals;
    ScreenModel screen;
    screen.setColors(0, 7);
    screen.moveCursor(1, 1);
    screen.printText("╔═Ая▒"_cp);
    screen.setColors(27, 1);
    screen.printText(std::string(1, '\x10'));
    // rowText gives UTF-8, where these glyphs take two or three bytes each, so the prefix is
    // measured in bytes, not columns. Code 0x10 prints as a glyph.
    EXPECT_EQ(screen.rowText(1).substr(0, std::string("╔═Ая▒►").size()), "╔═Ая▒►");
    std::string colours = screen.colours();
    // Foregrounds come first: five cells of 0, then r for 27, which is blinking 11, then the 7 of
    // an untouched cell.
    EXPECT_EQ(colours.substr(0, 7), "00000r7");
    // The background layer follows 25 rows of 81 characters, one more than the 80 cells, and one
    // further character.
    EXPECT_EQ(colours.substr(25 * 81 + 1, 7), "7777710");
}

TEST(ScreenModel, RowVersionsFollowEveryChangeOfTheirRow) {
    ScreenModel screen;
    auto versions = [&] {
        std::array<std::uint64_t, 25> all{};
        for (int row = 1; row <= 25; ++row) all[row - 1] = screen.rowVersion(row);
        return all;
    };
    auto before = versions();
    screen.moveCursor(3, 1);
    screen.printText(" ");  // the cell already shows a blank in these colours: no change
    EXPECT_EQ(versions(), before);
    screen.moveCursor(3, 80);
    screen.printText("x");
    auto after = versions();
    // The x in column 80 also wraps the cursor to row 4, but moving the cursor changes no row's
    // version.
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(after[row - 1] != before[row - 1], row == 3) << row;

    screen.setPrintWindow(10, 12);
    screen.moveCursor(12, 1);
    before = versions();
    // These three rows are blank before and after, yet scrolling still counts as a change of each;
    // a new version does not prove that the text differs.
    screen.lineEnd();
    after = versions();
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(after[row - 1] != before[row - 1], row >= 10 && row <= 12) << "scrolling row " << row;

    auto palette = screen.paletteVersion();
    screen.setPaletteEntry(6, 63);
    EXPECT_NE(screen.paletteVersion(), palette);
}
