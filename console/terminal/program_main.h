#pragma once
#include <functional>

#include "console/console.h"

namespace korav {

// Runs one of the programs on the terminal: makes the terminal device and the console and
// calls the program. A failure nobody handled restores the terminal and is reported as one
// line on standard error ("korav: Division by zero (11)"); the result is then 1, otherwise 0.
// Each program's main() is `return korav::runTerminalProgram(korav::runShell);`.
int runTerminalProgram(const std::function<void(Console&)>& program);

}  // namespace korav
