#pragma once
#include <functional>

#include "console/console.h"

namespace korav {

// Runs one of the programs on the terminal: makes the terminal device and the console and
// calls the program. A failure nobody handled restores the terminal and is reported as one
// line on standard error with what it concerns ("korav: Path/File access error (75):
// setup.cfg: Permission denied"), and so is a terminal that cannot be used or hung up; the
// result is then 1. So it is when a failure was noted (see Device::noteFailure), which is
// reported the same way; otherwise 0. Open files are closed on the way out; settings writes that
// were not closed are dropped.
// Each program's main() is `return korav::runTerminalProgram(korav::runShell);`.
int runTerminalProgram(const std::function<void(Console&)>& program);

}  // namespace korav
