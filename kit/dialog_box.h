#pragma once
#include <array>
#include <functional>
#include <span>

#include "console/console.h"
#include "kit/screen_blocks.h"

// The dialog box with its shadow, the numbered option buttons and the Yes/No pair, all drawn
// over the title frame, and the key loops that read a choice from them.
namespace korav {

// What Esc does in a program: its way out, which starts the menu shell and never returns.
using LeaveProgram = std::function<void()>;
// Takes the way out. A way out that comes back is a programming error.
[[noreturn]] void leaveProgram(const LeaveProgram& leave);

// The inside of a dialog box's frame, which the values typed in the box keep to.
inline constexpr InputArea dialogBoxInside{.top = 7, .bottom = 16, .left = 16, .right = 63};

// Keeps the characters of rows 6..18, columns 15..66, shadows columns 65..66 of rows 7..17 and
// row 18 from column 18, and draws the double-line frame over rows 6..17, columns 15..64.
void openDialogBox(Console& console, int foreground, int background, SavedCells& saved);
// Prints the kept characters back in black on light grey.
void closeDialogBox(Console& console, const SavedCells& saved);

// The rows of option buttons 1, 2, ... in each method program.
inline constexpr std::array<int, 2> steepestDescentButtonRows{9, 13};
inline constexpr std::array<int, 3> dynamicProgrammingButtonRows{9, 12, 15};

// Button `number` at columns 17..22 of the row, inside a green box. Drawing button 1 makes
// colour 6 show bright white, which is what the pressed buttons are drawn in.
void drawOptionButton(Console& console, int number, int row);
void pressOptionButton(Console& console, int number, int row);
// Polls until the digit of one of the buttons (rows[k - 1] is the row of button k) or its
// shifted sign ("!", the double quote, "#") is pressed; shows that button pressed and answers
// its number. Esc leaves the program; other keys are ignored.
int chooseOptionButton(Console& console, std::span<const int> rows, const LeaveProgram& leave);

// Yes over rows 13..15, columns 20..34 and No over columns 45..59, inside a green box.
void drawYesNo(Console& console);
void pressYes(Console& console);
void pressNo(Console& console);
// Polls until "Y" or "y" (Yes pressed, true) or "N" or "n" (No pressed, false), or the Russian
// layout's letters of those keys (н, Н; т, Т). Esc leaves the program; other keys are ignored.
bool chooseYesNo(Console& console, const LeaveProgram& leave);

}  // namespace korav
