#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korav {

// Runs a program (found through PATH when argv[0] has no slash) with the given arguments, no
// shell involved, and waits for it. With standardInput the program reads those bytes on its
// standard input; otherwise it shares this program's standard streams. While the program runs
// this one ignores SIGINT and SIGQUIT, as a command interpreter does, so that Ctrl-C reaches
// the program alone.
// Returns the exit status; 128 + the signal number when the program was killed by a signal;
// 127 when it could not be started.
int runProcess(const std::vector<std::string>& argv, std::optional<std::string_view> standardInput);
// The same with an open file (from its current offset) as the program's standard input.
int runProcess(const std::vector<std::string>& argv, int standardInputFile);

}  // namespace korav
