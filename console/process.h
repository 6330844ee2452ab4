#pragma once
#include <string>
#include <vector>

namespace korav {

// Runs a program (found through PATH when argv[0] has no slash) with the given arguments, no
// shell involved, and waits for it. With standardInputFile, an open file, the program reads it
// from its current offset on its standard input; otherwise it shares this program's standard
// streams. While the program runs this one ignores SIGINT and SIGQUIT, as a command interpreter
// does, so that Ctrl-C reaches the program alone.
// Returns the exit status; 128 + the signal number when the program was killed by a signal;
// 127 when it could not be started.
inline constexpr int sharedStandardInput = -1;
int runProcess(const std::vector<std::string>& argv, int standardInputFile = sharedStandardInput);

// For the handlers of the signals that end the program (async-signal-safe): the program
// runProcess is running (the viewer, the printer command) gets the same signal and is waited
// for, so that it puts the terminal back and leaves nothing on it; one still running after a
// second is killed.
void endRunningProcessOnSignal(int signal) noexcept;

}  // namespace korav
