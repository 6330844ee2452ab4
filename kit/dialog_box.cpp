/*
 * Draws the dialog box, the option buttons and the Yes/No pair as text at fixed screen positions,
 * and reads choices through one shared polling loop. A choice waits for an accepted key, redraws
 * the matching button as pressed and returns the answer. Opening a box fills the caller's saved
 * cells, and the same object has to be handed back on closing. Esc in a key loop takes the
 * program's way out, which must not return.
 */
#include "kit/dialog_box.h"

#include <climits>
#include <stdexcept>
#include <string>

#include "base/cp866.h"
#include "console/keys.h"

namespace korav {

namespace {

// Leaves the colours set and the cursor behind the text, so a caller can go on printing from
// there.
void printAt(Console& console, int row, int column, int foreground, int background, std::string_view text) {
    console.setColors(foreground, background);
    console.moveCursor(row, column);
    console.printText(text);
}

// Polls until a key is accepted and answers it, the polls waited as one run until a key comes;
// Esc leaves the program.
template <typename Accepts>
std::string pollForAcceptedKey(Console& console, const LeaveProgram& leave, Accepts accepts) {
    for (;;) {
        std::string key = console.pollKeys(LLONG_MAX).key;
        // Esc is tested before the caller's filter, so no filter can swallow it. An empty key
        // means that none came and is not offered to the filter.
        if (key == key::Esc) leaveProgram(leave);
        if (!key.empty() && accepts(key)) return key;
    }
}

// Five cells wide for a one-digit number, the width that the button's lower shadow and its
// blanking rely on.
std::string buttonFace(int number) {
    return std::string("►"_cp) + " " + std::to_string(number) + " " + std::string("◄"_cp);
}

// The single-line box of a Yes or No button. Raised, its top and left edges are light green
// and its right and bottom edges black; pressed, the two are exchanged.
void drawAnswerButton(Console& console, int left, std::string_view label, bool pressed) {
    const int light = pressed ? 0 : 10;
    const int dark = pressed ? 10 : 0;
    // The 13 line characters fill left + 1 to left + 13 between the corners: the Yes button at 20
    // has its right edge at 34.
    const int right = left + 14;
    const std::string line = repeated("─"_cp, 13);
    printAt(console, 13, left, light, 2, std::string("┌"_cp) + line);
    printAt(console, 13, right, dark, 2, "┐"_cp);
    printAt(console, 14, left, light, 2, "│"_cp);
    printAt(console, 14, right, dark, 2, "│"_cp);
    printAt(console, 15, left, light, 2, "└"_cp);
    printAt(console, 15, left + 1, dark, 2, line + std::string("┘"_cp));
    // The first letter, which is also the key to press, gets its own colour; the rest continues at
    // the cursor. "Yes" thus fills columns 26..28.
    printAt(console, 14, left + 6, 4, 2, label.substr(0, 1));
    console.setColors(0, 2);
    console.printText(label.substr(1));
}

constexpr int yesColumn = 20;
constexpr int noColumn = 45;

}  // namespace

void leaveProgram(const LeaveProgram& leave) {
    // An empty function and one that returns both end in the throw, which keeps the noreturn
    // promise.
    if (leave) leave();
    throw std::logic_error("the way out of the program returned");
}

void openDialogBox(Console& console, int foreground, int background, SavedCells& saved) {
    // Must come before any drawing, or the box would save its own frame. The block is 13 rows by
    // 52 columns, one row and two columns more than the frame, to take in the shadow.
    saveCells(console, saved, {6, 18, 15, 66});
    castShadow(console, {{7, 17, 65, 66}, {18, 18, 18, 66}});
    const std::string border = repeated("═"_cp, 48);
    printAt(console, 6, 15, foreground, background, std::string("╔"_cp) + border + std::string("╗"_cp));
    const std::string side = std::string("║"_cp) + std::string(48, ' ') + std::string("║"_cp);
    for (int row = 7; row <= 16; ++row) printAt(console, row, 15, foreground, background, side);
    printAt(console, 17, 15, foreground, background, std::string("╚"_cp) + border + std::string("╝"_cp));
}

void closeDialogBox(Console& console, const SavedCells& saved) { restoreCells(console, saved); }

void drawOptionButton(Console& console, int number, int row) {
    // Button 1 has to be drawn before any button is pressed, since the pressed face uses colour 6
    // as its background.
    if (number == 1) console.setPaletteEntry(6, 63);
    printAt(console, row, 17, 0, 7, buttonFace(number));
    printAt(console, row, 22, 0, 2, "▄"_cp);
    printAt(console, row + 1, 18, 0, 2, repeated("▀"_cp, 5));
}

// Moves the face one column right, from 17..21 to 18..22. That covers the shadow cell at column
// 22, and the blanks remove the shadow below.
void pressOptionButton(Console& console, int number, int row) {
    printAt(console, row, 17, 0, 2, " ");
    printAt(console, row, 18, 0, 6, buttonFace(number));
    printAt(console, row + 1, 18, 0, 2, std::string(5, ' '));
}

int chooseOptionButton(Console& console, std::span<const int> rows, const LeaveProgram& leave) {
    constexpr std::string_view shiftedSigns = "!\"#";
    auto numberOf = [&](const std::string& key) {
        for (int number = 1; number <= static_cast<int>(rows.size()); ++number) {
            if (key == std::to_string(number)) return number;
            // The size check stops the lookup after three signs; without it substr would throw
            // from button 5 on. With two rows, "#" gives 0, because the loop ends at 2.
            if (number <= static_cast<int>(shiftedSigns.size()) && key == shiftedSigns.substr(number - 1, 1))
                return number;
        }
        return 0;
    };
    const std::string key = pollForAcceptedKey(console, leave, [&](const std::string& key) { return numberOf(key) != 0; });
    // The accepted key has a number from 1 to the row count, so the row lookup stays in range.
    // With no rows, no key is accepted and only Esc ends the wait.
    const int number = numberOf(key);
    pressOptionButton(console, number, rows[number - 1]);
    return number;
}

void drawYesNo(Console& console) {
    drawAnswerButton(console, yesColumn, "Yes", false);
    drawAnswerButton(console, noColumn, "No", false);
}

void pressYes(Console& console) { drawAnswerButton(console, yesColumn, "Yes", true); }

void pressNo(Console& console) { drawAnswerButton(console, noColumn, "No", true); }

bool chooseYesNo(Console& console, const LeaveProgram& leave) {
    std::string key = pollForAcceptedKey(console, leave, [](const std::string& key) {
        return isLetterKey(key, 'Y') || isLetterKey(key, 'N');
    });
    // The loop lets only the two answers through, so a key that is not Y means No.
    bool yes = isLetterKey(key, 'Y');
    if (yes)
        pressYes(console);
    else
        pressNo(console);
    return yes;
}

}  // namespace korav
